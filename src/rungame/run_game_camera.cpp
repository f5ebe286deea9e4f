/*
 * Places the chase camera relative to the runner, with distance as the current offset. During the
 * chase Update eases toward that offset; the endings leave State::game, which silences Update, and
 * hand the movement to coroutines that blend from where the camera stands to a new offset. Start
 * fills trans, which the movement code dereferences, so it has to run first.
 */
#include "rungame/run_game_camera.h"

#include <algorithm>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "rungame/run_game_motion.h"

namespace herd {

HERD_COMPONENT(RunGameCamera) {
    r.Field("target", &RunGameCamera::target);
    r.Field("GamePos", &RunGameCamera::GamePos);
    r.Field("GameRot", &RunGameCamera::GameRot);
    r.Field("GameClearBeforeDistance", &RunGameCamera::GameClearBeforeDistance);
    r.Field("GameClearAfterDistance", &RunGameCamera::GameClearAfterDistance);
    r.Field("GameOverDistance", &RunGameCamera::GameOverDistance);
}

namespace {
constexpr float kFollowRate = 5.0f;
const glm::vec3 kLookOffset{0.0f, 1.5f, -0.5f};
}  // namespace

void RunGameCamera::Start() {
    distance = GamePos;
    trans = &GetTransform();
    mode = State::game;
}

void RunGameCamera::Update() {
    if (mode != State::game || !target) return;
    const glm::vec3 p = trans->Position();
    // Each frame closes a share of the remaining gap, a tenth of it at 0.02 s. The clamp stops
    // frames longer than 0.2 s from overshooting.
    trans->SetPosition(p + (TargetPosition() + distance - p) * std::clamp(FrameTime(*this) * kFollowRate, 0.0f, 1.0f));
}

void RunGameCamera::StartGame() {
    mode = State::game;
    StartCoroutine(CameraRotate(EulerToQuat(GameRot), 0.5f));
}

void RunGameCamera::GameOver() {
    mode = State::gameOver;
    RestartCoroutine(_moveCor, CameraRotateAround(GameOverDistance));
}

void RunGameCamera::GameClear() {
    mode = State::gameClear;
    RestartCoroutine(_moveCor, CameraRotateAround(GameClearBeforeDistance));
    StartCoroutine(GetCloser());
}

Routine RunGameCamera::CameraRotate(glm::quat finishRot, float duration) {
    return TurnOver(*this, *trans, finishRot, duration);
}

Routine RunGameCamera::CameraRotateAround(glm::vec3 finishPos) {
    float time = 0.0f;
    distance = finishPos;
    const glm::vec3 start = trans->Position();
    while (time < 1.0f) {
        MoveFrom(start, std::clamp(time, 0.0f, 1.0f));
        LookAtRunner();
        co_await NextFrame();
        time += FrameTime(*this);
    }
    // The loop leaves once time reaches 1 without applying that value, so this last step lands
    // exactly on the offset.
    MoveFrom(start, 1.0f);
    LookAtRunner();
}

Routine RunGameCamera::GetCloser() {
    // The wait outlasts the one-second swing started with it; overlapping, the two would both
    // write the position and share distance.
    co_await WaitForSeconds(2.0f);
    float time = 0.0f;
    distance = GameClearAfterDistance;
    const glm::vec3 start = trans->Position();
    while (time < 1.0f) {
        MoveFrom(start, std::clamp(time, 0.0f, 1.0f));
        co_await NextFrame();
        time += FrameTime(*this);
    }
    MoveFrom(start, 1.0f);
}

glm::vec3 RunGameCamera::TargetPosition() const {
    if (const GameObject* runner = target.Get()) return runner->GetTransform().Position();
    // Callers add distance back, which yields the camera's own position, so without a runner
    // MoveFrom leaves the camera in place.
    return trans->Position() - distance;
}

void RunGameCamera::MoveFrom(const glm::vec3& start, float factor) {
    trans->SetPosition(start + (TargetPosition() + distance - start) * factor);
}

void RunGameCamera::LookAtRunner() {
    const glm::vec3 point = TargetPosition() + kLookOffset;
    const glm::vec3 toPoint = point - trans->Position();
    // A point that coincides with the camera gives no direction to look in, so the rotation is
    // kept.
    if (glm::dot(toPoint, toPoint) > 1e-8f) trans->LookAt(point);
}

}  // namespace herd
