#pragma once
// Short sound effects. The game asks for an effect by kind; the installed output plays it.
// Headless and in tests no audio device is opened: the recording output counts what was
// started and logs nothing (effects come too often for the log). The window installs the
// device output of the front-end when the desktop has an audio device.
#include <array>
#include <cstddef>

namespace herd {

enum class SoundEffect { CageOpen, Catch, Coin, ChestStrike, Button, Win, Loss };
inline constexpr size_t kSoundEffectCount = 7;

const char* SoundEffectName(SoundEffect effect);

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts the effect at once, over whatever is playing. Main thread only.
    virtual void Play(SoundEffect effect) = 0;

    // The installed output, else the recording one. Main thread only.
    static SoundOutput& Current();
    // nullptr goes back to the recording one. The caller keeps ownership.
    static void SetCurrent(SoundOutput* output);
};

class RecordingSoundOutput final : public SoundOutput {
public:
    void Play(SoundEffect effect) override;
    size_t Started(SoundEffect effect) const { return counts_[static_cast<size_t>(effect)]; }
    size_t StartedInAll() const;
    void Clear() { counts_ = {}; }

    // The process-wide instance Current() falls back to.
    static RecordingSoundOutput& Default();

private:
    std::array<size_t, kSoundEffectCount> counts_{};
};

}  // namespace herd
