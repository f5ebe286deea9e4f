/*
 * Creates, changes and destroys rigid bodies. A setter finds the record by id, writes the wish
 * into its desc and then brings the Bullet body in line, through ApplyMassAndFlags for mass,
 * gravity and frozen axes, or through RebuildBody when the shapes or the kind of body change. A
 * body's solid colliders are children of one compound shape, while its triggers are separate
 * objects that SyncTriggers moves along with it. A body enters the world first, then its triggers,
 * then its joints, and they leave in the opposite order.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/physics/bullet/physics_world_state.h"

namespace herd {

namespace {

// Angular drag as a resting object would have, so a spun body comes to rest eventually.
constexpr float kAngularDamping = 0.05f;

// Zero is refused along with negatives, infinities and NaN, because Bullet takes a mass of 0 to
// mean a body that cannot move.
float CheckedMass(float mass, std::string_view what) {
    if (std::isfinite(mass) && mass > 0.0f) return mass;
    Log::Error(std::string("PhysicsWorld::") + std::string(what) + ": mass " + NumberText(mass) +
               " must be a positive number; using 1");
    return 1.0f;
}

// Zero is valid here and means no drag. A negative drag could bring the divisor 1 + drag * dt to
// zero: with dt 0.02, a drag of -50 gives 1 - 1 = 0.
float CheckedDrag(float drag, std::string_view what) {
    if (std::isfinite(drag) && drag >= 0.0f) return drag;
    Log::Error(std::string("PhysicsWorld::") + std::string(what) + ": drag " + NumberText(drag) +
               " must be finite and not negative; using 0");
    return 0.0f;
}

// One factor per world axis, 1 to let motion through and 0 to block it. With freezePositionY, a
// velocity of (1, 2, 3) times this gives (1, 0, 3).
btVector3 LinearFactor(const BodyDesc& d) { return {1, d.freezePositionY ? 0.0f : 1.0f, 1}; }

btVector3 AngularFactor(const BodyDesc& d) {
    return {d.freezeRotation.x ? 0.0f : 1.0f, d.freezeRotation.y ? 0.0f : 1.0f, d.freezeRotation.z ? 0.0f : 1.0f};
}

}  // namespace

// Can run whether or not the body is in the world. The mass must come before the gravity, since
// setGravity turns the acceleration into a force with the mass the body has at that moment.
void PhysicsWorld::Impl::ApplyMassAndFlags(BodyRecord& b) {
    btRigidBody& r = *b.rigid;
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.desc.kinematic) {
        // Bullet moves a kinematic body by its transform alone. desc.mass keeps the real value for
        // when the body turns dynamic again.
        r.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        btVector3 inertia(0, 0, 0);
        // A compound without children has no extent to take inertia from. Bullet reads zero
        // inertia as zero inverse inertia, so such a body moves but torque does not turn it.
        if (!b.children.empty()) b.compound->calculateLocalInertia(b.desc.mass, inertia);
        r.setMassProps(b.desc.mass, inertia);
    }
    // After setMassProps, which marks a massless body static.
    r.setCollisionFlags(flags);
    // setMassProps changes only the local inertia; this carries it into world space at the body's
    // present rotation.
    r.updateInertiaTensor();
    r.setLinearFactor(LinearFactor(b.desc));
    r.setAngularFactor(AngularFactor(b.desc));
    if (b.desc.useGravity && !b.desc.kinematic) {
        r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(world.getGravity());
    } else {
        // The flag is needed besides the zero gravity: Bullet's addRigidBody gives the world's
        // gravity to a dynamic body without it, so the next RebuildBody would bring gravity back.
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(btVector3(0, 0, 0));
    }
    // Sleeping bodies would drop written velocities and miss trigger volumes.
    r.forceActivationState(DISABLE_DEACTIVATION);
    // The engine's implicit gyroscopic term took a tenth of a step; the stages' bodies barely
    // turn, and every stage plays out the same without it.
    r.setFlags(r.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
}

// Carries the body's trigger objects to where it stands now. Its solids fail the inWorld test,
// because they are part of the compound and not objects of their own in the world.
void PhysicsWorld::Impl::SyncTriggers(const BodyRecord& b, bool updateBounds) {
    const btTransform& bodyTransform = b.rigid->getWorldTransform();
    for (uint32_t slot : b.colliders) {
        ColliderRecord& c = colliders[slot];
        if (!c.inWorld) continue;
        c.object->setWorldTransform(bodyTransform * LocalTransform(c));
        c.standing.known = false;
        if (updateBounds) RefreshBounds(*c.object);
    }
}

// Does not look at desc.enabled, so callers must. Calling it for a body already in the world does
// nothing.
void PhysicsWorld::Impl::AddBodyToWorld(uint32_t slot) {
    BodyRecord& b = bodies[slot];
    if (b.inWorld) return;
    world.addRigidBody(b.rigid.get());
    // A body without solids meets nothing (the pair filter turns down all its pairs), yet
    // each move of its point in the broadphase searched the trees for pairs: it stays out.
    if (b.children.empty()) {
        // addRigidBody has just made this proxy. The handle must be cleared with it, as Bullet
        // destroys whatever proxy it finds there when the body is removed.
        broadphase.destroyProxy(b.rigid->getBroadphaseHandle(), &dispatcher);
        b.rigid->setBroadphaseHandle(nullptr);
    }
    b.inWorld = true;
    b.bounds.known = false;
    ++revision;
    for (uint32_t c : b.colliders) {
        const ColliderRecord& collider = colliders[c];
        // Enabled solids have come in with the compound, so adding them here would put them in the
        // world twice.
        if (collider.desc.enabled && collider.desc.trigger) AddColliderObject(c);
    }
    SyncTriggers(b, true);
    for (uint32_t j : b.joints) AddJointToWorld(joints[j]);
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(uint32_t slot) {
    BodyRecord& b = bodies[slot];
    if (!b.inWorld) return;
    for (uint32_t j : b.joints) RemoveJointFromWorld(joints[j]);
    // Runs over solids too, for which RemoveColliderObject returns at once.
    for (uint32_t c : b.colliders) RemoveColliderObject(c);
    world.removeRigidBody(b.rigid.get());
    b.inWorld = false;
    ++revision;
}

// Must run after a change to which colliders the body has or to their enabled or trigger state.
// Leaving and re-entering the world also makes Bullet judge the body's pairs again. A body with a
// box, a disabled sphere and a trigger ends up with one child shape and one separate object.
void PhysicsWorld::Impl::RebuildBody(uint32_t slot) {
    RemoveBodyFromWorld(slot);
    BodyRecord& b = bodies[slot];
    b.standing.known = false;
    // From the back, so that each removal takes the last child and no other child changes its
    // index.
    for (int i = b.compound->getNumChildShapes() - 1; i >= 0; --i) b.compound->removeChildShapeByIndex(i);
    b.children.clear();
    for (uint32_t c : b.colliders) {
        ColliderRecord& collider = colliders[c];
        if (!collider.desc.enabled) continue;
        if (collider.desc.trigger) {
            ConfigureObject(c);
        } else {
            b.compound->addChildShape(LocalTransform(collider), collider.shape.get());
            // Grows in step with addChildShape, so entry i is child i of the compound. Place
            // relies on this to find the child it moves.
            b.children.push_back(c);
        }
    }
    b.rigid->setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(&emptyShape) : b.compound.get());
    b.breaking = BreakingShare(*b.rigid->getCollisionShape());
    // After the children are in, since the inertia comes from the compound, and before the body
    // enters the world, since Bullet sorts bodies by their flags as they are added.
    ApplyMassAndFlags(b);
    if (b.desc.enabled) AddBodyToWorld(slot);
}

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    Impl& w = *impl_;
    uint32_t slot = AcquireSlot(w.bodies, w.freeBodies);
    BodyRecord& b = w.bodies[slot];
    b.desc = desc;
    b.desc.pose = NormalisedPose(desc.pose, "CreateBody");
    b.desc.mass = CheckedMass(desc.mass, "CreateBody");
    b.desc.drag = CheckedDrag(desc.drag, "CreateBody");
    // Gives GetPreviousPose an answer before the first step.
    b.previous = b.desc.pose;
    b.compound = std::make_unique<btCompoundShape>(false);

    // A new body has no colliders yet, so it starts on the shared empty shape. CreateCollider
    // switches it to the compound through RebuildBody.
    btRigidBody::btRigidBodyConstructionInfo info(b.desc.mass, nullptr, &w.emptyShape);
    info.m_startWorldTransform = ToBt(b.desc.pose);
    info.m_angularDamping = kAngularDamping;
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(&w);
    b.rigid->setUserIndex(static_cast<int>(slot));
    // Bodies and colliders both number their slots, so the kind is needed besides the slot to get
    // from a Bullet object back to its record.
    b.rigid->setUserIndex2(kBodyObject);
    w.ApplyMassAndFlags(b);
    if (b.desc.enabled) w.AddBodyToWorld(slot);
    return {slot, b.generation};
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& w = *impl_;
    if (!w.Find(id, "DestroyBody")) return;
    w.RemoveBodyFromWorld(id.index);
    while (!w.bodies[id.index].joints.empty()) w.FreeJoint(w.bodies[id.index].joints.back());

    BodyRecord& b = w.bodies[id.index];
    // Otherwise the list would still name this slot, which a later body may take over.
    if (b.posed) std::erase(w.posedBodies, id.index);
    const btTransform bodyTransform = b.rigid->getWorldTransform();
    for (uint32_t slot : b.colliders) {
        ColliderRecord& c = w.colliders[slot];
        // The pose was relative to the body and becomes a world pose. A collider at (0, 1, 0) on
        // an unrotated body at (10, 0, 0) ends up at (10, 1, 0).
        c.desc.pose = ToPose(bodyTransform * ToBt(c.desc.pose));
        // Before ConfigureObject, which makes the object static only without a body and would
        // otherwise apply the body's transform a second time.
        c.desc.body = {};
        w.ConfigureObject(slot);
        if (c.desc.enabled) w.AddColliderObject(slot);
    }
    b.rigid.reset();  // before the compound it points at
    ReleaseSlot(w.bodies, w.freeBodies, id.index);
}

// Slot 0 never names a body, so a default id fails here. The generation tells the body an old id
// meant from a later one in the same slot.
bool PhysicsWorld::IsAlive(BodyId id) const {
    const auto& records = impl_->bodies;
    return id.index != 0 && id.index < records.size() && records[id.index].alive &&
           records[id.index].generation == id.generation;
}

// Only the membership in the world changes. The Bullet body, its shapes and its pose are kept, so
// no rebuild is needed.
void PhysicsWorld::SetBodyEnabled(BodyId id, bool enabled) {
    BodyRecord* b = impl_->Find(id, "SetBodyEnabled");
    if (!b || b->desc.enabled == enabled) return;
    b->desc.enabled = enabled;
    if (enabled) impl_->AddBodyToWorld(id.index);
    else impl_->RemoveBodyFromWorld(id.index);
}

bool PhysicsWorld::IsBodyEnabled(BodyId id) const {
    const BodyRecord* b = impl_->Find(id, "IsBodyEnabled");
    return b && b->desc.enabled;
}

void PhysicsWorld::SetPose(BodyId id, const Pose& pose) {
    Impl& w = *impl_;
    BodyRecord* b = w.Find(id, "SetPose");
    if (!b) return;
    const btTransform t = ToBt(NormalisedPose(pose, "SetPose"));
    b->rigid->setWorldTransform(t);
    b->standing.known = false;
    // A kinematic body keeps its last stepped pose here: the step turns the difference
    // into the velocity with which it pushes.
    if (!b->desc.kinematic) b->rigid->setInterpolationWorldTransform(t);
    ++w.revision;
    if (!b->inWorld) return;
    // The bounds wait for the step: moving them runs the broadphase's search for pairs, and
    // a stage poses most of its bodies every step. Ray casts meet it where it stands.
    w.SyncTriggers(*b, false);
    // The flag keeps a body from being listed twice when it is posed several times between steps.
    if (!b->posed) {
        b->posed = true;
        w.posedBodies.push_back(id.index);
    }
}

Pose PhysicsWorld::GetPose(BodyId id) const {
    const BodyRecord* b = impl_->Find(id, "GetPose");
    return b ? ToPose(b->rigid->getWorldTransform()) : Pose{};
}

Pose PhysicsWorld::GetPreviousPose(BodyId id) const {
    const BodyRecord* b = impl_->Find(id, "GetPreviousPose");
    return b ? b->previous : Pose{};
}

void PhysicsWorld::SetVelocity(BodyId id, glm::vec3 velocity) {
    BodyRecord* b = impl_->Find(id, "SetVelocity");
    if (!b || b->desc.kinematic) return;
    // Bullet stores a velocity as given, so the factor is applied here to keep a frozen y at 0.
    b->rigid->setLinearVelocity(ToBt(velocity) * LinearFactor(b->desc));
}

glm::vec3 PhysicsWorld::GetVelocity(BodyId id) const {
    const BodyRecord* b = impl_->Find(id, "GetVelocity");
    return b ? ToGlm(b->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    const BodyRecord* b = impl_->Find(id, "GetAngularVelocity");
    return b ? ToGlm(b->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::AddVelocityChange(BodyId id, glm::vec3 change) {
    BodyRecord* b = impl_->Find(id, "AddVelocityChange");
    if (!b || b->desc.kinematic) return;
    b->rigid->setLinearVelocity(b->rigid->getLinearVelocity() + ToBt(change) * LinearFactor(b->desc));
}

// The inertia depends on the mass and is worked out again. For a kinematic body the value is only
// stored, and GetMass still returns it.
void PhysicsWorld::SetMass(BodyId id, float mass) {
    BodyRecord* b = impl_->Find(id, "SetMass");
    if (!b) return;
    b->desc.mass = CheckedMass(mass, "SetMass");
    impl_->ApplyMassAndFlags(*b);
}

float PhysicsWorld::GetMass(BodyId id) const {
    const BodyRecord* b = impl_->Find(id, "GetMass");
    return b ? b->desc.mass : 0.0f;
}

void PhysicsWorld::SetDrag(BodyId id, float drag) {
    BodyRecord* b = impl_->Find(id, "SetDrag");
    // Only the record changes. The Bullet body's own linear damping is not used for drag, and its
    // default is 0.
    if (b) b->desc.drag = CheckedDrag(drag, "SetDrag");
}

float PhysicsWorld::GetDrag(BodyId id) const {
    const BodyRecord* b = impl_->Find(id, "GetDrag");
    return b ? b->desc.drag : 0.0f;
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    BodyRecord* b = impl_->Find(id, "SetUseGravity");
    if (!b) return;
    b->desc.useGravity = useGravity;
    impl_->ApplyMassAndFlags(*b);
}

bool PhysicsWorld::GetUseGravity(BodyId id) const {
    const BodyRecord* b = impl_->Find(id, "GetUseGravity");
    return b && b->desc.useGravity;
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    BodyRecord* b = impl_->Find(id, "SetKinematic");
    if (!b || b->desc.kinematic == kinematic) return;
    b->desc.kinematic = kinematic;
    // Motion starts afresh either way; the pair filter must see the new kind of body.
    b->rigid->setLinearVelocity(btVector3(0, 0, 0));
    b->rigid->setAngularVelocity(btVector3(0, 0, 0));
    // Without this, a gap left between the two transforms by a kinematic move could be read as
    // motion.
    b->rigid->setInterpolationWorldTransform(b->rigid->getWorldTransform());
    impl_->RebuildBody(id.index);
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
    const BodyRecord* b = impl_->Find(id, "IsKinematic");
    return b && b->desc.kinematic;
}

void PhysicsWorld::SetFreezeRotation(BodyId id, glm::bvec3 freeze) {
    BodyRecord* b = impl_->Find(id, "SetFreezeRotation");
    if (!b) return;
    b->desc.freezeRotation = freeze;
    impl_->ApplyMassAndFlags(*b);
    // The factor limits only forces and impulses still to come, so spin the body already has about
    // a frozen axis is removed here.
    b->rigid->setAngularVelocity(b->rigid->getAngularVelocity() * AngularFactor(b->desc));
}

void PhysicsWorld::SetFreezePositionY(BodyId id, bool freeze) {
    BodyRecord* b = impl_->Find(id, "SetFreezePositionY");
    if (!b) return;
    b->desc.freezePositionY = freeze;
    impl_->ApplyMassAndFlags(*b);
    // Likewise drops a fall or rise already under way. When unfreezing, the factor is 1 and the
    // velocity stays as it is.
    b->rigid->setLinearVelocity(b->rigid->getLinearVelocity() * LinearFactor(b->desc));
}

uint64_t PhysicsWorld::BodyUser(BodyId id) const {
    const BodyRecord* b = impl_->Find(id, "BodyUser");
    return b ? b->desc.user : 0;
}

}  // namespace herd
