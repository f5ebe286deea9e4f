#pragma once
// The states of the chase, shared by its manager, the runner and the pursuer: start
// until the manager's start step, then the chase (game), frozen at the tutorial point
// (tutorial), and one of the two endings, which are final.
#include <cstdint>

#include "platform/core/component_registry.h"

namespace herd {

enum class RunGameState : int32_t { start = 0, game = 1, tutorial = 2, gameClear = 3, gameOver = 4 };
HERD_ENUM(RunGameState, {{"start", 0}, {"game", 1}, {"tutorial", 2}, {"gameClear", 3}, {"gameOver", 4}});

}  // namespace herd
