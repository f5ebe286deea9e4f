/*
 * Supplies frame time and a timed rotation built on it. TurnOver measures progress from its
 * starting rotation, so each blend is absolute and errors don't build up across frames.
 */
#include "rungame/run_game_motion.h"

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace herd {

float FrameTime(const Component& owner) { return owner.GetWorld().Time().deltaTime; }

Routine TurnOver(const Component& owner, Transform& trans, glm::quat finishRot, float duration) {
    float time = 0.0f;
    const glm::quat from = trans.Rotation();
    while (time < duration) {
        trans.SetRotation(Nlerp(from, finishRot, time / duration));
        co_await NextFrame();
        time += FrameTime(owner);
    }
    // The loop stops before a full blend, so this sets the exact end; with a duration of zero it
    // is the whole turn.
    trans.SetRotation(finishRot);
}

}  // namespace herd
