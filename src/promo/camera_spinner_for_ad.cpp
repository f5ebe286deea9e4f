/*
 * Carries an object around a pivot in steps scaled by frame time, so the speed does not depend on
 * the frame rate; Update chooses pivot and angle, and RotateAround does the geometry.
 */
#include "promo/camera_spinner_for_ad.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace herd {

void CameraSpinnerForAd::RotateAround(Transform& object, glm::vec3 pivot, float degrees) {
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
    // The offset from the pivot is turned, then added back: at 90 degrees (0, 0, 5) becomes (5, 0,
    // 0). Multiplying the rotation from the left turns it about the world's axis, not the object's
    // own.
    object.SetPositionAndRotation(pivot + turn * (object.Position() - pivot), turn * object.Rotation());
}

void CameraSpinnerForAd::Update() {
    if (!_isSpinning) return;
    GameObject* pivot = center.Get();
    if (!pivot) {
        if (!_reportedMissingCenter) {
            Log::Error("CameraSpinnerForAd on " + GetGameObject().Name() +
                       ": center is not set; the camera stands still");
        }
        _reportedMissingCenter = true;
        return;
    }
    RotateAround(GetTransform(), pivot->GetTransform().Position(), Time::DeltaTime() * speed);
}

HERD_COMPONENT(CameraSpinnerForAd) {
    r.Field("center", &CameraSpinnerForAd::center);
    r.Field("speed", &CameraSpinnerForAd::speed);
    r.Field("_isSpinning", &CameraSpinnerForAd::_isSpinning);
}

}  // namespace herd
