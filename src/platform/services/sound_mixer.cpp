/*
 * Builds each effect from a short list of notes and mixes the finished clips into the caller's
 * buffer. SynthesizeEffect renders the notes one after another, and the SoundMixer constructor
 * does this once per effect, so Play only points a free voice at a clip. Mix then advances the
 * voices and frees those that reach their end. Voices point into clips_, which must therefore stay
 * unchanged while they play.
 */
#include "platform/services/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace herd {
namespace {

enum class Wave { Sine, Triangle, Square, Noise };

// One note: a frequency sliding from `from` to `to` Hz, its wave and its loudness.
struct Note {
    float from;
    float to;
    float seconds;
    Wave wave;
    float gain;
};

// Fades at both ends of every note: long enough that no edge clicks, short enough to keep
// the attack crisp.
constexpr float kFadeIn = 0.004f;
constexpr float kFadeOut = 0.012f;

std::vector<Note> NotesOf(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::CageOpen:
            return {{320, 880, 0.16f, Wave::Square, 0.22f}, {1320, 1320, 0.12f, Wave::Sine, 0.35f}};
        case SoundEffect::Catch: return {{520, 150, 0.32f, Wave::Triangle, 0.5f}};
        case SoundEffect::Coin: return {{988, 988, 0.06f, Wave::Sine, 0.4f}, {1319, 1319, 0.22f, Wave::Sine, 0.4f}};
        case SoundEffect::ChestStrike:
            return {{130, 55, 0.05f, Wave::Noise, 0.35f}, {120, 60, 0.16f, Wave::Sine, 0.6f}};
        case SoundEffect::Button: return {{1200, 900, 0.05f, Wave::Triangle, 0.3f}};
        case SoundEffect::Win:
            return {{523, 523, 0.11f, Wave::Triangle, 0.4f},
                    {659, 659, 0.11f, Wave::Triangle, 0.4f},
                    {784, 784, 0.11f, Wave::Triangle, 0.4f},
                    {1047, 1047, 0.36f, Wave::Triangle, 0.45f}};
        case SoundEffect::Loss:
            return {{392, 380, 0.18f, Wave::Triangle, 0.4f},
                    {330, 318, 0.18f, Wave::Triangle, 0.4f},
                    {262, 220, 0.42f, Wave::Triangle, 0.45f}};
    }
    return {};
}

float WaveAt(Wave wave, double phase, uint32_t& noise) {
    const double cycle = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return static_cast<float>(std::sin(2.0 * std::numbers::pi * cycle));
        case Wave::Triangle: return static_cast<float>(4.0 * std::abs(cycle - 0.5) - 1.0);
        // A square softened toward a sine, so its edges do not buzz.
        case Wave::Square: return static_cast<float>(std::tanh(3.0 * std::sin(2.0 * std::numbers::pi * cycle)));
        case Wave::Noise:
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits are divided by 2^23 and shifted down by 1, giving values from -1 up
            // to just under 1.
            return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    return 0.0f;
}

}  // namespace

std::vector<float> SynthesizeEffect(SoundEffect effect, int sampleRate) {
    std::vector<float> samples;
    // A fixed start value makes the noise, and so the clip, the same on every run.
    uint32_t noise = 0x2545f491u;
    const float rate = static_cast<float>(std::max(sampleRate, 1000));
    for (const Note& note : NotesOf(effect)) {
        const size_t count = static_cast<size_t>(note.seconds * rate);
        double phase = 0.0;
        for (size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / rate;
            const float frequency =
                note.from + (note.to - note.from) * (static_cast<float>(i) / static_cast<float>(count));
            // Phase is summed sample by sample because the frequency slides; multiplying time by
            // the current frequency would bend the pitch wrongly.
            phase += frequency / rate;
            // Rises, decays toward a third, and falls to silence on the last sample.
            const float fadeIn = std::min(1.0f, t / kFadeIn);
            const float fadeOut = std::min(1.0f, static_cast<float>(count - 1 - i) / (kFadeOut * rate));
            // Falls from 1 at the start of the note to about 0.34 at its end (0.33 + 0.67 * e^-4),
            // whatever the note's length.
            const float decay = 0.33f + 0.67f * std::exp(-4.0f * t / note.seconds);
            samples.push_back(note.gain * fadeIn * fadeOut * decay * WaveAt(note.wave, phase, noise));
        }
    }
    return samples;
}

SoundMixer::SoundMixer(int sampleRate) {
    for (size_t i = 0; i < kSoundEffectCount; ++i)
        clips_[i] = SynthesizeEffect(static_cast<SoundEffect>(i), sampleRate);
}

void SoundMixer::Play(SoundEffect effect) {
    for (Voice& voice : voices_) {
        // A null clip marks a free voice. When all are busy the loop ends and the effect is
        // dropped, leaving the playing ones uncut.
        if (voice.clip) continue;
        voice = {&Clip(effect), 0};
        return;
    }
}

void SoundMixer::Mix(float* out, size_t count) {
    std::fill(out, out + count, 0.0f);
    for (Voice& voice : voices_) {
        if (!voice.clip) continue;
        // Takes no more than the clip has left: with 100 samples remaining and 256 asked for, 100
        // are added and the rest keeps what other voices give.
        const size_t n = std::min(count, voice.clip->size() - voice.at);
        for (size_t i = 0; i < n; ++i) out[i] += (*voice.clip)[voice.at + i];
        voice.at += n;
        if (voice.at >= voice.clip->size()) voice = {};
    }
    // Soft limit: near-linear for one effect, never past full scale for many.
    for (size_t i = 0; i < count; ++i) out[i] = std::tanh(out[i]);
}

size_t SoundMixer::Playing() const {
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip; }));
}

}  // namespace herd
