/*
 * Moves the pursuer by mode: Update eases it after the runner in game and runs it off in
 * gameClear, while CatchUp takes over after a loss. Chasing and catching up share StepToward, so
 * both have the same lag. Start already sets the game mode, so following doesn't wait for
 * StartGame.
 */
#include "rungame/run_game_target.h"

#include <algorithm>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "rungame/run_game_motion.h"
#include "rungame/run_game_player.h"

namespace herd {

HERD_COMPONENT(RunGameTarget) {
    r.Field("player", &RunGameTarget::player);
    r.Field("angryObj", &RunGameTarget::angryObj);
}

namespace {
constexpr float kFollowRate = 3.0f;
constexpr float kRunOffSpeed = 5.0f;
}  // namespace

void RunGameTarget::Start() {
    if (Animator* a = GetGameObject().GetComponentInChildren<Animator>()) anim = Ref<Animator>(*a);
    trans = &GetTransform();
    mode = State::game;
    if (Animator* a = anim.Get()) a->Play(runAnim);
}

void RunGameTarget::Update() {
    if (mode == State::game) {
        // Without a runner there is nothing to chase.
        if (const RunGamePlayer* p = player.Get()) StepToward(p->GetTransform().Position() + p->targetDistance);
    } else if (mode == State::gameClear) {
        trans->SetPosition(trans->Position() + glm::vec3(0.0f, 0.0f, kRunOffSpeed * FrameTime(*this)));
    }
}

void RunGameTarget::StartGame() {
    mode = State::game;
    if (GameObject* angry = angryObj.Get()) angry->SetActive(false);
}

void RunGameTarget::TutorialGame() {
    mode = State::tutorial;
    SetAnimSpeed(0.0f);
}

void RunGameTarget::RestartGame() {
    mode = State::game;
    SetAnimSpeed(1.0f);
}

void RunGameTarget::GameOver() {
    mode = State::gameOver;
    StartCoroutine(CatchUp());
}

void RunGameTarget::GameClear() {
    // It stands a moment, beaten, before it runs off.
    mode = State::gameOver;
    // The gameOver mode set above is one that Update ignores, so the pursuer holds its place until
    // DelayClear switches to gameClear.
    Invoke(&RunGameTarget::DelayClear, 0.5f);
}

void RunGameTarget::DelayClear() { mode = State::gameClear; }

Routine RunGameTarget::CatchUp() {
    float time = 0.0f;
    co_await NextFrame();
    // The reference is tested on each pass because the runner may disappear while the coroutine is
    // suspended.
    while (time < 1.0f && player) {
        StepToward(player->GetTransform().Position());
        time += FrameTime(*this);
        co_await NextFrame();
    }
    if (Animator* a = anim.Get()) a->Play(angryAnim);
    time = 0.0f;
    while (time < 0.5f && player) {
        // The second phase aims one unit behind the runner on z, so the pursuer backs off from the
        // runner's own position.
        StepToward(player->GetTransform().Position() + glm::vec3(0.0f, 0.0f, -1.0f));
        time += FrameTime(*this);
        co_await NextFrame();
    }
}

void RunGameTarget::StepToward(const glm::vec3& point) {
    const glm::vec3 p = trans->Position();
    // A frame of 0.02 s covers 6% of the remaining distance. The clamp matters for long frames:
    // 0.5 s would give 1.5 and overshoot, so it lands on the point instead.
    trans->SetPosition(p + (point - p) * std::clamp(FrameTime(*this) * kFollowRate, 0.0f, 1.0f));
}

void RunGameTarget::SetAnimSpeed(float value) {
    if (Animator* a = anim.Get()) a->SetSpeed(value);
}

}  // namespace herd
