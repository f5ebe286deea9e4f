/*
 * Ties a door hinge component to its world's physics. Awake registers the joint with ScenePhysics,
 * which makes, remakes and drops the engine's hinge as it syncs; enabling and disabling tell the
 * scene that something changed.
 */
#include "platform/physics/hinge_joint.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/scene_physics.h"

namespace herd {

HingeJoint::~HingeJoint() {
    // Removal in OnDestroy clears link_.scene, so this does nothing after it.
    if (link_.scene) link_.scene->Remove(*this);
}

void HingeJoint::Awake() { ScenePhysics::For(GetWorld()).Add(*this); }

void HingeJoint::OnEnable() {
    if (link_.scene) link_.scene->Touched();
}

void HingeJoint::OnDisable() {
    if (link_.scene) link_.scene->Touched();
}

void HingeJoint::OnDestroy() {
    if (link_.scene) link_.scene->Remove(*this);
}

// After Awake the joint still has no id until a sync makes the hinge.
float HingeJoint::Angle() const { return link_.scene && link_.id ? link_.scene->Engine().HingeAngle(link_.id) : 0.0f; }

// Template fields.

HERD_RECORD(JointLimits) { r.Field("min", &JointLimits::min).Field("max", &JointLimits::max); }

HERD_COMPONENT(HingeJoint) {
    r.Field("anchor", &HingeJoint::anchor)
        .Field("axis", &HingeJoint::axis)
        .Field("limits", &HingeJoint::limits)
        .Field("spring", &HingeJoint::spring)
        .Field("damper", &HingeJoint::damper);
}

}  // namespace herd
