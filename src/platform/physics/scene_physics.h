#pragma once
// The physics of one world: owns its PhysicsWorld and keeps it in step with the rigid
// body, collider and hinge components of the world's scene objects.
//
// Before each step (and before a ray cast once time has moved on) the physics world is
// brought up to date: components that appeared, bodies that colliders now belong to,
// enabled states (a component counts while it is enabled on an object active in the
// hierarchy and not being destroyed), fields written since, and every pose that changed
// (worked out only for objects whose transform or an ancestor's was written since).
// A kinematic body moved through its transform pushes on its way, a dynamic one moved
// that way is teleported, a collider without a body follows its object. After the step
// dynamic bodies write their poses back to their objects.
//
// Contacts of a step go, after it, to every enabled component of both colliders' objects
// (and of the object of the body a collider belongs to, when that is another one), with
// the other collider: one per pair and kind, ends before beginnings, each ordered by the
// order in which the colliders appeared. What a callback changes takes effect at the
// next step. A collider that stops counting ends its contacts at the next step; the
// side of one being destroyed hears nothing more, and one whose component is gone before
// that step (destroyed at the end of the frame) ends its contacts as it goes, since
// nothing would be left to name as the other collider.
#include <cstdint>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/bullet/physics_world.h"

namespace herd {

class Collider;
class GameObject;
class HingeJoint;
class Rigidbody;
struct RaycastHit;

class ScenePhysics final : public PhysicsSystem, public WorldService {
public:
    explicit ScenePhysics(World& world);
    ~ScenePhysics() override;
    ScenePhysics(const ScenePhysics&) = delete;
    ScenePhysics& operator=(const ScenePhysics&) = delete;

    // The world's physics scene, made and installed as its physics on first use.
    static ScenePhysics& For(World& world);
    // nullptr while the world has none.
    static ScenePhysics* Find(const World& world);

    void Simulate(float fixedDeltaTime) override;
    void DispatchContacts() override;
    // A dynamic body is drawn between its last two steps; one whose transform was written
    // since (teleported, or moved by game code) is drawn where it was put.
    bool InterpolatedPose(const GameObject& object, float alpha, glm::vec3& position,
                          glm::quat& rotation) const override;

    // Brings the physics world up to date with the scene now.
    void Sync();
    // The first collider the ray meets, trigger volumes as the query says. Allocates nothing.
    bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                 const TriggerQuery& triggers);
    // The same, meeting the trigger volumes whose component `meetsTrigger` accepts.
    bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                 FunctionRef<bool(const Collider&)> meetsTrigger);
    // Rays from one origin, each as Raycast (meeting the trigger volumes `meetsTrigger`
    // accepts) casts it alone; `seen(k, hit)` hears the hit of the k-th ray that meets
    // something, in turn, until it returns true (then so does this). No ray is cast unless
    // a collider the rays could meet passes `worth`. Allocates nothing once the physics
    // world's buffers have grown to the fans cast.
    bool RaycastFan(glm::vec3 origin, std::span<const glm::vec3> directions, float maxDistance,
                    FunctionRef<bool(const Collider&)> meetsTrigger, FunctionRef<bool(const Collider&)> worth,
                    FunctionRef<bool(size_t, const RaycastHit&)> seen);
    // Whether any collider a ray of length `reach` from the origin could meet passes the test.
    bool AnyWithinReach(glm::vec3 origin, float reach, FunctionRef<bool(const Collider&)> test);

    PhysicsWorld& Engine() { return physics_; }
    const PhysicsWorld& Engine() const { return physics_; }
    // The component behind a collider of the physics world, or nullptr.
    Collider* ColliderOf(ColliderId id) const;

private:
    friend class Collider;
    friend class HingeJoint;
    friend class Rigidbody;

    // A pair of colliders touching in the physics world, as its events said.
    struct TouchingIds {
        ColliderId a;
        ColliderId b;
        bool trigger;
    };
    // A pair of components touching, the one that appeared first in `a`.
    struct Touch {
        uint64_t serialA;
        uint64_t serialB;
        bool trigger;
        Collider* a;
        Collider* b;
    };
    struct Delivery {
        Collider* a;
        Collider* b;
        ContactKind kind;
    };

    void Add(Collider& collider);
    // Without endContacts (a component half destroyed) its contacts are dropped silently.
    void Remove(Collider& collider, bool endContacts = true);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(HingeJoint& joint);
    void Remove(HingeJoint& joint);
    // Something that only a sync applies has changed.
    void Touched() { needsSync_ = true; }
    // Syncs unless nothing changed since the last query or step.
    void SyncForQuery();
    // The hit as game code sees it; false for a collider marked for destruction since the sync.
    bool Take(const RayHit& found, RaycastHit& hit) const;
    // The nearest hit of the ray that game code can see, given the nearest the physics world met.
    bool Nearest(const RayHit& nearest, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                 const TriggerQuery& triggers, RaycastHit& hit);
    bool Stale() const { return needsSync_ || bindingsDirty_ || world_.HierarchyRevision() != hierarchyRevision_; }
    // The body's id once the body exists in the physics world, with its fields applied.
    BodyId Prepare(Rigidbody& body);

    void SyncBody(Rigidbody& body);
    void ApplyBodySettings(Rigidbody& body);
    void SyncCollider(Collider& collider);
    void SyncJoint(HingeJoint& joint);
    // (Re)makes the collider in the physics world as part of `body`, or static.
    void Build(Collider& collider, Rigidbody* body);
    Rigidbody* FindBody(const Collider& collider) const;
    void Place(const Collider& collider, const Rigidbody* body, Pose& pose, glm::vec3& scale);
    // Keeps what the collider's pose was last worked out from.
    static void NotePlacement(Collider& collider);
    void ApplyMaterial(Collider& collider);

    template <class T>
    static void SwapRemove(std::vector<T*>& list, T& item);

    void TrackEvents();
    void Deliver(const Delivery& delivery);
    void DeliverTo(GameObject& object, Collider& other, ContactKind kind);
    void DeliverSide(Collider& self, Collider& other, ContactKind kind);

    World& world_;
    PhysicsWorld physics_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<HingeJoint*> joints_;
    std::vector<Collider*> owners_;  // by physics collider slot
    uint64_t nextSerial_ = 1;

    bool needsSync_ = true;
    bool bindingsDirty_ = true;
    bool replaceAll_ = true;  // the hierarchy changed: every pose is worked out again
    uint64_t hierarchyRevision_ = 0;
    uint64_t syncedFrame_ = 0;
    double syncedFixedTime_ = -1.0;

    std::vector<TouchingIds> touchingIds_;  // sorted
    std::vector<Touch> touching_;           // sorted by serials, then kind
    std::vector<Touch> found_;
    std::vector<Delivery> deliveries_;
    std::vector<RayHit> rayHits_;
};

}  // namespace herd
