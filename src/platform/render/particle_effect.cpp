/*
 * Connects a game object to a ParticleSystem that is built only when first needed. Play, Emit and
 * Update all go through Prepare, which builds the system for the current effect name and copies
 * the object's transform into it. The component keeps the start rotation itself, because Prepare
 * may replace the system.
 */
#include "platform/render/particle_effect.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/art.h"

namespace herd {
namespace {

uint32_t NextSeed() {
    // Each effect its own sequence, the same on every run.
    static uint32_t seed = 0x2545F491u;
    seed = seed * 1664525u + 1013904223u;
    // The low bit is forced on so that the seed is never zero, a value xorshift cannot leave.
    return seed | 1u;
}

}  // namespace

void ParticleEffect::Prepare() {
    // A changed name swaps in a fresh system, so the old one's particles and playing state go with
    // it.
    if (!bound_ || boundEffect_ != effect) {
        system_ = ParticleSystem(effect.empty() ? ParticleSettings{} : Art::Catalogue().Effect(effect), NextSeed());
        system_.SetStartRotation(startRotation_);
        boundEffect_ = effect;
        bound_ = true;
    }
    const Transform& t = GetTransform();
    system_.SetPosition(t.Position());
    system_.SetRotation(t.Rotation());
}

void ParticleEffect::Play() {
    Prepare();
    system_.Play();
}

void ParticleEffect::Stop() { system_.Stop(); }

void ParticleEffect::Clear() { system_.Clear(); }

void ParticleEffect::Emit(int count) {
    if (count <= 0) return;
    Prepare();
    system_.Emit(count);
}

void ParticleEffect::SetStartRotation(float radians) {
    startRotation_ = radians;
    system_.SetStartRotation(radians);
}

void ParticleEffect::Update() {
    if (!system_.IsAlive()) return;
    // The transform is copied before advancing, so this frame's new particles start where the
    // object is now.
    Prepare();
    system_.Advance(GetWorld().Time().deltaTime);
}

void ParticleEffect::OnEnable() {
    // An effect made in code gets its name after it is added, then plays when told to.
    if (playOnAwake && !effect.empty()) Play();
}

void ParticleEffect::OnDisable() {
    system_.Stop();
    system_.Clear();
}

HERD_COMPONENT(ParticleEffect) {
    r.Field("effect", &ParticleEffect::effect);
    r.Field("playOnAwake", &ParticleEffect::playOnAwake);
}

}  // namespace herd
