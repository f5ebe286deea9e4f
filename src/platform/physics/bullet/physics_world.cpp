#include "platform/physics/bullet/physics_world.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/physics/bullet/physics_world_state.h"

namespace herd {

namespace {

constexpr float kRestingDepth = 0.004f;
// Touching pairs (and the algorithms that track them) the pools hold before the engine
// allocates more; the stages of the first twelve levels keep under thirty at once.
constexpr int kPooledPairs = 256;

template <class Record, class Id>
Record* FindIn(std::vector<Record>& records, Id id, std::string_view what, const char* kind) {
    if (id.index != 0 && id.index < records.size()) {
        Record& r = records[id.index];
        if (r.alive && r.generation == id.generation) return &r;
    }
    Log::Error(std::string("PhysicsWorld::") + std::string(what) + ": no such " + kind + " (" +
               std::to_string(id.index) + "/" + std::to_string(id.generation) + ")");
    return nullptr;
}

}  // namespace

btDefaultCollisionConstructionInfo PhysicsWorld::Impl::PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPooledPairs;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPooledPairs;
    return info;
}

PhysicsWorld::Impl::Impl() {
    world.setGravity(btVector3(0, -kGravity, 0));
    // Push out of every penetration without adding momentum (the engine's default folds
    // shallow ones into the velocity): a body driven into a wall stops there instead of
    // bouncing back.
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    // Resting contacts settle this far in, where the narrow phase sees them reliably
    // (exactly touching boxes drop in and out of contact).
    world.getSolverInfo().m_linearSlop = kRestingDepth;
    // Static colliders are asleep and refreshed by hand when moved; only moving things
    // need their bounds recomputed every step.
    world.setForceUpdateAllAabbs(false);
    filter.world = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    gContactAddedCallback = &OnContactAdded;
    DecideTriggersHere();
    touching.reserve(256);
    found.reserve(256);
    events.reserve(256);
    rayCandidates.solids.reserve(256);
    rayCandidates.triggers.reserve(256);
    rayCandidates.places.reserve(256);
    rayCandidates.stack.reserve(256);
    rayFan.units.reserve(256);
    rayFan.solids.reserve(256);
    rayFan.triggers.reserve(256);
    posedBodies.reserve(256);
}

PhysicsWorld::Impl::~Impl() {
    for (JointRecord& j : joints)
        if (j.alive) RemoveJointFromWorld(j);
    for (uint32_t i = 1; i < bodies.size(); ++i)
        if (bodies[i].alive) RemoveBodyFromWorld(i);
    for (uint32_t i = 1; i < colliders.size(); ++i)
        if (colliders[i].alive) RemoveColliderObject(i);
}

ColliderRecord* PhysicsWorld::Impl::Find(ColliderId id, std::string_view what) {
    return FindIn(colliders, id, what, "collider");
}
BodyRecord* PhysicsWorld::Impl::Find(BodyId id, std::string_view what) { return FindIn(bodies, id, what, "body"); }
JointRecord* PhysicsWorld::Impl::Find(JointId id, std::string_view what) { return FindIn(joints, id, what, "joint"); }
const ColliderRecord* PhysicsWorld::Impl::Find(ColliderId id, std::string_view what) const {
    return const_cast<Impl*>(this)->Find(id, what);
}
const BodyRecord* PhysicsWorld::Impl::Find(BodyId id, std::string_view what) const {
    return const_cast<Impl*>(this)->Find(id, what);
}
const JointRecord* PhysicsWorld::Impl::Find(JointId id, std::string_view what) const {
    return const_cast<Impl*>(this)->Find(id, what);
}

void StageWorld::updateAabbs() {
    BT_PROFILE("updateAabbs");
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject& object = *m_collisionObjects[i];
        if ((m_forceUpdateAllAabbs || object.isActive()) && object.getBroadphaseHandle()) owner_.RefreshBounds(object);
    }
}

void StageWorld::createPredictiveContacts(btScalar) {
    // The engine's pass predicted every dynamic body's move only to find it under the
    // motion threshold of continuous collision, which stays 0 (off) here.
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
}

void StageWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (body.isKinematicObject() && body.getActivationState() != ISLAND_SLEEPING) body.saveKinematicState(timeStep);
    }
}

btScalar StageWorld::DampingFactor(Damping& kept, btScalar damping, btScalar timeStep) {
    if (!kept.known || kept.damping != damping || kept.step != timeStep)
        kept = {damping, timeStep, btPow(btScalar(1) - damping, timeStep), true};
    return kept.factor;
}

void StageWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (body.isStaticOrKinematicObject()) continue;
        // The engine's damping (no body asks for its additional damping).
        body.setLinearVelocity(body.getLinearVelocity() *
                               DampingFactor(linearDamping_, body.getLinearDamping(), timeStep));
        body.setAngularVelocity(body.getAngularVelocity() *
                                DampingFactor(angularDamping_, body.getAngularDamping(), timeStep));
        // Only the bounds read the predicted pose before the step replaces it, and a body
        // without solids has none.
        if (body.getCollisionShape()->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
            body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
    }
}

bool StageWorld::NeedsSolver() {
    if (m_constraints.size() > 0) return true;
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
        const btPersistentManifold& m = *m_dispatcher1->getManifoldByIndexInternal(i);
        if (m_dispatcher1->needsResponse(m.getBody0(), m.getBody1())) return true;
    }
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        const btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (!body.isStaticOrKinematicObject() && body.getActivationState() != DISABLE_DEACTIVATION) return true;
    }
    return false;
}

void StageWorld::calculateSimulationIslands() {
    // Islands only group what the solver answers together.
    forcesOnly_ = !NeedsSolver();
    if (!forcesOnly_) btDiscreteDynamicsWorld::calculateSimulationIslands();
}

void StageWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    if (!forcesOnly_) {
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
        return;
    }
    // What the solver makes of a body with nothing to answer, in its order of operations:
    // its velocities plus no change (which turns a -0 into 0), plus the forces' impulses.
    const btVector3 none(0, 0, 0);
    const btScalar dt = solverInfo.m_timeStep;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (body.isStaticOrKinematicObject() || body.getInvMass() == 0) continue;
        body.setLinearVelocity((body.getLinearVelocity() + none) + body.getTotalForce() * body.getInvMass() * dt);
        body.setAngularVelocity((body.getAngularVelocity() + none) +
                                body.getTotalTorque() * body.getInvInertiaTensorWorld() * dt);
    }
}

bool PhysicsWorld::Impl::WithinBounds(const btCollisionObject& object) const {
    btVector3 lo;
    btVector3 hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btBroadphaseProxy& proxy = *object.getBroadphaseHandle();
    return lo.x() >= proxy.m_aabbMin.x() && lo.y() >= proxy.m_aabbMin.y() && lo.z() >= proxy.m_aabbMin.z() &&
           hi.x() <= proxy.m_aabbMax.x() && hi.y() <= proxy.m_aabbMax.y() && hi.z() <= proxy.m_aabbMax.z();
}

void PhysicsWorld::Impl::RefreshBounds(btCollisionObject& object) {
    const BoundsPose* kept = KeptBounds(object);
    if (kept && kept->known && std::memcmp(&kept->transform, &object.getWorldTransform(), sizeof(btTransform)) == 0)
        return;
    UpdateBounds(object);
}

BoundsPose* PhysicsWorld::Impl::KeptBounds(const btCollisionObject& object) {
    if (object.getUserPointer() != this) return nullptr;
    const auto slot = static_cast<uint32_t>(object.getUserIndex());
    if (object.getUserIndex2() == kColliderObject) return &colliders[slot].bounds;
    BodyRecord& b = bodies[slot];
    return IsDynamic(b) ? nullptr : &b.bounds;
}

void PhysicsWorld::Impl::UpdateBounds(btCollisionObject& object) {
    if (!object.getBroadphaseHandle()) return;  // a body without solids
    world.updateSingleAabb(&object);
    if (BoundsPose* kept = KeptBounds(object)) *kept = {object.getWorldTransform(), true};
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    w.events.clear();
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        Log::Error("PhysicsWorld::Step: the time step must be a positive number of seconds, got " + NumberText(dt));
        return;
    }
    for (uint32_t i = 1; i < w.bodies.size(); ++i) {
        BodyRecord& b = w.bodies[i];
        if (!b.alive || !b.inWorld) continue;
        b.previous = ToPose(b.rigid->getWorldTransform());
        if (w.IsDynamic(b) && b.desc.drag > 0.0f)
            b.rigid->setLinearVelocity(b.rigid->getLinearVelocity() * (1.0f / (1.0f + b.desc.drag * dt)));
    }
    for (JointRecord& j : w.joints) {
        if (!j.alive || !j.inWorld) continue;
        float angle = j.hinge->getHingeAngle();
        j.hinge->enableAngularMotor(true, -j.desc.returnRate * angle, j.desc.maxTorque * dt);
    }

    // The step brings the bounds of every body and trigger volume in the world up to date
    // (they never sleep), those posed since included.
    for (uint32_t slot : w.posedBodies) w.bodies[slot].posed = false;
    w.posedBodies.clear();
    w.found.clear();
    // Zero sub-steps: exactly one step of dt, no interpolation state carried over.
    w.world.stepSimulation(dt, 0, dt);
    ++w.steps;
    ++w.revision;

    // Bounds of the new poses, so ray casts until the next step see where things are. A
    // dynamic body's bounds from the step take in its whole predicted move: only one that
    // went beyond them needs new ones.
    for (uint32_t i = 1; i < w.bodies.size(); ++i) {
        BodyRecord& b = w.bodies[i];
        if (!b.alive || !b.inWorld) continue;
        if (w.IsDynamic(b) && !b.children.empty() && !w.WithinBounds(*b.rigid)) w.UpdateBounds(*b.rigid);
        w.SyncTriggers(b, true);
    }
    w.CollectContacts();
}

const std::vector<ContactEvent>& PhysicsWorld::Contacts() const { return impl_->events; }

uint64_t PhysicsWorld::StepCount() const { return impl_->steps; }

}  // namespace herd
