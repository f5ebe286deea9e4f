#pragma once
// Simple CPU particles: bursts of coins, puffs of smoke, sparkles, footprints. The
// system lives in world space and never allocates once its settings are set.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace herd {

enum class ParticleShape { Disc, Star, Coin };
enum class ParticleAlignment { Billboard, Ground };

std::optional<ParticleShape> ParseParticleShape(std::string_view name);
std::optional<ParticleAlignment> ParseParticleAlignment(std::string_view name);

struct ParticleSettings {
    ParticleShape shape = ParticleShape::Disc;
    ParticleAlignment alignment = ParticleAlignment::Billboard;
    int maxParticles = 64;
    int burst = 0;          // emitted at once by Play
    float rate = 0.0f;      // emitted per second while playing
    float duration = 1.0f;  // seconds a non-looping Play keeps emitting at rate
    bool loop = false;
    float lifetimeMin = 1.0f;
    float lifetimeMax = 1.0f;
    float speedMin = 1.0f;
    float speedMax = 1.0f;
    glm::vec3 direction{0.0f, 1.0f, 0.0f};  // emitter space
    float spread = 30.0f;                   // half angle of the emission cone, degrees
    float emitRadius = 0.0f;                // particles start within this sphere
    float gravity = 0.0f;                   // downward acceleration
    float drag = 0.0f;                      // velocity lost per second, as a fraction
    float sizeStart = 0.2f;
    float sizeEnd = 0.2f;
    glm::vec4 colorStart{1.0f};
    glm::vec4 colorEnd{1.0f};
    float spin = 0.0f;  // degrees per second, random sign
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float rotation = 0.0f;  // radians
    float spin = 0.0f;      // radians per second
};

class ParticleSystem {
public:
    explicit ParticleSystem(const ParticleSettings& settings = {}, uint32_t seed = 1);

    const ParticleSettings& Settings() const { return settings_; }
    void SetSettings(const ParticleSettings& settings);

    void SetPosition(const glm::vec3& position) { position_ = position; }
    const glm::vec3& Position() const { return position_; }
    void SetRotation(const glm::quat& rotation) { rotation_ = rotation; }
    // Rotation (radians) given to particles emitted from now on.
    void SetStartRotation(float radians) { startRotation_ = radians; }
    float StartRotation() const { return startRotation_; }

    void Play();   // bursts, then emits at rate for the duration (or until Stop when looping)
    void Stop();   // no new particles; live ones play out
    void Clear();  // removes live particles
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }

    void Advance(float deltaSeconds);

    std::span<const Particle> Particles() const { return particles_; }
    int Count() const { return static_cast<int>(particles_.size()); }
    float SizeOf(const Particle& p) const;
    glm::vec4 ColorOf(const Particle& p) const;

private:
    float Random01();
    float Random(float a, float b) { return a + (b - a) * Random01(); }

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    glm::vec3 position_{0.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float startRotation_ = 0.0f;
    bool playing_ = false;
    float playTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    uint32_t rng_;
};

}  // namespace herd
