#pragma once
// The game's effects, synthesised once at a sample rate (no sound files), and the mixer
// that plays them over each other: mono float samples in -1..1. Every clip starts and ends
// at silence through a short fade, and the sum is softly limited, so neither a start, an
// end nor a pile of coins clicks or clips. Voices beyond kVoices are not started.
//
// Not thread-safe: the device output calls Play and Mix under its own lock.
#include <array>
#include <vector>

#include "platform/services/sound.h"

namespace herd {

// One effect as samples at sampleRate: at most about a second, first and last sample 0.
std::vector<float> SynthesizeEffect(SoundEffect effect, int sampleRate);

class SoundMixer {
public:
    static constexpr size_t kVoices = 12;

    explicit SoundMixer(int sampleRate);

    void Play(SoundEffect effect);
    // Adds nothing to, but overwrites, out[0..count).
    void Mix(float* out, size_t count);
    size_t Playing() const;
    const std::vector<float>& Clip(SoundEffect effect) const { return clips_[static_cast<size_t>(effect)]; }

private:
    struct Voice {
        const std::vector<float>* clip = nullptr;
        size_t at = 0;
    };
    std::array<std::vector<float>, kSoundEffectCount> clips_;
    std::array<Voice, kVoices> voices_{};
};

}  // namespace herd
