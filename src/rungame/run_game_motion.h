#pragma once
// Small pieces of motion that the runner, the pursuer and the camera share.
#include <glm/gtc/quaternion.hpp>

#include "platform/core/routine.h"

namespace herd {

class Component;
class Transform;

// The scaled frame time of the owner's world.
float FrameTime(const Component& owner);

// Turns `trans` from where it faces now to `finishRot` over `duration` seconds of game
// time, one blend step per frame, and ends exactly there. Started by `owner`.
Routine TurnOver(const Component& owner, Transform& trans, glm::quat finishRot, float duration);

}  // namespace herd
