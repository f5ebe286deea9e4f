/*
 * Eases a focus point toward a goal near the target and sets the object back from it along the
 * view direction. The focus and whether it has been set yet are the state carried between frames.
 * Without a target nothing moves, and the first update with one snaps.
 */
#include "platform/render/camera_follow.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace herd {

glm::vec3 CameraFollow::Goal() const {
    glm::vec3 p = target->GetTransform().Position();
    p.x *= followSideways;
    return p + focusOffset;
}

void CameraFollow::Place() {
    const glm::quat rotation = EulerToQuat({pitch, yaw, 0.0f});
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    GetTransform().SetPositionAndRotation(focus_ - forward * distance, rotation);
}

void CameraFollow::SnapToTarget() {
    if (!target) return;
    focus_ = Goal();
    hasFocus_ = true;
    Place();
}

void CameraFollow::Update() {
    if (!target) return;
    if (!hasFocus_) {
        SnapToTarget();
        return;
    }
    const float dt = GetWorld().Time().deltaTime;
    // Exponential easing, so the lag does not depend on the frame rate: after `damping` seconds,
    // in one step or many, about 63% of the gap to a still goal is closed.
    const float k = damping > 0.0f ? 1.0f - std::exp(-dt / damping) : 1.0f;
    focus_ += (Goal() - focus_) * k;
    Place();
}

HERD_COMPONENT(CameraFollow) {
    r.Field("target", &CameraFollow::target);
    r.Field("pitch", &CameraFollow::pitch);
    r.Field("yaw", &CameraFollow::yaw);
    r.Field("distance", &CameraFollow::distance);
    r.Field("focusOffset", &CameraFollow::focusOffset);
    r.Field("damping", &CameraFollow::damping);
    r.Field("followSideways", &CameraFollow::followSideways);
}

}  // namespace herd
