#pragma once
// Whether this desktop could have an audio device, asked before SDL's audio drivers look:
// they load PulseAudio's, PipeWire's and ALSA's libraries, which stay resident (about
// 1 MB) after finding nothing. Only the file system and the environment are read.
#include <filesystem>
#include <functional>

namespace herd {

// An environment variable's value, null when unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

// True when SDL_AUDIODRIVER names a driver or PULSE_SERVER a server; when a sound card is
// under `root` (dev/snd not empty, dev/dsp); when an ALSA configuration may route
// elsewhere (etc/asound.conf, $HOME/.asoundrc); or when a sound server's socket is there
// (pulse/native or pipewire-0 in $XDG_RUNTIME_DIR or run/user/<uid>, run/pulse/native).
// Paths from the environment are taken under `root` too.
bool AudioOutputMayExist(const EnvironmentReader& env, const std::filesystem::path& root, unsigned uid);

}  // namespace herd
