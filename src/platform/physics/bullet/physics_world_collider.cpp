/*
 * Creates, changes and destroys colliders and keeps their Bullet shapes and objects in line with
 * their desc. BuildShape sizes the shape, LocalTransform and WorldTransform say where it stands,
 * and ConfigureObject prepares the separate object used by triggers and by colliders without a
 * body. A solid on a body has no object in the world; it is a child of the body's compound.
 * Changes of enabled or trigger state go through Refresh, which re-adds the collider or rebuilds
 * its body, while moves and scaling go through the cheaper Place.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/physics/bullet/physics_world_state.h"

namespace herd {

// These helpers set the shape and its measures only. Pose, body, scale and the rest keep their
// defaults for the caller to fill in.
ColliderDesc ColliderDesc::Box(glm::vec3 centre, glm::vec3 size) {
    ColliderDesc d;
    d.shape = ColliderShape::Box;
    d.centre = centre;
    d.size = size;
    return d;
}

ColliderDesc ColliderDesc::Sphere(glm::vec3 centre, float radius) {
    ColliderDesc d;
    d.shape = ColliderShape::Sphere;
    d.centre = centre;
    d.radius = radius;
    return d;
}

ColliderDesc ColliderDesc::Capsule(glm::vec3 centre, float radius, float height) {
    ColliderDesc d;
    d.shape = ColliderShape::Capsule;
    d.centre = centre;
    d.radius = radius;
    d.height = height;
    return d;
}

namespace {

// A collider shrunk to nothing (a caught animal) keeps a sliver of a shape.
constexpr float kMinExtent = 1e-4f;

// Shapes are resized in place when the owner's scale changes, so a scale tween allocates
// nothing. A box keeps its outer size exact and its rounding margin small against it.
void ResizeBox(btBoxShape& box, const btVector3& half) {
    // The margin is at most a tenth of the thinnest half extent. With Bullet's usual 0.04, a half
    // extent of 0.5 gets 0.04 and keeps 0.46 inside it, while one of 0.1 gets 0.01 and keeps 0.09.
    const btScalar margin = btMin(btScalar(CONVEX_DISTANCE_MARGIN), half.minAxis() * btScalar(0.1));
    box.setMargin(margin);
    // After setMargin, because a Bullet box shifts its stored dimensions when its margin changes
    // and would alter the ones written here.
    box.setImplicitShapeDimensions(half - btVector3(margin, margin, margin));
}

// A capsule is all margin around its segment; setting the scaling re-reads it.
void ResizeCapsule(btCapsuleShape& capsule, btScalar radius, btScalar halfSegment) {
    capsule.setImplicitShapeDimensions(btVector3(radius, halfSegment, radius));
    capsule.setLocalScaling(btVector3(1, 1, 1));
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Replaces each unfit value on its own and logs it, so one bad number does not cost the caller the
// collider. The isfinite tests are needed for NaN, which passes a plain check for negatives. Zero
// sizes are let through, since BuildShape raises them to kMinExtent, and so are negative scales.
void Sanitise(ColliderDesc& d) {
    const ColliderDesc fallback;
    if (!Finite(d.size) || d.size.x < 0 || d.size.y < 0 || d.size.z < 0) {
        Log::Error("PhysicsWorld::CreateCollider: box size " + NumberText(d.size) +
                   " must be finite and not negative; using (1, 1, 1)");
        d.size = fallback.size;
    }
    if (!std::isfinite(d.radius) || d.radius < 0) {
        Log::Error("PhysicsWorld::CreateCollider: radius " + NumberText(d.radius) +
                   " must be finite and not negative; using 0.5");
        d.radius = fallback.radius;
    }
    if (!std::isfinite(d.height) || d.height < 0) {
        Log::Error("PhysicsWorld::CreateCollider: capsule height " + NumberText(d.height) +
                   " must be finite and not negative; using 2");
        d.height = fallback.height;
    }
    if (!Finite(d.centre)) {
        Log::Error("PhysicsWorld::CreateCollider: centre " + NumberText(d.centre) + " is not finite; using 0");
        d.centre = glm::vec3(0.0f);
    }
    if (!Finite(d.scale)) {
        Log::Error("PhysicsWorld::CreateCollider: scale " + NumberText(d.scale) + " is not finite; using 1");
        d.scale = glm::vec3(1.0f);
    }
    if (!std::isfinite(d.friction) || d.friction < 0) {
        Log::Error("PhysicsWorld::CreateCollider: friction " + NumberText(d.friction) +
                   " must be finite and not negative; using 0");
        d.friction = 0;
    }
    if (!std::isfinite(d.bounciness) || d.bounciness < 0) {
        Log::Error("PhysicsWorld::CreateCollider: bounciness " + NumberText(d.bounciness) +
                   " must be finite and not negative; using 0");
        d.bounciness = 0;
    }
}

}  // namespace

// Returns a pose with a rotation of unit length, which the transforms built from it need. A
// quaternion of length 2 is halved.
Pose NormalisedPose(const Pose& pose, std::string_view what) {
    Pose p = pose;
    float len = glm::length(p.rotation);
    bool finite = Finite(p.position) && std::isfinite(len);
    if (!finite || len < 1e-6f) {
        Log::Error(std::string("PhysicsWorld::") + std::string(what) +
                   ": the pose is not finite or its rotation is zero; using the identity");
        // A zero rotation alone costs only the rotation: position (1, 2, 3) is kept. If any number
        // is not finite, the position goes too and the pose is the origin.
        return finite ? Pose{p.position, glm::quat(1, 0, 0, 0)} : Pose{};
    }
    p.rotation = p.rotation / len;
    return p;
}

// Sizes the shape from desc, making it on the first call and resizing it in place later, so
// compounds and objects that point at it stay valid. The casts hold because a collider's shape
// kind is never changed after creation. The scale also moves the centre, so a caller that changes
// it must call Place afterwards.
void PhysicsWorld::Impl::BuildShape(ColliderRecord& c) {
    const ColliderDesc& d = c.desc;
    // A mirrored owner has a negative scale, but sizes must be positive. LocalTransform keeps the
    // sign, so a centre at x 2 with scale -1 goes to x -2.
    const glm::vec3 s = glm::abs(d.scale);
    switch (d.shape) {
        case ColliderShape::Box: {
            c.halfExtents = ToBt(glm::max(d.size * s * 0.5f, glm::vec3(kMinExtent)));
            if (!c.shape) c.shape = std::make_unique<btBoxShape>(c.halfExtents);
            ResizeBox(static_cast<btBoxShape&>(*c.shape), c.halfExtents);
            break;
        }
        case ColliderShape::Sphere: {
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1,
            // 3, 2) gives 1.5.
            c.radius = std::max(d.radius * std::max({s.x, s.y, s.z}), kMinExtent);
            if (c.shape) static_cast<btSphereShape*>(c.shape.get())->setUnscaledRadius(c.radius);
            else c.shape = std::make_unique<btSphereShape>(c.radius);
            break;
        }
        case ColliderShape::Capsule: {
            c.radius = std::max(d.radius * std::max(s.x, s.z), kMinExtent);
            // Half the height less the cap. Radius 0.5 and height 2 leave 0.5; radius 0.5 and
            // height 0.8 would leave -0.1, so 0 is used and the capsule becomes a sphere of radius
            // 0.5.
            c.halfSegment = std::max(d.height * s.y * 0.5f - c.radius, 0.0f);
            // Bullet's constructor takes the whole distance between the cap centres, whereas
            // ResizeCapsule takes half of it.
            if (!c.shape) c.shape = std::make_unique<btCapsuleShape>(c.radius, 2 * c.halfSegment);
            ResizeCapsule(static_cast<btCapsuleShape&>(*c.shape), c.radius, c.halfSegment);
            break;
        }
    }
    c.breaking = BreakingShare(*c.shape);
    // The kept bounds were worked out for the old size.
    c.rayBounds.known = false;
}

// Where the shape stands relative to its body, or in the world when it has none. The result is
// kept in the record, even though that is passed as const, and is worked out again once pose,
// centre or scale differ.
btTransform PhysicsWorld::Impl::LocalTransform(const ColliderRecord& c) const {
    // Compared bit for bit: the same bits give the same transform.
    ColliderRecord::Local& kept = c.local;
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    if (kept.known && same(kept.pose.position, c.desc.pose.position) &&
        same(kept.pose.rotation, c.desc.pose.rotation) && same(kept.centre, c.desc.centre) &&
        same(kept.scale, c.desc.scale))
        return kept.transform;
    const btQuaternion rotation = ToBt(c.desc.pose.rotation);
    // The centre is scaled first, then turned with the pose. With position (1, 0, 0), a quarter
    // turn about y, centre (0, 0, 1) and scale 2, it becomes (0, 0, 2), then (2, 0, 0), and the
    // shape stands at (3, 0, 0).
    const btVector3 centre = ToBt(c.desc.centre * c.desc.scale);
    kept = {c.desc.pose, c.desc.centre, c.desc.scale,
            btTransform(rotation, ToBt(c.desc.pose.position) + quatRotate(rotation, centre)), true};
    return kept.transform;
}

// Reads the body's present transform, so the result holds only until the body moves.
btTransform PhysicsWorld::Impl::WorldTransform(const ColliderRecord& c) const {
    if (!c.desc.body) return LocalTransform(c);
    return bodies[c.desc.body.index].rigid->getWorldTransform() * LocalTransform(c);
}

// Needs the shape built and desc.body and desc.trigger up to date. It can be called again on an
// existing object, which then takes over the new flags and place, but it does not add the object
// to the world.
void PhysicsWorld::Impl::ConfigureObject(uint32_t slot) {
    ColliderRecord& c = colliders[slot];
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(this);
        c.object->setUserIndex(static_cast<int>(slot));
        c.object->setUserIndex2(kColliderObject);
    }
    c.object->setCollisionShape(c.shape.get());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Bullet still finds the contacts of such an object but does not push anything apart.
    if (c.desc.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.desc.body) {
        // Follows its body; must stay awake to meet static trigger volumes.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        c.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Asleep: its bounds are refreshed only when its owner moves it.
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        c.object->forceActivationState(ISLAND_SLEEPING);
    }
    c.object->setCollisionFlags(flags);
    c.object->setWorldTransform(WorldTransform(c));
}

void PhysicsWorld::Impl::AddColliderObject(uint32_t slot) {
    ColliderRecord& c = colliders[slot];
    // A collider may have no object, such as a solid created on a body.
    if (c.inWorld || !c.object) return;
    world.addCollisionObject(c.object.get());
    c.inWorld = true;
    c.bounds.known = false;
    ++revision;
}

void PhysicsWorld::Impl::RemoveColliderObject(uint32_t slot) {
    ColliderRecord& c = colliders[slot];
    if (!c.inWorld) return;
    world.removeCollisionObject(c.object.get());
    c.inWorld = false;
    ++revision;
}

// For changes that alter how a collider takes part in the world. The caller writes desc first,
// since both paths read it.
void PhysicsWorld::Impl::Refresh(uint32_t slot) {
    ColliderRecord& c = colliders[slot];
    if (c.desc.body) {
        // The rebuild covers every collider of the body, so a trigger turned solid leaves the
        // world as an object and returns as a child of the compound.
        RebuildBody(c.desc.body.index);
        return;
    }
    // Re-adding makes the pair filter judge the collider's pairs afresh.
    RemoveColliderObject(slot);
    ConfigureObject(slot);
    if (c.desc.enabled) AddColliderObject(slot);
}

// Moves a collider without re-adding it, which is enough when only its pose or size has changed.
// Raising revision marks that the world is no longer as it was.
void PhysicsWorld::Impl::Place(uint32_t slot) {
    ++revision;
    ColliderRecord& c = colliders[slot];
    c.standing.known = false;
    if (c.desc.body && !c.desc.trigger) {
        BodyRecord& b = bodies[c.desc.body.index];
        b.standing.known = false;
        auto child = std::find(b.children.begin(), b.children.end(), slot);
        // A disabled solid is not in the compound. Its new pose is in desc already, and
        // RebuildBody uses it once the collider is enabled.
        if (child == b.children.end()) return;
        b.compound->updateChildTransform(static_cast<int>(child - b.children.begin()), LocalTransform(c));
        b.breaking = BreakingShare(*b.compound);
        // Moving or resizing a child changes the compound's extent and with it the body's inertia.
        ApplyMassAndFlags(b);
        if (b.inWorld) UpdateBounds(*b.rigid);
        return;
    }
    // A trigger that has been disabled on its body since creation has no object yet;
    // ConfigureObject places it when it makes one.
    if (!c.object) return;
    c.object->setWorldTransform(WorldTransform(c));
    if (c.inWorld) UpdateBounds(*c.object);
}

ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& desc) {
    Impl& w = *impl_;
    ColliderDesc d = desc;
    Sanitise(d);
    d.pose = NormalisedPose(d.pose, "CreateCollider");
    // An id of a destroyed body leaves the collider without one, and its pose is then read as a
    // world pose.
    if (d.body && !w.Find(d.body, "CreateCollider")) d.body = {};  // a static collider then

    uint32_t slot = AcquireSlot(w.colliders, w.freeColliders);
    ColliderRecord& c = w.colliders[slot];
    c.desc = d;
    // Before the branches below, since both the compound and the object take a pointer to this
    // shape.
    w.BuildShape(c);
    if (d.body) {
        w.bodies[d.body.index].colliders.push_back(slot);
        // Also decides whether the collider enters the world: it stays out while it or its body is
        // disabled.
        w.RebuildBody(d.body.index);
    } else {
        w.ConfigureObject(slot);
        if (d.enabled) w.AddColliderObject(slot);
    }
    return w.IdOf(slot);
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    Impl& w = *impl_;
    ColliderRecord* c = w.Find(id, "DestroyCollider");
    if (!c) return;
    w.RemoveColliderObject(id.index);
    if (c->desc.body) {
        BodyRecord& b = w.bodies[c->desc.body.index];
        // Off the list before the rebuild, which would otherwise put the collider straight back
        // into the compound.
        b.colliders.erase(std::find(b.colliders.begin(), b.colliders.end(), id.index));
        w.RebuildBody(c->desc.body.index);
    }
    // By now neither the world nor a compound uses them. The object goes before the shape it
    // points at.
    c->object.reset();
    // Must not stay behind for the next collider in this slot, which may be of another kind while
    // BuildShape reuses a shape it finds.
    c->shape.reset();
    ReleaseSlot(w.colliders, w.freeColliders, id.index);
}

// The generation check keeps an old id from reaching a later collider in the same slot.
bool PhysicsWorld::IsAlive(ColliderId id) const {
    const auto& records = impl_->colliders;
    return id.index != 0 && id.index < records.size() && records[id.index].alive &&
           records[id.index].generation == id.generation;
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    ColliderRecord* c = impl_->Find(id, "SetColliderEnabled");
    if (!c || c->desc.enabled == enabled) return;
    c->desc.enabled = enabled;
    impl_->Refresh(id.index);
}

bool PhysicsWorld::IsColliderEnabled(ColliderId id) const {
    const ColliderRecord* c = impl_->Find(id, "IsColliderEnabled");
    return c && c->desc.enabled;
}

// A trigger and a solid on a body are held in different ways, so the switch needs Refresh and not
// just a changed flag.
void PhysicsWorld::SetTrigger(ColliderId id, bool trigger) {
    ColliderRecord* c = impl_->Find(id, "SetTrigger");
    if (!c || c->desc.trigger == trigger) return;
    c->desc.trigger = trigger;
    impl_->Refresh(id.index);
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const ColliderRecord* c = impl_->Find(id, "IsTrigger");
    return c && c->desc.trigger;
}

void PhysicsWorld::SetColliderPose(ColliderId id, const Pose& pose) {
    ColliderRecord* c = impl_->Find(id, "SetColliderPose");
    if (!c) return;
    c->desc.pose = NormalisedPose(pose, "SetColliderPose");
    impl_->Place(id.index);
}

void PhysicsWorld::SetColliderScale(ColliderId id, glm::vec3 scale) {
    ColliderRecord* c = impl_->Find(id, "SetColliderScale");
    if (!c) return;
    if (!Finite(scale)) {
        Log::Error("PhysicsWorld::SetColliderScale: scale " + NumberText(scale) + " is not finite; ignored");
        // The old scale stays, unlike at creation, where a bad scale becomes 1.
        return;
    }
    c->desc.scale = scale;
    // The shape first, so that Place works out bounds and inertia from the new size.
    impl_->BuildShape(*c);
    impl_->Place(id.index);
}

void PhysicsWorld::SetColliderMaterial(ColliderId id, float friction, float bounciness) {
    ColliderRecord* c = impl_->Find(id, "SetColliderMaterial");
    if (!c) return;
    // One bad value refuses both, so the pair is never half changed.
    if (!std::isfinite(friction) || friction < 0 || !std::isfinite(bounciness) || bounciness < 0) {
        Log::Error("PhysicsWorld::SetColliderMaterial: friction " + NumberText(friction) + " and bounciness " +
                   NumberText(bounciness) + " must be finite and not negative; ignored");
        return;
    }
    // Only the record is written. The Bullet objects carry CF_CUSTOM_MATERIAL_CALLBACK, which has
    // Bullet call back for new contact points, so they need no update here.
    c->desc.friction = friction;
    c->desc.bounciness = bounciness;
}

// Worked out from the record and not from the Bullet object, so it also answers for a disabled
// collider. An id that is not found gives the identity.
Pose PhysicsWorld::GetColliderWorldPose(ColliderId id) const {
    const ColliderRecord* c = impl_->Find(id, "GetColliderWorldPose");
    return c ? ToPose(impl_->WorldTransform(*c)) : Pose{};
}

// The body is alive whenever one is returned, since DestroyBody clears this field in its
// colliders.
BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
    const ColliderRecord* c = impl_->Find(id, "ColliderBody");
    return c ? c->desc.body : BodyId{};
}

uint64_t PhysicsWorld::ColliderUser(ColliderId id) const {
    const ColliderRecord* c = impl_->Find(id, "ColliderUser");
    return c ? c->desc.user : 0;
}

}  // namespace herd
