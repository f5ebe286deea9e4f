#pragma once
// Circles its own object (a camera) around a point for the recording scenes: every frame
// it turns about the world's up axis through `center`'s position by frame time x `speed`
// degrees, position and facing alike, so a camera aimed at the point stays aimed at it.
// A positive speed turns the way a positive yaw does (forward toward right).
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace herd {

class CameraSpinnerForAd : public Component {
public:
    Ref<GameObject> center;
    float speed = 10.0f;  // degrees per second

    void Update();

    bool IsSpinning() const { return _isSpinning; }
    void SetSpinning(bool spinning) { _isSpinning = spinning; }

    // Turns `object` about the world's up axis through `pivot` by `degrees`.
    static void RotateAround(Transform& object, glm::vec3 pivot, float degrees);

private:
    HERD_FIELD_ACCESS(CameraSpinnerForAd);

    bool _isSpinning = true;
    bool _reportedMissingCenter = false;
};

}  // namespace herd
