/*
 * Simulates particles on the CPU in one vector whose capacity is reserved when the settings are
 * set. Play restarts the clock and emits the burst; Advance then ages and moves the live particles
 * before emitting new ones at the set rate. Both emit through Emit, which stops at maxParticles.
 * The random draws come from one generator state, so the same seed and the same calls give the
 * same particles.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

namespace herd {

std::optional<ParticleShape> ParseParticleShape(std::string_view name) {
    if (name == "disc") return ParticleShape::Disc;
    if (name == "star") return ParticleShape::Star;
    if (name == "coin") return ParticleShape::Coin;
    return std::nullopt;
}

std::optional<ParticleAlignment> ParseParticleAlignment(std::string_view name) {
    if (name == "billboard") return ParticleAlignment::Billboard;
    if (name == "ground") return ParticleAlignment::Ground;
    return std::nullopt;
}

// A zero seed becomes 1, since xorshift maps zero to itself and would yield nothing but zeros.
ParticleSystem::ParticleSystem(const ParticleSettings& settings, uint32_t seed) : rng_(seed ? seed : 1) {
    SetSettings(settings);
}

void ParticleSystem::SetSettings(const ParticleSettings& settings) {
    settings_ = settings;
    settings_.maxParticles = std::max(settings_.maxParticles, 0);
    if (static_cast<int>(particles_.size()) > settings_.maxParticles) particles_.resize(settings_.maxParticles);
    // Reserving the maximum here means push_back in Emit never reallocates.
    particles_.reserve(settings_.maxParticles);
}

float ParticleSystem::Random01() {
    // xorshift32: cheap, and reproducible for a given seed.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result can reach 0 but stays below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Play() {
    playing_ = true;
    playTime_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(settings_.burst);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    // At 0 degrees every particle follows the axis; at 180 the cosine range is 1 to -1, the whole
    // sphere.
    const float spread = glm::radians(std::clamp(settings_.spread, 0.0f, 180.0f));
    glm::vec3 axis =
        glm::length(settings_.direction) > 1e-6f ? glm::normalize(settings_.direction) : glm::vec3(0, 1, 0);
    axis = rotation_ * axis;
    // The helper must not be nearly parallel to the axis, or the cross product would shrink
    // towards zero and normalising it would fail.
    const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(axis, helper));
    const glm::vec3 v = glm::cross(axis, u);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < settings_.maxParticles; ++i) {
        // Uniform over the spherical cap of the cone.
        const float cosTheta = 1.0f - Random01() * (1.0f - std::cos(spread));
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = Random(0.0f, 6.2831853f);
        const glm::vec3 dir = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
        Particle p;
        p.position = position_;
        if (settings_.emitRadius > 0.0f) {
            const glm::vec3 offset{Random(-1, 1), Random(-1, 1), Random(-1, 1)};
            p.position += offset * settings_.emitRadius;
        }
        p.velocity = dir * Random(settings_.speedMin, settings_.speedMax);
        // The floor keeps the lifetime above zero, because SizeOf and ColorOf divide by it.
        p.lifetime = std::max(Random(settings_.lifetimeMin, settings_.lifetimeMax), 1e-3f);
        p.rotation = startRotation_;
        p.spin = glm::radians(settings_.spin) * (Random01() < 0.5f ? -1.0f : 1.0f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Advance(float deltaSeconds) {
    if (deltaSeconds <= 0.0f) return;
    // Clamped at zero so that a long step halts particles instead of reversing them: drag 2 over 1
    // s would give -1.
    const float damping = std::max(0.0f, 1.0f - settings_.drag * deltaSeconds);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += deltaSeconds;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is still updated
            // in this step. Order in the vector is therefore not order of age.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= settings_.gravity * deltaSeconds;
        p.velocity *= damping;
        p.position += p.velocity * deltaSeconds;
        p.rotation += p.spin * deltaSeconds;
        ++i;
    }
    if (!playing_) return;
    playTime_ += deltaSeconds;
    // Checked before emitting, so the step that reaches the duration adds no particles.
    if (!settings_.loop && playTime_ >= settings_.duration) {
        playing_ = false;
        return;
    }
    emitDebt_ += settings_.rate * deltaSeconds;
    // The fraction is carried over: rate 50 over 0.03 s owes 1.5, so one particle is emitted and
    // 0.5 waits for the next step.
    const int whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    Emit(whole);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return settings_.sizeStart + (settings_.sizeEnd - settings_.sizeStart) * t;
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return glm::mix(settings_.colorStart, settings_.colorEnd, t);
}

}  // namespace herd
