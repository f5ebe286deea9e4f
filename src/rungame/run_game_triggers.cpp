/*
 * Filters each contact through RunGamePlayer::FromContact, passes the event on to the manager or
 * the runner, then destroys the trigger's object. Other colliders leave the trigger in place for
 * the runner.
 */
#include "rungame/run_game_triggers.h"

#include "platform/core/world.h"
#include "rungame/run_game_manager.h"
#include "rungame/run_game_player.h"

namespace herd {

HERD_COMPONENT(RunGameTutorial) {}
HERD_COMPONENT(RunGameClear) {}
HERD_COMPONENT(RunGameGoal) {}

void RunGameTutorial::OnTriggerEnter(Collider& other) {
    if (!RunGamePlayer::FromContact(other)) return;
    if (RunGameManager* manager = GetWorld().FindObjectOfType<RunGameManager>()) manager->TutorialGame();
    // This runs even when no manager was found, so the trigger is used up either way.
    GetWorld().Destroy(GetGameObject());
}

void RunGameClear::OnTriggerEnter(Collider& other) {
    RunGamePlayer* runner = RunGamePlayer::FromContact(other);
    if (!runner) return;
    runner->TargetLeave();
    GetWorld().Destroy(GetGameObject());
}

void RunGameGoal::OnTriggerEnter(Collider& other) {
    RunGamePlayer* runner = RunGamePlayer::FromContact(other);
    if (!runner) return;
    runner->bGoal = true;
    GetWorld().Destroy(GetGameObject());
}

}  // namespace herd
