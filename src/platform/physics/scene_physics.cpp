/*
 * Keeps the engine's world in step with the scene's colliders, bodies and joints, runs the fixed
 * step and answers ray queries. Components register themselves; Sync then makes or updates their
 * engine objects by comparing their fields with what their link_ last sent. Simulate syncs, steps
 * and writes moved bodies back to their transforms, and DispatchContacts turns the engine's
 * contact events into component callbacks. Queries sync first when time has moved on or the scene
 * has changed, and find the component behind an engine id through owners_.
 */
#include "platform/physics/scene_physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <typeinfo>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/physics/colliders.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace herd {

namespace {

// Room set aside at construction; the lists can still grow past it.
constexpr size_t kReserved = 256;
// The length of rayHits_, and so the most hits Nearest can look through for one ray.
constexpr size_t kRayHits = 16;
// A spring without damping turns the door back this fast (times the angle, per second).
constexpr float kUndampedReturnRate = 50.0f;

// Exact, without a tolerance: an untouched pose equals its stored copy, and even the smallest move
// counts as one.
bool Same(const Pose& a, const Pose& b) { return a.position == b.position && a.rotation == b.rotation; }

std::string Owner(const Component& c) { return c.Type().name + " on " + c.GetGameObject().Name(); }

// The value, or the fallback with an error line naming the component and the field.
float Checked(float value, bool sound, const Component& owner, const char* field, const char* rule, float fallback) {
    // An unsound value is logged on every call, so callers come here when the engine object is
    // made or when the raw field differs from its stored copy, not on every sync.
    if (sound) return value;
    Log::Error(Owner(owner) + ": " + field + " " + NumberText(value) + " must be " + rule + "; using " +
               NumberText(fallback));
    return fallback;
}

float CheckedMass(const Rigidbody& b) {
    return Checked(b.mass, std::isfinite(b.mass) && b.mass > 0.0f, b, "mass", "a positive number", 1.0f);
}
float CheckedDrag(const Rigidbody& b) {
    return Checked(b.drag, std::isfinite(b.drag) && b.drag >= 0.0f, b, "drag", "finite and not negative", 0.0f);
}
float CheckedFriction(const Collider& c) {
    return Checked(c.dynamicFriction, std::isfinite(c.dynamicFriction) && c.dynamicFriction >= 0.0f, c,
                   "dynamicFriction", "finite and not negative", 0.0f);
}
float CheckedBounciness(const Collider& c) {
    return Checked(c.bounciness, std::isfinite(c.bounciness) && c.bounciness >= 0.0f, c, "bounciness",
                   "finite and not negative", 0.0f);
}

glm::bvec3 FreezeRotation(const RigidbodyConstraints& c) {
    return {c.freezeRotationX, c.freezeRotationY, c.freezeRotationZ};
}

// Orders by first id, then second id, then trigger with false before true. A solid and a trigger
// contact of the same two colliders are therefore separate entries.
bool IdsBefore(const ColliderId& a1, const ColliderId& b1, bool t1, const ColliderId& a2, const ColliderId& b2,
               bool t2) {
    return std::tie(a1, b1, t1) < std::tie(a2, b2, t2);
}

}  // namespace

template <class T>
void ScenePhysics::SwapRemove(std::vector<T*>& list, T& item) {
    // The last item takes the place of the removed one and learns its new index: removing A from
    // [A, B, C] leaves [C, B] with C at 0. This takes constant time but does not keep the order.
    // An item that is not at its noted index is not in the list, and nothing happens.
    const size_t index = item.link_.index;
    if (index >= list.size() || list[index] != &item) return;
    list[index] = list.back();
    list[index]->link_.index = index;
    list.pop_back();
}

ScenePhysics::ScenePhysics(World& world) : world_(world), hierarchyRevision_(world.HierarchyRevision()) {
    colliders_.reserve(kReserved);
    bodies_.reserve(kReserved);
    owners_.reserve(kReserved);
    touchingIds_.reserve(kReserved);
    touching_.reserve(kReserved);
    found_.reserve(kReserved);
    deliveries_.reserve(kReserved);
    // Resized, not just reserved, because the engine writes its hits into these elements.
    rayHits_.resize(kRayHits);
}

ScenePhysics::~ScenePhysics() {
    // If another system has been installed in the meantime, it stays.
    if (world_.Physics() == this) world_.SetPhysics(nullptr);
    // Components leave in their OnDestroy, before the world's services go; none should be left.
    for (Collider* c : colliders_) c->link_.scene = nullptr;
    // With the link cleared, a component destroyed later does not call into a scene that is gone.
    for (Rigidbody* b : bodies_) b->link_.scene = nullptr;
    for (HingeJoint* j : joints_) j->link_.scene = nullptr;
}

ScenePhysics& ScenePhysics::For(World& world) {
    // The first component to register in a world creates the service; later ones get the same
    // scene.
    if (ScenePhysics* scene = world.FindService<ScenePhysics>()) return *scene;
    auto& scene = static_cast<ScenePhysics&>(world.AddService(std::make_unique<ScenePhysics>(world)));
    world.SetPhysics(&scene);
    return scene;
}

ScenePhysics* ScenePhysics::Find(const World& world) {
    // Every ray cast asks: the world's installed physics first, one comparison of types
    // (this class is final) instead of a walk through its services.
    PhysicsSystem* installed = world.Physics();
    if (installed && typeid(*installed) == typeid(ScenePhysics)) return static_cast<ScenePhysics*>(installed);
    // Reached when no physics, or one of another type, is installed; the scene may still be among
    // the services.
    return world.FindService<ScenePhysics>();
}

bool ScenePhysics::InterpolatedPose(const GameObject& object, float alpha, glm::vec3& position,
                                    glm::quat& rotation) const {
    const Rigidbody* body = object.GetComponent<Rigidbody>();
    if (!body || body->isKinematic || !body->IsActiveAndEnabled()) return false;
    // Alpha 1 gives the pose after the last step. If the object stands more than 1e-4 away from
    // it, something else has moved the object since, and a blend would show it in its old place.
    // False then leaves position and rotation unwritten.
    const Pose after = body->InterpolatedPose(1.0f);
    if (glm::distance(after.position, object.GetTransform().Position()) > 1e-4f) return false;
    const Pose pose = body->InterpolatedPose(alpha);
    position = pose.position;
    rotation = pose.rotation;
    return true;
}

Collider* ScenePhysics::ColliderOf(ColliderId id) const {
    if (id.index >= owners_.size()) return nullptr;
    Collider* c = owners_[id.index];
    // The slot alone does not settle it: the collider found there must carry exactly the id asked
    // for, so the id of a collider that was since destroyed or made anew finds nothing.
    return c && c->link_.id == id ? c : nullptr;
}

// Registration.

void ScenePhysics::Add(Collider& collider) {
    Collider::Link& l = collider.link_;
    l.scene = this;
    l.index = colliders_.size();
    // The serial stays the same while the collider is registered, unlike index, which SwapRemove
    // rewrites, and unlike the engine id, which changes with every Build. That is why contacts are
    // sorted by it.
    l.serial = nextSerial_++;
    colliders_.push_back(&collider);
    // The engine collider is made in the binding pass of Sync, which runs when this flag is set.
    bindingsDirty_ = true;
    needsSync_ = true;
}

void ScenePhysics::Remove(Collider& collider, bool endContacts) {
    Collider::Link& l = collider.link_;
    // Nothing will be left to name as the other side at the next step: the contacts end now.
    std::vector<Delivery> ends;
    // Each pair that includes this collider is dropped, and its other side is noted as the one to
    // hear of the end. With endContacts false the pairs go without a callback.
    std::erase_if(touching_, [&](const Touch& t) {
        if (t.a != &collider && t.b != &collider) return false;
        const ContactKind kind = t.trigger ? ContactKind::TriggerExit : ContactKind::CollisionEnd;
        if (endContacts) ends.push_back({t.a == &collider ? t.b : t.a, &collider, kind});
        return true;
    });
    if (l.id) {
        physics_.DestroyCollider(l.id);
        owners_[l.id.index] = nullptr;
    }
    SwapRemove(colliders_, collider);
    l.scene = nullptr;
    l.id = {};
    l.body = nullptr;
    // The callbacks run last, from a local list, when the collider is already out of every list
    // here: game code may come back into this class and change touching_ while they run.
    for (const Delivery& end : ends) {
        if (!end.a->IsDestroyed()) DeliverSide(*end.a, *end.b, end.kind);
    }
}

void ScenePhysics::Add(Rigidbody& body) {
    body.link_.scene = this;
    body.link_.index = bodies_.size();
    bodies_.push_back(&body);
    needsSync_ = true;
}

void ScenePhysics::Remove(Rigidbody& body) {
    Rigidbody::Link& l = body.link_;
    // The physics world leaves the body's colliders where it stood, as static ones.
    for (Collider* c : colliders_) {
        // If no other body claims the collider, the next sync finds null on both sides and does
        // not rebuild it. Clearing placed makes SyncCollider send a fresh world pose and scale
        // instead.
        if (c->link_.body != &body) continue;
        c->link_.body = nullptr;
        c->link_.placed = false;
    }
    for (HingeJoint* j : joints_) {
        if (j->link_.body != &body) continue;
        j->link_.body = nullptr;
        j->link_.id = {};  // the physics world drops the body's joints with it
    }
    if (l.id) physics_.DestroyBody(l.id);
    SwapRemove(bodies_, body);
    l.scene = nullptr;
    l.id = {};
    // A body further up the hierarchy may now own these colliders, so the next sync looks the
    // owners up again.
    bindingsDirty_ = true;
    needsSync_ = true;
}

void ScenePhysics::Add(HingeJoint& joint) {
    joint.link_.scene = this;
    joint.link_.index = joints_.size();
    joints_.push_back(&joint);
    needsSync_ = true;
}

void ScenePhysics::Remove(HingeJoint& joint) {
    HingeJoint::Link& l = joint.link_;
    if (l.id) physics_.DestroyJoint(l.id);
    SwapRemove(joints_, joint);
    l.scene = nullptr;
    l.id = {};
    l.body = nullptr;
}

BodyId ScenePhysics::Prepare(Rigidbody& body) {
    // A body made since the last sync has no id yet, and the sync gives it one.
    if (!body.link_.id || Stale()) Sync();
    // Settings go over even when no sync was needed. If game code writes mass and then calls
    // AddForce, the engine has the new mass before the velocity changes.
    if (body.link_.id) ApplyBodySettings(body);
    return body.link_.id;
}

// Keeping the physics world in step with the scene.

void ScenePhysics::Sync() {
    needsSync_ = false;
    syncedFrame_ = world_.Time().frameCount;
    syncedFixedTime_ = world_.Time().fixedTime;
    // Placement revisions hold only along an unchanged chain of ancestors.
    replaceAll_ = world_.HierarchyRevision() != hierarchyRevision_;
    if (replaceAll_) {
        hierarchyRevision_ = world_.HierarchyRevision();
        // A new parent can also mean a new owning body.
        bindingsDirty_ = true;
    }
    // Bodies come first, because FindBody accepts only bodies that have an id and SyncBody may set
    // bindingsDirty_. Colliders are then bound and built before they are updated. Joints come
    // last, as they also need the body's id.
    for (Rigidbody* b : bodies_) SyncBody(*b);
    if (bindingsDirty_) {
        bindingsDirty_ = false;
        for (Collider* c : colliders_) {
            Rigidbody* body = FindBody(*c);
            // Another owner means a new engine collider with a new id; the component and its
            // serial stay the same.
            if (!c->link_.id || body != c->link_.body) Build(*c, body);
        }
    }
    for (Collider* c : colliders_) SyncCollider(*c);
    for (HingeJoint* j : joints_) SyncJoint(*j);
}

void ScenePhysics::SyncBody(Rigidbody& body) {
    Rigidbody::Link& l = body.link_;
    // Enabled() is asked here rather than IsActiveAndEnabled(): switching the component off
    // releases its colliders to the next body up, or makes them static, and the binding pass must
    // then run again.
    const bool binds = body.Enabled() && !body.IsDestroyed();
    if (binds != l.binds) {
        l.binds = binds;
        bindingsDirty_ = true;
    }
    const bool enabled = body.IsActiveAndEnabled();
    const Transform& t = body.GetTransform();
    // The first sync makes the body with its settings in one go. The link keeps the raw fields
    // while the engine gets the checked ones.
    if (!l.id) {
        BodyDesc d;
        d.pose = {t.Position(), t.Rotation()};
        l.mass = body.mass;
        l.drag = body.drag;
        l.useGravity = body.useGravity;
        l.kinematic = body.isKinematic;
        l.constraints = body.constraints;
        d.mass = CheckedMass(body);
        d.drag = CheckedDrag(body);
        d.useGravity = body.useGravity;
        d.kinematic = body.isKinematic;
        d.freezeRotation = FreezeRotation(body.constraints);
        d.freezePositionY = body.constraints.freezePositionY;
        d.enabled = enabled;
        l.id = physics_.CreateBody(d);
        l.enabled = enabled;
        l.pose = d.pose;
        l.placement = t.PlacementRevision();
        // Hands over what SetVelocity and AddForce gathered before the body existed, then clears
        // it so that it is applied once.
        if (l.pendingVelocity != glm::vec3(0.0f)) physics_.SetVelocity(l.id, l.pendingVelocity);
        l.pendingVelocity = glm::vec3(0.0f);
        return;
    }
    ApplyBodySettings(body);
    if (enabled != l.enabled) {
        physics_.SetBodyEnabled(l.id, enabled);
        l.enabled = enabled;
    }
    // Returns before the placement is noted, so a move made while the body is disabled still shows
    // as a difference once it is enabled again, and is sent then.
    if (!enabled) return;
    const uint64_t placement = t.PlacementRevision();
    // The revision is the cheap test. Even when it has changed, the pose is compared below, so
    // that the body is teleported only if it really stands elsewhere.
    if (placement == l.placement && !replaceAll_) return;
    l.placement = placement;
    const Pose now{t.Position(), t.Rotation()};
    if (!Same(now, l.pose)) {
        physics_.SetPose(l.id, now);
        l.pose = now;
    }
}

void ScenePhysics::ApplyBodySettings(Rigidbody& body) {
    Rigidbody::Link& l = body.link_;
    // Raw values are compared and stored, not the checked ones. A mass of -1 is stored as -1 while
    // the engine gets 1; at the next sync -1 equals -1, and the error is not logged again.
    if (body.mass != l.mass) {
        l.mass = body.mass;
        physics_.SetMass(l.id, CheckedMass(body));
    }
    if (body.drag != l.drag) {
        l.drag = body.drag;
        physics_.SetDrag(l.id, CheckedDrag(body));
    }
    if (body.useGravity != l.useGravity) {
        l.useGravity = body.useGravity;
        physics_.SetUseGravity(l.id, body.useGravity);
    }
    if (body.isKinematic != l.kinematic) {
        l.kinematic = body.isKinematic;
        physics_.SetKinematic(l.id, body.isKinematic);
    }
    if (!(body.constraints == l.constraints)) {
        // Rotation and height are sent separately, so changing one does not set the other again.
        if (FreezeRotation(body.constraints) != FreezeRotation(l.constraints))
            physics_.SetFreezeRotation(l.id, FreezeRotation(body.constraints));
        if (body.constraints.freezePositionY != l.constraints.freezePositionY)
            physics_.SetFreezePositionY(l.id, body.constraints.freezePositionY);
        l.constraints = body.constraints;
    }
}

Rigidbody* ScenePhysics::FindBody(const Collider& collider) const {
    // Searches the collider's own object first, then each parent, so the nearest body wins. A body
    // that is switched off, belongs to another scene or has no id yet is passed over and the
    // search goes on upward.
    for (const GameObject* o = &collider.GetGameObject(); o; o = o->Parent()) {
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            auto* b = ComponentCast<Rigidbody>(o->ComponentAt(i));
            if (b && b->link_.scene == this && b->link_.binds && b->link_.id) return b;
        }
    }
    return nullptr;
}

void ScenePhysics::Place(const Collider& collider, const Rigidbody* body, Pose& pose, glm::vec3& scale) {
    const Transform& t = collider.GetTransform();
    const glm::vec3 lossy = t.LossyScale();
    const Collider::ShapeSize sized = collider.ScaledShape(lossy);
    scale = sized.scale;
    glm::vec3 position(0.0f);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    const GameObject* owner = &collider.GetGameObject();
    // A static collider gets its world pose. With a body on the same object the identity set above
    // stays, since the two frames coincide.
    if (!body) {
        position = t.Position();
        rotation = t.Rotation();
    } else if (&body->GetGameObject() != owner) {
        // Walk the local placements up to the body's object rather than dividing world
        // poses: the result stays exactly the same while the body moves.
        const GameObject* o = owner;
        // The walk stops below the body's object, whose own scale is applied afterwards. A child
        // at local (1, 0, 0) under a body scaled by 2 comes out at (2, 0, 0) in the body's frame.
        for (; o && o != &body->GetGameObject(); o = o->Parent()) {
            const Transform& local = o->GetTransform();
            position = local.LocalPosition() + local.LocalRotation() * (local.LocalScale() * position);
            rotation = local.LocalRotation() * rotation;
        }
        if (o) {
            position *= body->GetTransform().LossyScale();
        } else {
            const Transform& b = body->GetTransform();
            // The walk ran out of parents without meeting the body's object, so the relative pose
            // is worked out from the two world poses.
            const glm::quat inverse = glm::inverse(b.Rotation());
            position = inverse * (t.Position() - b.Position());
            rotation = inverse * t.Rotation();
        }
    }
    // The center is scaled along the collider's own axes before it is turned. With a center of (0,
    // 1, 0), a world scale of 2 and no rotation, the shape sits 2 units above the object.
    pose.position = position + rotation * (collider.center * lossy);
    // The shape's own turn is applied first, inside the object's rotation. It does not affect the
    // offset of the center.
    pose.rotation = glm::normalize(rotation * sized.turn);
}

void ScenePhysics::Build(Collider& collider, Rigidbody* body) {
    Collider::Link& l = collider.link_;
    // On a rebuild the old engine collider goes first and its slot is emptied, so that its id no
    // longer leads here.
    if (l.id) {
        physics_.DestroyCollider(l.id);
        owners_[l.id.index] = nullptr;
    }
    Pose pose;
    glm::vec3 scale;
    Place(collider, body, pose, scale);
    ColliderDesc d;
    // Only the kind of shape is taken from this call; its scale comes from Place.
    d.shape = collider.ScaledShape(glm::vec3(1.0f)).shape;
    d.size = glm::vec3(1.0f);  // unit shapes: the sizes travel in the scale
    d.radius = 1.0f;
    d.height = 1.0f;
    d.scale = scale;
    d.pose = pose;
    d.body = body ? body->link_.id : BodyId{};
    d.enabled = collider.IsActiveAndEnabled();
    d.trigger = collider.isTrigger;
    l.friction = collider.dynamicFriction;
    l.bounciness = collider.bounciness;
    d.friction = CheckedFriction(collider);
    d.bounciness = CheckedBounciness(collider);
    d.user = l.serial;
    l.id = physics_.CreateCollider(d);
    // owners_ is indexed by the id's slot and grows to fit; slots in between stay null, which
    // ColliderOf treats as no collider.
    if (owners_.size() <= l.id.index) owners_.resize(l.id.index + 1, nullptr);
    owners_[l.id.index] = &collider;
    l.body = body;
    l.placed = true;
    l.pose = pose;
    l.scale = scale;
    NotePlacement(collider);
    l.enabled = d.enabled;
    l.trigger = d.trigger;
    const std::string problem = collider.ShapeProblem();
    if (!problem.empty() && !l.shapeReported) Log::Error(Owner(collider) + ": " + problem);
    // Reset once the fields are sound, so a shape that goes bad again is reported again.
    l.shapeReported = !problem.empty();
}

void ScenePhysics::NotePlacement(Collider& collider) {
    Collider::Link& l = collider.link_;
    // Records what Place worked from. It must be called after each Place whose result is kept, or
    // SyncCollider would compare against old inputs.
    l.placement = collider.GetTransform().PlacementRevision();
    l.center = collider.center;
    l.shapeFields = collider.ShapeFields();
}

void ScenePhysics::ApplyMaterial(Collider& collider) {
    Collider::Link& l = collider.link_;
    l.friction = collider.dynamicFriction;
    l.bounciness = collider.bounciness;
    physics_.SetColliderMaterial(l.id, CheckedFriction(collider), CheckedBounciness(collider));
}

void ScenePhysics::SyncCollider(Collider& collider) {
    Collider::Link& l = collider.link_;
    // The collider has an id here: Add sets bindingsDirty_, and the binding pass in Sync builds
    // whatever lacks one.
    if (collider.isTrigger != l.trigger) {
        l.trigger = collider.isTrigger;
        physics_.SetTrigger(l.id, l.trigger);
    }
    if (collider.dynamicFriction != l.friction || collider.bounciness != l.bounciness) ApplyMaterial(collider);
    const bool enabled = collider.IsActiveAndEnabled();
    if (enabled != l.enabled) {
        l.enabled = enabled;
        physics_.SetColliderEnabled(l.id, enabled);
    }
    // As with bodies, a disabled collider keeps its old notes, and moves made meanwhile are caught
    // up when it is enabled.
    if (!enabled) return;
    // Most colliders stand still: their pose is worked out again only when their object,
    // an ancestor (and so the body, always the object's or an ancestor's) or their shape
    // fields changed since.
    // Fields compared by their bits: a bad one (read as the default's) stays the same too.
    const glm::vec4 fields = collider.ShapeFields();
    if (l.placed && !replaceAll_ && l.placement == collider.GetTransform().PlacementRevision() &&
        l.center == collider.center && std::memcmp(&fields, &l.shapeFields, sizeof fields) == 0)
        return;
    Pose pose;
    glm::vec3 scale;
    Place(collider, l.body, pose, scale);
    NotePlacement(collider);
    // A collider marked as not placed gets both scale and pose, even if they equal the stored
    // ones, because those belonged to the frame of its former body.
    if (!l.placed || scale != l.scale) {
        l.scale = scale;
        physics_.SetColliderScale(l.id, scale);
        const std::string problem = collider.ShapeProblem();
        if (!problem.empty() && !l.shapeReported) Log::Error(Owner(collider) + ": " + problem);
        l.shapeReported = !problem.empty();
    }
    if (!l.placed || !Same(pose, l.pose)) {
        l.pose = pose;
        physics_.SetColliderPose(l.id, pose);
    }
    l.placed = true;
}

void ScenePhysics::SyncJoint(HingeJoint& joint) {
    HingeJoint::Link& l = joint.link_;
    const Rigidbody* body = nullptr;
    const GameObject& object = joint.GetGameObject();
    // Unlike a collider, a joint looks for its body on its own object only, not among the parents.
    for (size_t i = 0; i < object.ComponentCount() && !body; ++i) {
        auto* b = ComponentCast<Rigidbody>(object.ComponentAt(i));
        if (b && b->link_.scene == this && b->link_.binds && b->link_.id) body = b;
    }
    const bool active = joint.IsActiveAndEnabled();
    if (active && !body && !l.reported) {
        Log::Error(Owner(joint) + ": needs a Rigidbody on its own object; the door does not turn");
        l.reported = true;
    }
    // Finding a body rearms the message, so losing it later is reported once more.
    if (body) l.reported = false;
    const bool changed = joint.anchor != l.anchor || joint.axis != l.axis || !(joint.limits == l.limits) ||
                         joint.spring != l.spring || joint.damper != l.damper;
    // The hinge is never edited in place: a changed field, another body or a new id for the same
    // body drops it, and a new one is made below. Its angle 0 is then the door's pose at that
    // moment.
    if (l.id && (!active || changed || body != l.body || body->link_.id != l.bodyId)) {
        physics_.DestroyJoint(l.id);
        l.id = {};
    }
    // Either the hinge still holds, or there is nothing to make one for.
    if (l.id || !active || !body) return;
    const Transform& t = joint.GetTransform();
    HingeDesc d;
    d.body = body->link_.id;
    // Anchor and axis go to the engine in world space. The axis is only rotated, so the object's
    // scale does not bend it.
    d.anchor = t.TransformPoint(joint.anchor);
    d.axis = t.Rotation() * joint.axis;
    d.minAngle = joint.limits.min;
    d.maxAngle = joint.limits.max;
    // The defaults, spring 2 and damper 0.5, give a rate of 4 per second. With limits of -90 and
    // 90 the torque is 2 * 1.571, about 3.14. A spring of 0 gives no torque, whatever the rate.
    d.returnRate = joint.damper > 0.0f ? joint.spring / joint.damper : kUndampedReturnRate;
    d.maxTorque = joint.spring * glm::radians(std::max(std::abs(joint.limits.min), std::abs(joint.limits.max)));
    l.id = physics_.CreateHinge(d);
    l.body = body;
    l.bodyId = body->link_.id;
    l.anchor = joint.anchor;
    l.axis = joint.axis;
    l.limits = joint.limits;
    l.spring = joint.spring;
    l.damper = joint.damper;
}

void ScenePhysics::Simulate(float fixedDeltaTime) {
    // Must come before the step, so that moves and field changes made by game code since the last
    // sync take part in it.
    Sync();
    physics_.Step(fixedDeltaTime);
    for (Rigidbody* b : bodies_) {
        Rigidbody::Link& l = b->link_;
        // A kinematic body follows its transform, so nothing is written back for it; a disabled
        // one is left where it stands.
        if (!l.id || !l.enabled || l.kinematic) continue;
        const Pose stepped = physics_.GetPose(l.id);
        // At rest: the object still stands where the sync before the step found it.
        if (Same(stepped, physics_.GetPreviousPose(l.id))) continue;
        Transform& t = b->GetTransform();
        t.SetPosition(stepped.position);
        t.SetRotation(stepped.rotation);
        // What the transform reads back, so that only a move by game code counts as one.
        l.pose = {t.Position(), t.Rotation()};
        // Without this the next sync would take the write above for a move by game code and look
        // at the pose again.
        l.placement = t.PlacementRevision();
    }
}

// Contacts.

void ScenePhysics::TrackEvents() {
    auto before = [](const TouchingIds& x, const TouchingIds& y) {
        return IdsBefore(x.a, x.b, x.trigger, y.a, y.b, y.trigger);
    };
    for (const ContactEvent& e : physics_.Contacts()) {
        const bool trigger = e.kind == ContactKind::TriggerEnter || e.kind == ContactKind::TriggerExit;
        const bool begins = e.kind == ContactKind::TriggerEnter || e.kind == ContactKind::CollisionBegin;
        const TouchingIds key{e.a, e.b, trigger};
        // touchingIds_ is kept sorted by the same order, so the search finds either the entry or
        // the place where it belongs.
        auto at = std::lower_bound(touchingIds_.begin(), touchingIds_.end(), key, before);
        const bool present = at != touchingIds_.end() && !before(key, *at);
        // A beginning for a pair already listed, or an end for one that is not, changes nothing.
        if (begins && !present) touchingIds_.insert(at, key);
        if (!begins && present) touchingIds_.erase(at);
    }
}

void ScenePhysics::DispatchContacts() {
    // Brings the id pairs up to date first; the rest of the method compares components, not ids.
    TrackEvents();
    // The pairs of components touching now; a collider made anew (it moved to another
    // body) is still the same component, so its contacts carry on.
    found_.clear();
    for (const TouchingIds& p : touchingIds_) {
        Collider* a = ColliderOf(p.a);
        Collider* b = ColliderOf(p.b);
        // An id whose collider was removed or made anew no longer resolves, so its pair is left
        // out.
        if (!a || !b) continue;
        Touch t{a->link_.serial, b->link_.serial, p.trigger, a, b};
        // The lower serial goes first, so the pair is the same whichever way round the engine
        // names it: 5 with 2 and 2 with 5 both become 2, 5.
        if (t.serialB < t.serialA) {
            std::swap(t.serialA, t.serialB);
            std::swap(t.a, t.b);
        }
        found_.push_back(t);
    }
    // Negating trigger puts a pair's trigger contact before its solid one.
    auto key = [](const Touch& t) { return std::make_tuple(t.serialA, t.serialB, !t.trigger); };
    auto before = [&](const Touch& x, const Touch& y) { return key(x) < key(y); };
    // The merge below needs both lists sorted by this key and free of repeats. touching_ has that
    // form already, being an earlier found_ with at most some entries erased.
    std::sort(found_.begin(), found_.end(), before);
    found_.erase(
        std::unique(found_.begin(), found_.end(), [&](const Touch& x, const Touch& y) { return key(x) == key(y); }),
        found_.end());

    // Ends first, then beginnings, each in pair order: a collider that leaves one volume
    // and enters another in the same step hears of the leaving first.
    deliveries_.clear();
    // Each pass walks the old and the new list side by side. With old pairs 1-2 and 1-3 and new
    // pairs 1-3 and 2-3, the first pass notes the end of 1-2 and the second the beginning of 2-3.
    for (bool beginnings : {false, true}) {
        size_t i = 0;
        size_t j = 0;
        while (i < touching_.size() || j < found_.size()) {
            if (j == found_.size() || (i < touching_.size() && before(touching_[i], found_[j]))) {
                const Touch& t = touching_[i++];
                if (!beginnings)
                    deliveries_.push_back({t.a, t.b, t.trigger ? ContactKind::TriggerExit : ContactKind::CollisionEnd});
            } else if (i == touching_.size() || before(found_[j], touching_[i])) {
                const Touch& t = found_[j++];
                if (beginnings)
                    deliveries_.push_back(
                        {t.a, t.b, t.trigger ? ContactKind::TriggerEnter : ContactKind::CollisionBegin});
            } else {
                // The pair is in both lists: the contact goes on and nobody is told.
                ++i;
                ++j;
            }
        }
    }
    // Swapped before the callbacks run, so a collider removed from within one is taken out of the
    // current pairs, not the old ones.
    touching_.swap(found_);
    // Callbacks may add, disable or mark things for destruction; none of that reaches
    // these lists before the next step, and nothing is freed before the frame ends.
    // The side of a collider being destroyed hears nothing more, as if it were gone already.
    for (size_t k = 0; k < deliveries_.size(); ++k) {
        // IsDestroyed is asked anew for each side, because an earlier callback may have destroyed
        // either collider.
        const Delivery d = deliveries_[k];
        if (!d.a->IsDestroyed()) DeliverSide(*d.a, *d.b, d.kind);
        if (!d.b->IsDestroyed()) DeliverSide(*d.b, *d.a, d.kind);
    }
}

void ScenePhysics::DeliverSide(Collider& self, Collider& other, ContactKind kind) {
    GameObject& object = self.GetGameObject();
    DeliverTo(object, other, kind);
    // A collider on a child object is also heard by its body's object. When both are the same
    // object it is told once.
    if (Rigidbody* body = self.link_.body; body && &body->GetGameObject() != &object)
        DeliverTo(body->GetGameObject(), other, kind);
}

void ScenePhysics::DeliverTo(GameObject& object, Collider& other, ContactKind kind) {
    // Components a callback adds hear from the next contact on.
    const size_t count = object.ComponentCount();
    // With 3 components at the start, one added during a callback sits at index 3 and is not
    // visited. The second test guards against the list getting shorter.
    for (size_t i = 0; i < count && i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        if (!c.IsActiveAndEnabled()) continue;
        switch (kind) {
            case ContactKind::TriggerEnter: c.OnTriggerEnter(other); break;
            case ContactKind::TriggerExit: c.OnTriggerExit(other); break;
            case ContactKind::CollisionBegin: c.OnCollisionEnter(other); break;
            case ContactKind::CollisionEnd: c.OnCollisionExit(other); break;
        }
    }
}

// Ray casts.

bool ScenePhysics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                           FunctionRef<bool(const Collider&)> meetsTrigger) {
    // The engine knows colliders by id, so the test is wrapped to look up the component first; an
    // id without one does not count as met.
    auto meets = [this, meetsTrigger](ColliderId id, uint64_t) {
        const Collider* c = ColliderOf(id);
        return c && meetsTrigger(*c);
    };
    return Raycast(origin, direction, maxDistance, hit, TriggerQuery(meets));
}

void ScenePhysics::SyncForQuery() {
    const TimeState& time = world_.Time();
    // Queries within the same frame and fixed time share one sync unless something was marked as
    // changed. A transform moved between two such casts does not bring on a new sync by itself.
    if (Stale() || syncedFrame_ != time.frameCount || syncedFixedTime_ != time.fixedTime) Sync();
}

bool ScenePhysics::AnyWithinReach(glm::vec3 origin, float reach, FunctionRef<bool(const Collider&)> test) {
    SyncForQuery();
    // The sync above matters here as well: the engine gathers colliders from the poses it was last
    // given.
    return physics_.AnyWithinReach(origin, reach, [this, test](ColliderId id, uint64_t) {
        const Collider* c = ColliderOf(id);
        return c && test(*c);
    });
}

bool ScenePhysics::Take(const RayHit& found, RaycastHit& hit) const {
    Collider* c = ColliderOf(found.collider);
    // Marked for destruction since the sync: no longer there for game code.
    if (!c || !c->IsActiveAndEnabled()) return false;
    hit.point = found.point;
    hit.normal = found.normal;
    hit.distance = found.distance;
    hit.collider = c;
    hit.gameObject = &c->GetGameObject();
    hit.rigidbody = c->link_.body;
    return true;
}

bool ScenePhysics::Nearest(const RayHit& nearest, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                           const TriggerQuery& triggers, RaycastHit& hit) {
    // Usually the first hit stands, and one cast is enough.
    if (Take(nearest, hit)) return true;
    // The nearest collider has been disabled or destroyed since the sync, so the ray is cast again
    // for what else it meets, and the first hit that Take accepts is used. At most kRayHits of
    // them are looked at.
    const size_t count = physics_.RayCastAll(origin, direction, maxDistance, rayHits_, triggers);
    for (size_t i = 0; i < count; ++i) {
        if (Take(rayHits_[i], hit)) return true;
    }
    return false;
}

bool ScenePhysics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                           const TriggerQuery& triggers) {
    SyncForQuery();
    const std::optional<RayHit> nearest = physics_.RayCast(origin, direction, maxDistance, triggers);
    // No hit from the engine ends it here, with the caller's struct unwritten.
    return nearest && Nearest(*nearest, origin, direction, maxDistance, triggers, hit);
}

bool ScenePhysics::RaycastFan(glm::vec3 origin, std::span<const glm::vec3> directions, float maxDistance,
                              FunctionRef<bool(const Collider&)> meetsTrigger, FunctionRef<bool(const Collider&)> worth,
                              FunctionRef<bool(size_t, const RaycastHit&)> seen) {
    SyncForQuery();
    auto meets = [this, meetsTrigger](ColliderId id, uint64_t) {
        const Collider* c = ColliderOf(id);
        return c && meetsTrigger(*c);
    };
    auto worthIt = [this, worth](ColliderId id, uint64_t) {
        const Collider* c = ColliderOf(id);
        return c && worth(*c);
    };
    // One query object serves the whole fan, including the second casts that Nearest may make.
    const TriggerQuery triggers(meets);
    RaycastHit hit;
    return physics_.RayFan(
        origin, directions, maxDistance,
        [&](size_t k, const RayHit& nearest) {
            // Returning false moves on to the next ray, so one whose hits are all refused counts
            // as having met nothing and `seen` is not called for it.
            if (!Nearest(nearest, origin, directions[k], maxDistance, triggers, hit)) return false;
            // Returning true ends the fan, and the remaining rays are not cast.
            if (seen(k, hit)) return true;
            // As if each ray were cast alone: the next sees what `seen` changed.
            SyncForQuery();
            return false;
        },
        triggers, worthIt);
}

}  // namespace herd
