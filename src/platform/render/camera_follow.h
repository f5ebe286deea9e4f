#pragma once
// Moves its object (the scene camera's) after a target seen from above and behind: the
// camera looks along +z, tilted down by `pitch`, from `distance` before a focus point
// that lies `focusOffset` from the target. With the default offset ahead of the target
// the target sits in the lower middle of a portrait screen. The focus glides after the
// target with `damping` seconds of lag; it jumps to it for the first target and on
// SnapToTarget (call that after building a new stage).
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class GameObject;

class CameraFollow : public Component {
public:
    Ref<GameObject> target;
    float pitch = 55.0f;     // degrees below the horizon
    float yaw = 0.0f;        // degrees; 0 looks along +z
    float distance = 13.0f;  // from the focus point
    glm::vec3 focusOffset{0.0f, 0.0f, 2.5f};
    float damping = 0.25f;        // seconds; 0 follows rigidly
    float followSideways = 1.0f;  // share of the target's x the focus takes

    // Jumps to the target now.
    void SnapToTarget();
    // Where the camera looks: the focus point, as it stands now.
    glm::vec3 Focus() const { return focus_; }

    void Update();

private:
    glm::vec3 Goal() const;
    void Place();

    glm::vec3 focus_{0.0f};
    bool hasFocus_ = false;
};

}  // namespace herd
