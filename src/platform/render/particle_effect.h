#pragma once
// A catalogue particle effect emitted at its object's position. Particles live in world
// space, so they stay where they were emitted when the object moves on. The effect
// advances with game time in its frame step; it is drawn while its object is active, and
// deactivating the object removes its particles.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/render/particle_system.h"

namespace herd {

class ParticleEffect : public Component {
public:
    ParticleEffect() = default;
    explicit ParticleEffect(std::string effectName) : effect(std::move(effectName)) {}

    // The catalogue effect; read when the effect first plays or emits (empty: the
    // default settings).
    std::string effect;
    // Play whenever the object becomes active (and when the component is added to an
    // active object), once an effect is named.
    bool playOnAwake = true;

    void Play();
    // No new particles; the live ones play out.
    void Stop();
    // Removes the live particles.
    void Clear();
    void Emit(int count);
    // Rotation (radians, about the facing axis) given to particles emitted from now on.
    void SetStartRotation(float radians);
    float StartRotation() const { return startRotation_; }

    bool IsPlaying() const { return system_.IsPlaying(); }
    bool IsAlive() const { return system_.IsAlive(); }
    int ParticleCount() const { return system_.Count(); }
    const ParticleSystem& System() const { return system_; }

    void Update();
    void OnEnable() override;
    void OnDisable() override;

private:
    void Prepare();

    ParticleSystem system_;
    std::string boundEffect_;
    bool bound_ = false;
    float startRotation_ = 0.0f;
};

}  // namespace herd
