#pragma once
// Private to this folder: the records behind the ids and the engine objects they own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet/physics_world.h"

namespace herd {

// Every engine object we add carries the world in its user pointer, the slot in its
// user index, and what the slot refers to in its second user index.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

inline btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline Pose ToPose(const btTransform& t) { return {ToGlm(t.getOrigin()), ToGlm(t.getRotation())}; }

// The shape's share of a pair's contact breaking threshold, as the engine works it out.
inline btScalar BreakingShare(const btCollisionShape& shape) {
    return shape.getContactBreakingThreshold(gContactBreakingThreshold);
}

// Where an object stood when its bounds were last worked out: while it stands there, they
// hold (its shape changes only through a placement, which works them out at once).
struct BoundsPose {
    btTransform transform = btTransform::getIdentity();
    bool known = false;
};

// An object's bounds where it stands, padded as the broadphase pads them, for a body posed
// since the step (whose bounds in the broadphase wait for the step); worked out at the
// first query after the pose or a change of its shapes.
struct Standing {
    btVector3 min{0, 0, 0};
    btVector3 max{0, 0, 0};
    bool known = false;
};

struct ColliderRecord {
    uint32_t generation = 1;
    bool alive = false;
    ColliderDesc desc;
    // Scaled dimensions, as the shape was built.
    btVector3 halfExtents{0, 0, 0};
    float radius = 0.0f;
    float halfSegment = 0.0f;  // capsule: half the length between the cap centres
    std::unique_ptr<btCollisionShape> shape;
    // The shape's share of a pair's contact breaking threshold, as the engine works it out.
    btScalar breaking = 0;
    // The collider's own object when it has no body, or when it is a trigger volume on a
    // body (it then follows the body). Solid colliders of a body live in its compound.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    BoundsPose bounds;
    Standing standing;  // a trigger volume's on a posed body
    // The shape's bounds as the rays' gathering last worked them out, and the place they
    // are for: a shape that stands still (most of a stage) has them worked out once.
    struct RayBounds {
        btTransform transform = btTransform::getIdentity();
        btVector3 min{0, 0, 0};
        btVector3 max{0, 0, 0};
        bool known = false;
    };
    RayBounds rayBounds;
    // LocalTransform as last worked out, and the pose, centre and scale it came from: a
    // trigger volume on a moving body asks for it at every pose of the body.
    struct Local {
        Pose pose;
        glm::vec3 centre{0.0f};
        glm::vec3 scale{0.0f};
        btTransform transform = btTransform::getIdentity();
        bool known = false;
    };
    mutable Local local;
};

struct BodyRecord {
    uint32_t generation = 1;
    bool alive = false;
    BodyDesc desc;  // the pose in it is only the creation pose
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    bool posed = false;               // listed in posedBodies
    std::vector<uint32_t> colliders;  // attached collider slots, in attachment order
    std::vector<uint32_t> children;   // compound child index -> collider slot
    std::vector<uint32_t> joints;
    Pose previous;
    bool inWorld = false;
    BoundsPose bounds;
    Standing standing;  // of its solids
    // BreakingShare of its shape, worked out again whenever its solids or their places
    // change: the engine works out the compound's bounds at every ask, and every trigger
    // pair of a body asks.
    btScalar breaking = 0;
};

struct JointRecord {
    uint32_t generation = 1;
    bool alive = false;
    uint32_t body = 0;
    HingeDesc desc;
    std::unique_ptr<btHingeConstraint> hinge;
    bool inWorld = false;
};

// A touching pair as kept between steps; ordered by (a, b, trigger).
struct TouchingPair {
    ColliderId a;
    ColliderId b;
    bool trigger = false;
    uint64_t userA = 0;
    uint64_t userB = 0;
};

struct PairFilter : btOverlapFilterCallback {
    const PhysicsWorld::Impl* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// The engine's world, leaving out work a stage never needs, every result the same to the
// bit. Its bounds pass skips what stands where its bounds were worked out: a stage's
// kinematic bodies and trigger volumes mostly stand still, and each pass over them ran the
// broadphase. A dynamic body's bounds are always worked out again, as they take in where
// the step predicts it goes. No body asks for continuous collision, so no step looks for
// the contacts it would predict.
//
// Most of a stage's dynamic bodies carry no solid shape (an animal's colliders are trigger
// volumes): such a body has no place in the broadphase (AddBodyToWorld keeps it out), and
// no bounds to predict a move for. A step without contacts to answer or joints (most of
// them) has nothing for the solver but each body's forces, which it adds here. Damping
// takes one power per stage, not two per body; the kinematic bodies' moves are looked for
// among bodies, not among every collider.
class StageWorld final : public btDiscreteDynamicsWorld {
public:
    StageWorld(PhysicsWorld::Impl& owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
               btConstraintSolver* solver, btCollisionConfiguration* configuration) :
        btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), owner_(owner) {}
    void updateAabbs() override;
    void createPredictiveContacts(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void calculateSimulationIslands() override;
    void solveConstraints(btContactSolverInfo& solverInfo) override;

private:
    // (1 - damping) to the power of the step, as last worked out.
    struct Damping {
        btScalar damping = 0;
        btScalar step = 0;
        btScalar factor = 1;
        bool known = false;
    };
    static btScalar DampingFactor(Damping& kept, btScalar damping, btScalar timeStep);
    // Whether the step has contacts for the solver to answer, joints, or bodies that may sleep.
    bool NeedsSolver();

    PhysicsWorld::Impl& owner_;
    Damping linearDamping_;
    Damping angularDamping_;
    bool forcesOnly_ = false;  // this step's solving is each body's forces alone
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // Pools for the touching pairs of a stage, not the engine's default of 4,096 each
    // (4.4 MB, all of it written at once); past them the engine takes memory as it goes.
    static btDefaultCollisionConstructionInfo PoolSizes();
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StageWorld world{*this, &dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
    // The shape of a body without solid colliders (it keeps moving, touches nothing).
    btEmptyShape emptyShape;

    std::vector<ColliderRecord> colliders{1};  // slot 0 is never used
    std::vector<BodyRecord> bodies{1};
    std::vector<JointRecord> joints{1};
    // Bodies whose pose was written since the step, whose bounds the next step brings up to date.
    std::vector<uint32_t> posedBodies;
    std::vector<uint32_t> freeColliders;
    std::vector<uint32_t> freeBodies;
    std::vector<uint32_t> freeJoints;

    std::vector<TouchingPair> touching;  // after the last step, sorted
    std::vector<TouchingPair> found;     // the step's, as they are found
    std::vector<ContactEvent> events;
    uint64_t steps = 0;

    // Bumped by every change of where things are, or whether they are in the world.
    uint64_t revision = 0;
    // Rays cast one after another from one origin (a hunter's fan) share one gathering
    // of the shapes within their reach, each with what every ray needs of it: its bounds,
    // its place and the origin in its own frame. A shape holding the origin is left out,
    // as no ray from there hits it.
    // What every ray reads of each: the bounds test runs for each nearby shape and each
    // ray, so these lie packed, two to a cache line; the rest only a shape that passes reads.
    struct RayCandidate {
        float lo[3];  // the bounds, less the origin
        float rise;   // how far above or below the origin the bounds begin; 0 across its height
        float hi[3];
        uint32_t place;  // in RayCandidates::places
    };
    struct RayPlace {
        btTransform transform;
        btVector3 origin;  // in the shape's frame
        uint32_t slot;     // the collider
    };
    // Those across the origin's height first, then the others by their rise: a ray that
    // climbs or falls less than that over its length cannot reach them, and a level ray
    // (a hunter's sight) meets only the first. Trigger volumes apart, as most rays ignore
    // them, and gathered only once a query from the origin asks for them.
    struct RayCandidates {
        btVector3 origin{0, 0, 0};
        btScalar reach = -1;
        uint64_t revision = 0;
        bool withTriggers = false;
        std::vector<RayCandidate> solids;
        std::vector<RayCandidate> triggers;
        std::vector<RayPlace> places;
        std::vector<const btDbvtNode*> stack;  // scratch of the walk down the broadphase's trees
    };
    RayCandidates rayCandidates;
    // A fan's rays, and the candidates within the angle they sweep.
    struct RayFan {
        uint64_t fans = 0;  // how many were begun
        std::vector<btVector3> units;
        std::vector<RayCandidate> solids;
        std::vector<RayCandidate> triggers;
    };
    RayFan rayFan;

    // Null (and an error line naming `what`) for an id that is not alive.
    ColliderRecord* Find(ColliderId id, std::string_view what);
    BodyRecord* Find(BodyId id, std::string_view what);
    JointRecord* Find(JointId id, std::string_view what);
    const ColliderRecord* Find(ColliderId id, std::string_view what) const;
    const BodyRecord* Find(BodyId id, std::string_view what) const;
    const JointRecord* Find(JointId id, std::string_view what) const;
    ColliderId IdOf(uint32_t colliderSlot) const { return {colliderSlot, colliders[colliderSlot].generation}; }

    // Collider slot behind an engine object, and a compound child index for a body; 0 if none.
    uint32_t ColliderSlotOf(const btCollisionObject* object, int childIndex) const;

    // Colliders.
    // Builds the shape, or resizes it in place after a change of scale.
    void BuildShape(ColliderRecord& c);
    btTransform LocalTransform(const ColliderRecord& c) const;  // pose * centre
    btTransform WorldTransform(const ColliderRecord& c) const;
    // Sets up the collider's own object (static, or a trigger volume following its body).
    void ConfigureObject(uint32_t slot);
    void AddColliderObject(uint32_t slot);
    void RemoveColliderObject(uint32_t slot);
    // Re-creates whatever engine objects the collider's current settings call for.
    void Refresh(uint32_t colliderSlot);
    // Moves the shape to the collider's current pose and scale, keeping its pairs.
    void Place(uint32_t colliderSlot);

    // The object's bounds, worked out now.
    void UpdateBounds(btCollisionObject& object);
    // The same, unless it stands where they were worked out for.
    void RefreshBounds(btCollisionObject& object);
    // Whether the object's shape lies within the bounds the broadphase holds for it.
    bool WithinBounds(const btCollisionObject& object) const;
    // Where the object's bounds were last worked out, or nullptr when they must be every time.
    BoundsPose* KeptBounds(const btCollisionObject& object);

    // Bodies.
    void RebuildBody(uint32_t bodySlot);
    void AddBodyToWorld(uint32_t bodySlot);
    void RemoveBodyFromWorld(uint32_t bodySlot);
    // Trigger volumes of the body to its pose.
    void SyncTriggers(const BodyRecord& b, bool updateBounds);
    void ApplyMassAndFlags(BodyRecord& b);
    bool IsDynamic(const BodyRecord& b) const { return !b.desc.kinematic; }

    // Joints.
    void AddJointToWorld(JointRecord& j);
    void RemoveJointFromWorld(JointRecord& j);
    void FreeJoint(uint32_t slot);

    // The trigger pairs of the step are decided by our own exact tests as the step meets
    // them; they join `found`, which the step empties before.
    void DecideTriggersHere();
    // Adds the touching pair of the two colliders to `found`.
    void Found(uint32_t collider0, uint32_t collider1);
    // The pairs touching after the step, from the engine's contact points and the trigger
    // pairs found, and the events of what changed.
    void CollectContacts();
};

// The engine's hook for new contact points; it gives them the two colliders' materials.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* object0, int part0, int index0,
                    const btCollisionObjectWrapper* object1, int part1, int index1);

template <class Record>
uint32_t AcquireSlot(std::vector<Record>& records, std::vector<uint32_t>& freeSlots) {
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(records.size());
        records.emplace_back();
    }
    records[slot].alive = true;
    return slot;
}

// The record's engine objects must be out of the world already.
template <class Record>
void ReleaseSlot(std::vector<Record>& records, std::vector<uint32_t>& freeSlots, uint32_t slot) {
    uint32_t generation = records[slot].generation + 1;
    records[slot] = Record{};
    records[slot].generation = generation == 0 ? 1 : generation;
    freeSlots.push_back(slot);
}

// A unit rotation and finite numbers, or the identity with an error line naming `what`.
Pose NormalisedPose(const Pose& pose, std::string_view what);

}  // namespace herd
