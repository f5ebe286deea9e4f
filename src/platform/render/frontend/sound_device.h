#pragma once
// The game's effects on the desktop's audio device through SDL2: the mixer's output in a
// device callback. No SDL type leaves this file's source.
#include <memory>

#include "platform/services/sound.h"

namespace herd {

class SoundDevice : public SoundOutput {
public:
    // Null, with a warning naming SDL's reason, when no device opens; the game then plays
    // on silently.
    static std::unique_ptr<SoundDevice> Open();
    ~SoundDevice() override;
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    void Play(SoundEffect effect) override;

private:
    struct Impl;
    explicit SoundDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace herd
