/*
 * Looks for cheap evidence that an audio device is possible: two environment variables settle it
 * at once, then a sound-card directory with entries, then the first existing path among the
 * collected places.
 */
#include "platform/services/audio_output_probe.h"

#include <string>
#include <system_error>
#include <vector>

namespace herd {

bool AudioOutputMayExist(const EnvironmentReader& env, const std::filesystem::path& root, unsigned uid) {
    if (env("SDL_AUDIODRIVER") || env("PULSE_SERVER")) return true;
    // relative_path drops the leading slash; without that, joining an absolute path to `root`
    // would discard `root`.
    auto under = [&root](const std::filesystem::path& path) { return root / path.relative_path(); };
    std::vector<std::filesystem::path> places = {under("/dev/dsp"), under("/etc/asound.conf"),
                                                 under("/run/pulse/native")};
    if (const char* home = env("HOME")) places.push_back(under(home) / ".asoundrc");
    std::vector<std::filesystem::path> runtime = {under("/run/user/" + std::to_string(uid))};
    if (const char* xdg = env("XDG_RUNTIME_DIR")) runtime.push_back(under(xdg));
    for (const std::filesystem::path& dir : runtime) {
        places.push_back(dir / "pulse" / "native");
        places.push_back(dir / "pipewire-0");
    }
    std::error_code ec;
    // For a missing directory is_empty returns false and sets ec, so ec must be checked after it
    // to avoid a false yes.
    if (!std::filesystem::is_empty(under("/dev/snd"), ec) && !ec) return true;
    for (const std::filesystem::path& place : places) {
        if (std::filesystem::exists(place, ec)) return true;
    }
    return false;
}

}  // namespace herd
