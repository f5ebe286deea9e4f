/*
 * Gives game code a body's velocity, forces and drawing poses, and registers the body with its
 * world's ScenePhysics in Awake. Reads go to the engine once the body has an id. Writes first call
 * Prepare, which syncs the scene if needed and applies changed settings. Without an id a velocity
 * waits in link_.pendingVelocity until SyncBody makes the body and hands it over.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/scene_physics.h"

namespace herd {

Rigidbody::~Rigidbody() {
    if (link_.scene) link_.scene->Remove(*this);
}

void Rigidbody::Awake() { ScenePhysics::For(GetWorld()).Add(*this); }

void Rigidbody::OnEnable() {
    if (link_.scene) link_.scene->Touched();
}

void Rigidbody::OnDisable() {
    if (link_.scene) link_.scene->Touched();
}

void Rigidbody::OnDestroy() {
    if (link_.scene) link_.scene->Remove(*this);
}

glm::vec3 Rigidbody::Velocity() const {
    return link_.scene && link_.id ? link_.scene->Engine().GetVelocity(link_.id) : link_.pendingVelocity;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    // Prepare makes a missing body, so the pending value serves a Rigidbody without a scene, such
    // as one set up before Awake.
    const BodyId id = link_.scene ? link_.scene->Prepare(*this) : BodyId{};
    if (id) link_.scene->Engine().SetVelocity(id, velocity);
    else link_.pendingVelocity = velocity;
}

glm::vec3 Rigidbody::AngularVelocity() const {
    return link_.scene && link_.id ? link_.scene->Engine().GetAngularVelocity(link_.id) : glm::vec3(0.0f);
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    // A bad mass counts as 1, the fallback CheckedMass gives the engine too, so both work with the
    // same mass.
    const float m = std::isfinite(mass) && mass > 0.0f ? mass : 1.0f;
    // Forces act over one fixed step; the physics world only knows instant changes.
    const float step = link_.scene ? link_.scene->world_.Time().fixedDeltaTime : PhysicsWorld::kFixedStep;
    glm::vec3 change = force;
    // With mass 2 and a step of 0.02, a force of 10 changes the velocity by 0.1 as Force, 0.2 as
    // Acceleration, 5 as Impulse and 10 as VelocityChange.
    switch (mode) {
        case ForceMode::Force: change = force * (step / m); break;
        case ForceMode::Acceleration: change = force * step; break;
        case ForceMode::Impulse: change = force / m; break;
        case ForceMode::VelocityChange: break;
    }
    const BodyId id = link_.scene ? link_.scene->Prepare(*this) : BodyId{};
    if (id) link_.scene->Engine().AddVelocityChange(id, change);
    else link_.pendingVelocity += change;
}

Pose Rigidbody::PreviousPose() const {
    if (link_.scene && link_.id) return link_.scene->Engine().GetPreviousPose(link_.id);
    const Transform& t = GetTransform();
    return {t.Position(), t.Rotation()};
}

Pose Rigidbody::InterpolatedPose(float alpha) const {
    // Without a body this is the transform's own pose, whatever alpha is.
    if (!link_.scene || !link_.id) return PreviousPose();
    const Pose before = link_.scene->Engine().GetPreviousPose(link_.id);
    const Pose after = link_.scene->Engine().GetPose(link_.id);
    // Clamped so that the blend stays between the two poses and never runs ahead of the last step.
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    return {glm::mix(before.position, after.position, a), glm::slerp(before.rotation, after.rotation, a)};
}

// Template fields.

HERD_RECORD(RigidbodyConstraints) {
    r.Field("freezePositionY", &RigidbodyConstraints::freezePositionY)
        .Field("freezeRotationX", &RigidbodyConstraints::freezeRotationX)
        .Field("freezeRotationY", &RigidbodyConstraints::freezeRotationY)
        .Field("freezeRotationZ", &RigidbodyConstraints::freezeRotationZ);
}

HERD_COMPONENT(Rigidbody) {
    r.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints);
}

}  // namespace herd
