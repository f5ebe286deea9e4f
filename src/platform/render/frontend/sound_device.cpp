/*
 * Plays the game's effects through SDL's default audio output. SDL pulls mono float samples on its
 * own audio thread through Fill, while Play starts effects from the caller's thread; both use the
 * one mixer held in Impl, and the device lock keeps them apart. Open probes for an output, starts
 * the audio subsystem, opens the device and only then unpauses it, returning null when a step
 * fails.
 */
#include "platform/render/frontend/sound_device.h"

#include <SDL2/SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/core/log.h"
#include "platform/services/audio_output_probe.h"
#include "platform/services/sound_mixer.h"

namespace herd {

struct SoundDevice::Impl {
    explicit Impl(int rate) : mixer(rate) {}
    SoundMixer mixer;
    SDL_AudioDeviceID device = 0;
    bool subsystem = false;
};

namespace {

constexpr int kRate = 44100;

void Fill(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<SoundMixer*>(user);
    // SDL counts bytes, the mixer samples: a 512-sample mono buffer arrives as 2048 bytes and
    // becomes 512 floats.
    mixer->Mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
}

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::Open() {
    if (!AudioOutputMayExist([](const char* name) { return std::getenv(name); }, "/", getuid())) {
        Log::Warning(
            "sound: no sound card under /dev/snd and no PulseAudio or PipeWire server; the game plays "
            "silently (SDL_AUDIODRIVER names a driver to try anyway)");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(kRate);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("sound: no audio (SDL audio: ") + SDL_GetError() + "); the game plays silently");
        return nullptr;
    }
    impl->subsystem = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 12 ms: an effect starts with the frame that asked for it
    want.callback = Fill;
    // The callback keeps this raw pointer; Impl sits on the heap, so the mixer's address survives
    // the move into SoundDevice.
    want.userdata = &impl->mixer;
    SDL_AudioSpec have{};
    // The last 0 allows no format changes, so SDL converts for the hardware and Fill can rely on
    // mono floats.
    impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (impl->device == 0) {
        Log::Warning(std::string("sound: the audio device cannot be opened (") + SDL_GetError() +
                     "); the game plays silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Log::Info(std::string("sound: playing on ") + SDL_GetCurrentAudioDriver() + " at " + std::to_string(have.freq) +
              " Hz");
    SDL_PauseAudioDevice(impl->device, 0);
    return std::unique_ptr<SoundDevice>(new SoundDevice(std::move(impl)));
}

SoundDevice::SoundDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SoundDevice::~SoundDevice() {
    // Closing ends the callbacks, so it must come before impl_ frees the mixer they read.
    if (impl_->device) SDL_CloseAudioDevice(impl_->device);
    if (impl_->subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundDevice::Play(SoundEffect effect) {
    SDL_LockAudioDevice(impl_->device);
    impl_->mixer.Play(effect);
    SDL_UnlockAudioDevice(impl_->device);
}

}  // namespace herd
