/*
 * Moves the runner and picks its animations according to one mode value. Update advances it in the
 * game mode alone; in the other modes it stands still unless a coroutine moves it, CatchUp after a
 * loss or GoalMove after a win. Start has to come first, because it caches the transform that the
 * movement code relies on. An obstacle hit runs DelayRun, and bDelay stays set until the old speed
 * is back.
 */
#include "rungame/run_game_player.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "rungame/run_game_motion.h"

namespace herd {

HERD_COMPONENT(RunGamePlayer) {
    r.Field("speed", &RunGamePlayer::speed);
    r.Field("dir", &RunGamePlayer::dir);
    r.Field("widthRange", &RunGamePlayer::widthRange);
    r.Field("targetDistance", &RunGamePlayer::targetDistance);
    r.Field("goalPosition", &RunGamePlayer::goalPosition);
}

namespace {

constexpr float kHitStep = 0.5f;
constexpr float kSlowFactor = 0.1f;
constexpr float kSlowSeconds = 0.75f;
constexpr float kCheckpointGap = -3.5f;
constexpr float kCheckpointBoost = 1.2f;

// Between two position vectors as seen from the world origin: the direction turns along
// the arc between them and the length changes linearly.
glm::vec3 SlerpPosition(const glm::vec3& from, const glm::vec3& to, float t) {
    const float la = glm::length(from);
    const float lb = glm::length(to);
    // A position at the origin has no direction to turn, and dividing by its length would fail, so
    // the blend is a straight line.
    if (la < 1e-6f || lb < 1e-6f) return from + (to - from) * t;
    const glm::vec3 a = from / la;
    const glm::vec3 b = to / lb;
    // Rounding can push the dot product slightly past 1, where acos gives NaN.
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    const float length = la + (lb - la) * t;
    // For nearly parallel directions the sine below comes close to zero, so a normalized linear
    // blend replaces the division.
    if (angle < 1e-5f) return glm::normalize(a + (b - a) * t) * length;
    const float s = std::sin(angle);
    // Example: from (2, 0, 0) to (0, 0, 4) at t = 0.5 the angle is 90 degrees, both weights are
    // about 0.707 and the length is 3, giving about (2.12, 0, 2.12).
    const glm::vec3 direction = a * (std::sin((1.0f - t) * angle) / s) + b * (std::sin(t * angle) / s);
    return direction * length;
}

}  // namespace

RunGamePlayer* RunGamePlayer::FromContact(const Collider& other) {
    GameObject& object = other.GetGameObject();
    const Rigidbody* body = other.AttachedRigidbody();
    const bool tagged = object.CompareTag(kPlayerTag) || (body && body->GetGameObject().CompareTag(kPlayerTag));
    if (!tagged) return nullptr;
    // The search starts at the collider's object and goes up, so a tagged contact still gives
    // nullptr when no RunGamePlayer sits there or above.
    return object.GetComponentInParent<RunGamePlayer>();
}

void RunGamePlayer::Start() {
    trans = &GetTransform();
    const std::string& name = GetGameObject().Name();
    // NaN fails both comparisons with a range, so isfinite has to catch it before it can reach the
    // position.
    if (!std::isfinite(speed) || speed < 0.0f) {
        Log::Warning("RunGamePlayer on \"" + name + "\": speed " + std::to_string(speed) +
                     " is no forward speed; using 5");
        speed = 5.0f;
    }
    if (!std::isfinite(widthRange) || widthRange < 0.0f) {
        Log::Warning("RunGamePlayer on \"" + name + "\": widthRange " + std::to_string(widthRange) +
                     " is no track width; using 1.5");
        widthRange = 1.5f;
    }
    if (Animator* a = GetGameObject().GetComponentInChildren<Animator>()) anim = Ref<Animator>(*a);
    mode = State::start;
    PlayAnim(runAnim);
}

void RunGamePlayer::Update() {
    if (mode != State::game) return;
    trans->SetPosition(trans->Position() + dir * speed * FrameTime(*this));
}

void RunGamePlayer::StartGame() {
    mode = State::game;
    PlayAnim(runAnim);
    StartCoroutine(Rotate(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0.3f));
}

void RunGamePlayer::TutorialGame() {
    mode = State::tutorial;
    // Speed 0 freezes the current pose, which lets RestartGame carry on from it without playing
    // the clip again.
    SetAnimSpeed(0.0f);
}

void RunGamePlayer::RestartGame() {
    mode = State::game;
    SetAnimSpeed(1.0f);
}

void RunGamePlayer::GameOver() {
    mode = State::gameOver;
    StartCoroutine(CatchUp());
}

void RunGamePlayer::GameClear() {
    mode = State::gameClear;
    StartCoroutine(GoalMove());
}

void RunGamePlayer::SwipePlayer(float move) {
    if (!trans || !std::isfinite(move)) return;
    glm::vec3 p = trans->Position();
    // The limits are world x, so the track is centred on x = 0. With widthRange 1.5, a move of 0.8
    // from x = 1.2 ends at 1.5. The mode isn't checked here; the caller decides when steering is
    // allowed.
    p.x = std::clamp(p.x + move, -widthRange, widthRange);
    trans->SetPosition(p);
}

void RunGamePlayer::HitObject() {
    // A second DelayRun during the slow-down would save the slowed speed as the normal one and
    // leave the runner slow.
    if (bDelay) return;
    bDelay = true;
    ++_hitCount;
    targetDistance.z += kHitStep;
    StartCoroutine(DelayRun());
}

void RunGamePlayer::TargetLeave() {
    // Sets the gap instead of adding to it, so earlier hits are wiped out: after three hits from
    // -4 the gap is -2.5 and returns to -3.5. The speed gain does add up, from 5 to 6 to 7.2.
    targetDistance.z = kCheckpointGap;
    speed *= kCheckpointBoost;
}

Routine RunGamePlayer::Rotate(glm::quat finishRot, float duration) {
    return TurnOver(*this, *trans, finishRot, duration);
}

Routine RunGamePlayer::DelayRun() {
    PlayAnim(fallOverAnim);
    const float v = speed;
    speed = v * kSlowFactor;
    co_await WaitForSeconds(kSlowSeconds);
    // A checkpoint passed meanwhile boosted the slowed speed; the old one comes back.
    speed = v;
    PlayAnim(runAnim);
    bDelay = false;
}

Routine RunGamePlayer::CatchUp() {
    float time = 0.0f;
    float slow = 3.0f;
    co_await NextFrame();
    while (time < 1.0f) {
        const float dt = FrameTime(*this);
        trans->SetPosition(trans->Position() + glm::vec3(0.0f, 0.0f, slow * dt));
        time += dt;
        // The coasting speed falls by 1 per second, from 3 to about 2 when the loop ends, which
        // covers roughly 2.5 units. The floor at 0 keeps a very long frame from sending the runner
        // backwards.
        slow = slow - dt > 0.0f ? slow - dt : 0.0f;
        co_await NextFrame();
    }
    PlayAnim(stopAnim);
    co_await NextFrame();
    co_await TurnFromFront(180.0f);
}

Routine RunGamePlayer::TurnFromFront(float yaw) {
    float time = 0.0f;
    const glm::quat facing(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::quat turned = EulerToQuat(glm::vec3(0.0f, yaw, 0.0f));
    // A quarter of a second; the last blend applied is just short of the whole turn.
    while (time < 0.25f) {
        // The blend starts from the identity rotation, whatever the runner faced before. At 0.125
        // s a yaw of 180 has reached 90 degrees.
        trans->SetRotation(glm::slerp(facing, turned, std::min(time * 4.0f, 1.0f)));
        time += FrameTime(*this);
        co_await NextFrame();
    }
}

Routine RunGamePlayer::GoalMove() {
    float time = 0.0f;
    const glm::vec3 start = trans->Position();
    co_await NextFrame();
    while (time < 1.0f) {
        // The goal marker may be gone with its scene; the runner then stays where it is.
        const GameObject* goal = goalPosition.Get();
        if (!goal) break;
        // The target is read again every frame while the start stays fixed, so a moving marker is
        // still followed.
        const glm::vec3 target = goal->GetTransform().Position();
        trans->SetPosition(SlerpPosition(start, target, time));
        const glm::vec3 toGoal = target - trans->Position();
        // At nearly zero distance there is no direction to look in, so the last facing is kept.
        if (glm::dot(toGoal, toGoal) > 1e-8f) trans->LookAt(target);
        time += FrameTime(*this);
        co_await NextFrame();
    }
    PlayAnim(hideAnim);
    co_await NextFrame();
    co_await TurnFromFront(90.0f);
    co_await WaitForSeconds(1.0f);
    PlayAnim(danceAnim);
}

void RunGamePlayer::PlayAnim(const char* state) {
    if (Animator* a = anim.Get()) a->Play(state);
}

void RunGamePlayer::SetAnimSpeed(float value) {
    if (Animator* a = anim.Get()) a->SetSpeed(value);
}

}  // namespace herd
