/*
 * Copies a scene reference into the runner once, at start. The runner's GoalMove reads it after a
 * win; without a runner only a warning is logged, and nothing retries later.
 */
#include "rungame/run_game_obstacles_data.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "rungame/run_game_player.h"

namespace herd {

HERD_COMPONENT(RunGameObstaclesData) { r.Field("goalPos", &RunGameObstaclesData::goalPos); }

void RunGameObstaclesData::Start() {
    RunGamePlayer* runner = GetWorld().FindObjectOfType<RunGamePlayer>();
    if (!runner) {
        Log::Warning("RunGameObstaclesData on \"" + GetGameObject().Name() +
                     "\": the scene has no RunGamePlayer to give its goal");
        return;
    }
    runner->goalPosition = goalPos;
}

}  // namespace herd
