/*
 * Plays an animal's animations, reports its contacts and runs its two timed effects. Jump
 * schedules OnEndJump from the clip's length, while DeathAnimal and BecomeSmaller start coroutines
 * that change the transform a little each frame. Both coroutines compute every step from the pose
 * or scale taken at their start, so rounding does not build up. _isDead is set before Death starts
 * and stops collision reports from then on.
 */
#include "stage/animal.h"

#include <cmath>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"

namespace herd {

HERD_COMPONENT(Animal) {
    r.Field("_type", &Animal::_type);
    r.Field("_renderer", &Animal::_renderer);
    r.Field("_animator", &Animal::_animator);
    r.Field("_collider", &Animal::_collider);
    r.Field("rigidbody", &Animal::rigidbody);
}

namespace {

constexpr float kShakeSeconds = 0.5f;
constexpr float kShakeWidth = 0.01f;
constexpr float kToppleRise = 0.05f;
constexpr float kSmallSeconds = 0.4f;
constexpr float kSmallRate = 0.6f;

// 0..kShakeWidth along world x, a triangle wave of period 2/15 s.
glm::vec3 ShakeOffset(float t) {
    const float a = 15.0f * t;
    // The remainder of a divided by 2. At t = 0 it is 0 and the offset 0.01; at t = 1/15 it is 1
    // and the offset 0; at t = 2/15 it is back to 0 and the offset 0.01.
    const float mod2 = a - 2.0f * std::floor(a / 2.0f);
    return glm::vec3(kShakeWidth * std::fabs(mod2 - 1.0f), 0.0f, 0.0f);
}

}  // namespace

herd::Transform& Animal::Transform() {
    // Looked up on first use and kept, so callers need not wait for Start.
    if (!_transform) _transform = &GetTransform();
    return *_transform;
}

herd::Collider* Animal::Collider() const { return _collider.Get(); }

void Animal::Start() {
    // Measured once, in whatever orientation the animal starts in.
    if (MeshRenderer* renderer = _renderer.Get()) _size = 0.7f * renderer->Bounds().Extents().z;
}

void Animal::Run() {
    if (Animator* animator = _animator.Get()) animator->Play(RUN_ANIMATION);
}

void Animal::ChangeRunSpeed(float speed) {
    if (Animator* animator = _animator.Get()) animator->SetSpeed(speed);
}

void Animal::Jump() {
    // Without an animator the length stays 0 and OnEndJump is still raised, so a listener waiting
    // for the landing is not stuck.
    float length = 0.0f;
    if (Animator* animator = _animator.Get()) {
        // Undoes any speed set by ChangeRunSpeed, as the pause below is computed from the clip's
        // length at normal speed.
        animator->SetSpeed(1.0f);
        animator->Play(JUMP_ANIMATION);
        // A zero step makes the animator enter the jump state now, so the length read next belongs
        // to the jump and not to the clip before it.
        animator->Advance(0.0f);
        length = animator->GetCurrentClipLength(0);
    }
    // Twice the clip, as the jump's landing is part of the pause.
    Invoke(&Animal::_OnEndJump, 2.0f * length);
}

void Animal::_OnEndJump() { OnEndJump.Raise(); }

void Animal::DeathAnimal() {
    _isDead = true;
    StartCoroutine(Death());
}

void Animal::BecomeSmaller() { StartCoroutine(Small()); }

Routine Animal::Death() {
    herd::Transform& t = Transform();
    const glm::vec3 p = t.Position();
    const glm::quat r = t.Rotation();
    if (Animator* animator = _animator.Get()) animator->Play("Idle");
    // Gone at the end of the frame: a trigger contact of this frame still arrives.
    if (herd::Collider* collider = _collider.Get()) GetWorld().Destroy(*collider);
    if (Rigidbody* body = rigidbody.Get()) GetWorld().Destroy(*body);

    float time = 0.0f;
    t.SetPosition(p + ShakeOffset(time));
    co_await NextFrame{};
    while (true) {
        time += GetWorld().Time().deltaTime;
        if (time >= kShakeSeconds) break;
        t.SetPosition(p + ShakeOffset(time));
        co_await NextFrame{};
    }

    // Turning about its own forward axis rolls it onto its side.
    time = 0.0f;
    while (time < 1.0f) {
        t.SetRotation(r * EulerToQuat(glm::vec3(0.0f, 0.0f, 90.0f * time)));
        t.SetPosition(p + glm::vec3(0.0f, kToppleRise * time, 0.0f));
        co_await NextFrame{};
        // Time runs at double rate, so the roll takes half a second: after 0.25 s time is 0.5, the
        // angle 45 degrees and the rise 0.025.
        time += 2.0f * GetWorld().Time().deltaTime;
    }
    // The loop ends without drawing time 1, so the full 90 degrees are set here.
    t.SetRotation(r * EulerToQuat(glm::vec3(0.0f, 0.0f, 90.0f)));
    co_await WaitForSeconds{1.0f};
    GetWorld().Destroy(*this);
}

Routine Animal::Small() {
    herd::Transform& t = Transform();
    const glm::vec3 scale = t.LocalScale();
    float s = 0.0f;
    while (s < kSmallSeconds) {
        // The elapsed seconds serve directly as the fraction removed: at 0.2 s the scale is 0.8 of
        // the start, and at 0.4 s it reaches kSmallRate, 0.6. Changing kSmallSeconds therefore
        // means changing kSmallRate too.
        t.SetLocalScale((1.0f - s) * scale);
        co_await NextFrame{};
        s += GetWorld().Time().deltaTime;
    }
    t.SetLocalScale(kSmallRate * scale);
}

void Animal::OnTriggerEnter(herd::Collider& other) { OnTriggerEnt.Raise(other); }

void Animal::OnCollisionEnter(herd::Collider& other) {
    if (!_isDead) OnTriggerEnt.Raise(other);
}

}  // namespace herd
