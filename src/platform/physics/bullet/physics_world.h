#pragma once
// The rigid-body world: colliders, bodies, a hinge joint, contacts and ray casts,
// addressed by small ids so that no physics-engine type leaves this folder.
//
// Space is the game's: y up, gravity 9.81 along -y. One Step is one fixed simulation
// step. Anything changed between steps (from contact handlers too) takes effect at the
// next step; contact events of a step are ready once Step returns.
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/function_ref.h"

namespace herd {

// Ids are a slot and the slot's generation: a destroyed thing's id never matches a
// later one, and ordering by id is the same on every run.
struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no collider
    explicit operator bool() const { return generation != 0; }
    friend auto operator<=>(const ColliderId&, const ColliderId&) = default;
};

struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no body
    explicit operator bool() const { return generation != 0; }
    friend auto operator<=>(const BodyId&, const BodyId&) = default;
};

struct JointId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no joint
    explicit operator bool() const { return generation != 0; }
    friend auto operator<=>(const JointId&, const JointId&) = default;
};

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

enum class ColliderShape : uint8_t { Box, Sphere, Capsule };

// Sizes are in the owner's local units; `scale` (the owner's world scale) multiplies
// them: a box by axis, a sphere's radius by the largest axis, a capsule's radius by the
// larger of x and z and its height by y.
struct ColliderDesc {
    ColliderShape shape = ColliderShape::Box;
    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};  // box: full edge lengths
    float radius = 0.5f;   // sphere, capsule
    float height = 2.0f;   // capsule: total length along local y, caps included
    glm::vec3 scale{1.0f};
    // The owner's pose: in world space for a collider without a body, relative to the
    // body otherwise.
    Pose pose{};
    BodyId body{};  // none: a static collider that stays where its pose puts it
    bool enabled = true;
    bool trigger = false;
    // Friction multiplies between the two colliders (0 on either side slides freely);
    // bounciness takes the larger of the two.
    float friction = 0.6f;
    float bounciness = 0.0f;
    uint64_t user = 0;  // handed back in contacts and ray hits

    static ColliderDesc Box(glm::vec3 centre, glm::vec3 size);
    static ColliderDesc Sphere(glm::vec3 centre, float radius);
    static ColliderDesc Capsule(glm::vec3 centre, float radius, float height);
};

struct BodyDesc {
    Pose pose{};
    float mass = 1.0f;
    // Per step the velocity is multiplied by 1 / (1 + drag * dt).
    float drag = 0.0f;
    bool useGravity = true;
    // Moved only by SetPose; pushes dynamic bodies on its way.
    bool kinematic = false;
    glm::bvec3 freezeRotation{false};  // per world axis
    bool freezePositionY = false;
    bool enabled = true;
    uint64_t user = 0;
};

// A door-like joint: the body turns about `axis` through `anchor` (both in world space,
// taken at creation, where the angle is 0), within [minAngle, maxAngle] degrees. A motor
// turns it back toward 0 at `returnRate` times the current angle per second, with at
// most `maxTorque`, so a pushed door swings shut again once let go.
struct HingeDesc {
    BodyId body{};
    glm::vec3 anchor{0.0f};
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    float minAngle = -90.0f;
    float maxAngle = 90.0f;
    float returnRate = 4.0f;
    float maxTorque = 2.0f;
};

enum class ContactKind : uint8_t { TriggerEnter, TriggerExit, CollisionBegin, CollisionEnd };

// One per pair and kind; `a` is the smaller id. The user values are kept with the
// contact, so an end reported after a collider was destroyed still names its owner.
// A pair with a trigger volume reports trigger events when at least one side is on a
// body; two solids report collisions when at least one is on a dynamic body. Colliders
// of one body never meet each other.
struct ContactEvent {
    ContactKind kind = ContactKind::TriggerEnter;
    ColliderId a{};
    ColliderId b{};
    uint64_t userA = 0;
    uint64_t userB = 0;
};

enum class QueryTriggers : uint8_t { Ignore, Include };

// Which trigger volumes a ray query meets besides every solid collider: none, all, or
// those a test picks by collider (it is asked only about trigger volumes the ray reaches
// and that would count). A trigger volume the query does not meet neither stops the ray
// nor is reported, so a ray can look through some triggers and find others.
class TriggerQuery {
public:
    using Test = FunctionRef<bool(ColliderId collider, uint64_t user)>;

    TriggerQuery(QueryTriggers which = QueryTriggers::Ignore) : which_(which) {}
    // The test is kept by reference: make the query in the call that uses it.
    explicit TriggerQuery(Test meets) : which_(QueryTriggers::Include), test_(meets) {}

    // Whether any trigger volume can be met at all.
    bool Any() const { return which_ == QueryTriggers::Include; }
    bool Meets(ColliderId collider, uint64_t user) const { return Any() && (!test_ || (*test_)(collider, user)); }

private:
    QueryTriggers which_;
    std::optional<Test> test_;
};

struct RayHit {
    ColliderId collider{};
    uint64_t user = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kGravity = 9.81f;
    // Shapes closer than this count as touching, so that a resting contact never drops
    // out on rounding.
    static constexpr float kTouchDistance = 0.01f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Exactly one simulation step of dt seconds, then the contact events of the step.
    void Step(float dt = kFixedStep);
    // Sorted by (a, b, kind); valid until the next Step.
    const std::vector<ContactEvent>& Contacts() const;
    uint64_t StepCount() const;

    BodyId CreateBody(const BodyDesc& desc);
    // Its colliders stay, as static colliders where the body last stood.
    void DestroyBody(BodyId body);
    bool IsAlive(BodyId body) const;
    void SetBodyEnabled(BodyId body, bool enabled);
    bool IsBodyEnabled(BodyId body) const;
    // A teleport; for a kinematic body the move of the next step (it pushes).
    void SetPose(BodyId body, const Pose& pose);
    Pose GetPose(BodyId body) const;
    // The pose before the last step, for drawing between steps.
    Pose GetPreviousPose(BodyId body) const;
    // A written velocity is kept by the simulation until something changes it. Ignored
    // for a kinematic body, whose velocity reads as that of its last move.
    void SetVelocity(BodyId body, glm::vec3 velocity);
    glm::vec3 GetVelocity(BodyId body) const;
    glm::vec3 GetAngularVelocity(BodyId body) const;
    // Instant, whatever the mass; ignored for a kinematic body.
    void AddVelocityChange(BodyId body, glm::vec3 change);
    void SetMass(BodyId body, float mass);
    float GetMass(BodyId body) const;
    void SetDrag(BodyId body, float drag);
    float GetDrag(BodyId body) const;
    void SetUseGravity(BodyId body, bool useGravity);
    bool GetUseGravity(BodyId body) const;
    // Either way the body starts from rest.
    void SetKinematic(BodyId body, bool kinematic);
    bool IsKinematic(BodyId body) const;
    void SetFreezeRotation(BodyId body, glm::bvec3 freeze);
    void SetFreezePositionY(BodyId body, bool freeze);
    uint64_t BodyUser(BodyId body) const;

    ColliderId CreateCollider(const ColliderDesc& desc);
    void DestroyCollider(ColliderId collider);
    bool IsAlive(ColliderId collider) const;
    void SetColliderEnabled(ColliderId collider, bool enabled);
    bool IsColliderEnabled(ColliderId collider) const;
    void SetTrigger(ColliderId collider, bool trigger);
    bool IsTrigger(ColliderId collider) const;
    // See ColliderDesc::pose for the space.
    void SetColliderPose(ColliderId collider, const Pose& pose);
    void SetColliderScale(ColliderId collider, glm::vec3 scale);
    void SetColliderMaterial(ColliderId collider, float friction, float bounciness);
    // The shape's pose in world space (centre applied).
    Pose GetColliderWorldPose(ColliderId collider) const;
    BodyId ColliderBody(ColliderId collider) const;
    uint64_t ColliderUser(ColliderId collider) const;

    JointId CreateHinge(const HingeDesc& desc);
    void DestroyJoint(JointId joint);
    // Degrees from the pose at creation, signed about the axis.
    float HingeAngle(JointId joint) const;

    // The nearest collider whose surface the ray meets within maxDistance. A collider
    // that holds the origin is not hit. Disabled colliders are never hit; trigger
    // volumes only as the query says. Allocates nothing.
    std::optional<RayHit> RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                  const TriggerQuery& triggers = QueryTriggers::Ignore) const;
    // Every hit, nearest first, as many as fit in `hits`; returns how many were written.
    // Allocates nothing.
    size_t RayCastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::span<RayHit> hits,
                      const TriggerQuery& triggers = QueryTriggers::Ignore) const;
    // Rays from one origin, one after another, each meeting what RayCast meets alone;
    // `seen(k, hit)` hears the nearest hit of the k-th ray that meets something, in turn,
    // until it returns true (then so does this). What the rays share is worked out once:
    // what lies within their reach, and of that what lies within the angle they sweep about
    // y. With `worth`, no ray is cast unless a collider the rays could meet passes it (a
    // sight that looks only for some). Allocates nothing once its buffers have grown to the
    // fans cast.
    bool RayFan(glm::vec3 origin, std::span<const glm::vec3> directions, float maxDistance,
                FunctionRef<bool(size_t, const RayHit&)> seen, const TriggerQuery& triggers = QueryTriggers::Ignore,
                std::optional<FunctionRef<bool(ColliderId, uint64_t user)>> worth = std::nullopt) const;
    // Whether any collider that a ray of length `reach` from the origin could meet, trigger
    // volumes included, passes the test: none passing means no such ray meets one. True
    // when the origin or reach is unfit for a ray (the ray says why). When one passes, the
    // rays cast from the same origin next reuse what it gathered. Allocates nothing.
    bool AnyWithinReach(glm::vec3 origin, float reach, FunctionRef<bool(ColliderId, uint64_t user)> test) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace herd
