/*
 * Measures progress along z alone, from the runner's position at Start, so sideways steering
 * doesn't count.
 */
#include "rungame/run_game_progress.h"

#include <algorithm>

#include "platform/core/transform.h"
#include "platform/ui/graphics.h"
#include "rungame/run_game_player.h"

namespace herd {

HERD_COMPONENT(RunGameProgress) {
    r.Field("_runner", &RunGameProgress::_runner);
    r.Field("_goal", &RunGameProgress::_goal);
    r.Field("_fill", &RunGameProgress::_fill);
}

void RunGameProgress::Start() {
    if (const RunGamePlayer* runner = _runner.Get()) _startZ = runner->GetTransform().Position().z;
}

void RunGameProgress::Update() {
    const RunGamePlayer* runner = _runner.Get();
    const GameObject* goal = _goal.Get();
    Image* fill = _fill.Get();
    if (!runner || !goal || !fill) return;
    const float length = goal->GetTransform().Position().z - _startZ;
    // A goal at or behind the start gives no usable length, so the bar keeps its last fill.
    if (length <= 0.0f) return;
    // Starting at z = 2 with the goal at 102, a runner at 27 fills 0.25.
    fill->SetFillAmount(std::clamp((runner->GetTransform().Position().z - _startZ) / length, 0.0f, 1.0f));
}

}  // namespace herd
