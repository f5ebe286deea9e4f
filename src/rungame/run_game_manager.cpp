/*
 * Runs the chase as a state machine in which mode decides what frames and drags may do. Start
 * subscribes to the touches and goes straight into the chase; Update then tests for a loss or a
 * win, and each transition sets mode before passing the call on to the runner, the pursuer and,
 * except around the tutorial, the camera. TutorialGame suspends those tests until OnTouchMove sees
 * a long enough drag and calls RestartGame. An empty reference just skips its own step.
 */
#include "rungame/run_game_manager.h"

#include <algorithm>

#include "foundation/stored_values.h"
#include "platform/core/log.h"
#include "platform/core/observable.h"
#include "platform/core/world.h"
#include "platform/render/particle_effect.h"
#include "rungame/run_game_camera.h"
#include "rungame/run_game_player.h"
#include "rungame/run_game_target.h"
#include "ui/drag_handler.h"

namespace herd {

HERD_COMPONENT(RunGameManager) {
    r.Field("dragHandler", &RunGameManager::dragHandler);
    r.Field("player", &RunGameManager::player);
    r.Field("enemy", &RunGameManager::enemy);
    r.Field("GameCamera", &RunGameManager::GameCamera);
    r.Field("bTutorialOn", &RunGameManager::bTutorialOn);
    r.Field("_tutorialHint", &RunGameManager::_tutorialHint);
    r.Field("_failerCanvas", &RunGameManager::_failerCanvas);
    r.Field("_clearCanvas", &RunGameManager::_clearCanvas);
    r.Field("_confetti", &RunGameManager::_confetti);
}

namespace {
// The run is lost above this value, not at it: a targetDistance.z of -0.15 plays on, -0.05 ends
// it.
constexpr float kLossGap = -0.1f;
}  // namespace

void RunGameManager::Start() {
    mode = State::start;
    if (DragHandler* drag = dragHandler.Get()) {
        GameObject& self = GetGameObject();
        drag->OnTouchStart().Subscribe([this](const glm::vec3& p) { OnTouchStart(p); }).AddTo(self);
        drag->OnTouchMove().Subscribe([this](const glm::vec3& p) { OnTouchMove(p); }).AddTo(self);
        drag->OnTouchEnd().Subscribe([this](const glm::vec3& p) { OnTouchEnd(p); }).AddTo(self);
    } else {
        Log::Error("RunGameManager on \"" + GetGameObject().Name() +
                   "\": no dragHandler; the runner cannot be steered");
    }
    ShowTutorialHint(false);
    StartGame();
}

void RunGameManager::Update() {
    // Both endings leave State::game, so this test also keeps them from running again on the next
    // frame.
    if (mode != State::game) return;
    RunGamePlayer* runner = player.Get();
    if (!runner) return;
    if (runner->targetDistance.z > kLossGap) GameOver();
    // Both in one frame: the loss runs first and the win right after it, as written.
    if (runner->bGoal) GameClear();
}

void RunGameManager::StartGame() {
    mode = State::game;
    if (RunGamePlayer* p = player.Get()) p->StartGame();
    if (RunGameTarget* e = enemy.Get()) e->StartGame();
    if (RunGameCamera* c = GameCamera.Get()) c->StartGame();
}

void RunGameManager::TutorialGame() {
    if (!bTutorialOn) return;
    mode = State::tutorial;
    if (RunGamePlayer* p = player.Get()) p->TutorialGame();
    if (RunGameTarget* e = enemy.Get()) e->TutorialGame();
    ShowTutorialHint(true);
}

void RunGameManager::RestartGame() {
    mode = State::game;
    if (RunGamePlayer* p = player.Get()) p->RestartGame();
    if (RunGameTarget* e = enemy.Get()) e->RestartGame();
    ShowTutorialHint(false);
}

void RunGameManager::GameOver() {
    mode = State::gameOver;
    if (RunGamePlayer* p = player.Get()) p->GameOver();
    if (RunGameTarget* e = enemy.Get()) e->GameOver();
    if (RunGameCamera* c = GameCamera.Get()) c->GameOver();
    Invoke(&RunGameManager::FailerCanvasShow, 1.5f);
}

void RunGameManager::GameClear() {
    mode = State::gameClear;
    if (RunGamePlayer* p = player.Get()) p->GameClear();
    if (RunGameTarget* e = enemy.Get()) e->GameClear();
    if (RunGameCamera* c = GameCamera.Get()) c->GameClear();
    // The delay has to stay longer than the 1.5 s of the failure banner: PlayConfetti hides that
    // banner, which works only after it has come up.
    Invoke(&RunGameManager::PlayConfetti, 2.0f);
}

void RunGameManager::FailerCanvasShow() {
    if (GameObject* canvas = _failerCanvas.Get()) canvas->SetActive(true);
}

void RunGameManager::PlayConfetti() {
    // A loss in the same frame as the win put up the failure banner first; the win replaces it.
    if (GameObject* failure = _failerCanvas.Get()) failure->SetActive(false);
    if (GameObject* canvas = _clearCanvas.Get()) canvas->SetActive(true);
    if (ParticleEffect* confetti = _confetti.Get()) confetti->Play();
}

void RunGameManager::OnTouchStart(const glm::vec3& p) {
    startPos = p;
    beforePos = p;
    bSwipeStart = true;
}

void RunGameManager::OnTouchMove(const glm::vec3& p) {
    // Without a touch start, beforePos would still hold a point from an earlier drag, and the
    // runner would jump by the difference.
    if ((mode != State::game && mode != State::tutorial) || !bSwipeStart) return;
    // Measured from where the touch began, not from the last move, so a slow drag adds up: from
    // 100, a move to 105 is too short and the next to 111 is enough.
    if ((p.x < startPos.x - swipeDistance || p.x > startPos.x + swipeDistance) && bTutorialOn) {
        // The chase resumes before SwipePlayer is called below, so the drag that ends the tutorial
        // already steers the runner.
        if (mode == State::tutorial) RestartGame();
        bTutorialOn = false;
        ShowTutorialHint(false);
        stored_value_detail::WriteInt(KEY, 1);
    }
    const float width = static_cast<float>(std::max(GetWorld().GetInput().ScreenWidth(), 1));
    // Only the travel since the last move is passed on: 30 pixels on a screen 1000 wide are 30 /
    // 150 = 0.2 units. The floor of 1 on the width rules out a division by zero.
    if (RunGamePlayer* runner = player.Get()) runner->SwipePlayer((p.x - beforePos.x) / (width * kScreenPerUnit));
    beforePos = p;
}

void RunGameManager::OnTouchEnd(const glm::vec3& /*p*/) { bSwipeStart = false; }

void RunGameManager::ShowTutorialHint(bool shown) {
    if (GameObject* hint = _tutorialHint.Get()) hint->SetActive(shown);
}

}  // namespace herd
