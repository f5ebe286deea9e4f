// Whether the window tries the audio device: never skipped where a card, an ALSA route, a
// sound server or a named driver could play, and skipped where nothing could (xvfb-run on
// a machine with no sound).
#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

#include "platform/services/audio_output_probe.h"
#include "support/temp_dir.h"

namespace herd {
namespace {

struct ProbeCase {
    const char* name;
    std::vector<std::string> files;  // under the root; a trailing '/' makes a folder
    std::map<std::string, std::string> environment;
    bool mayExist;
};

class AudioOutputProbeTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(AudioOutputProbeTest, TriesTheDeviceWhereSomethingCouldPlay) {
    const ProbeCase& c = GetParam();
    testing::TempDir root;
    for (const std::string& file : c.files) {
        const std::filesystem::path path = root.Path() / file;
        std::filesystem::create_directories(file.back() == '/' ? path : path.parent_path());
        if (file.back() != '/') testing::WriteFile(path, "");
    }
    auto env = [&c](const char* name) -> const char* {
        const auto found = c.environment.find(name);
        return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(AudioOutputMayExist(env, root.Path(), 1000), c.mayExist);
}

INSTANTIATE_TEST_SUITE_P(
    Places, AudioOutputProbeTest,
    ::testing::Values(ProbeCase{"Nothing", {"dev/null", "run/user/1000/"}, {{"HOME", "/home/p"}}, false},
                      ProbeCase{"EmptySoundFolder", {"dev/snd/"}, {}, false},
                      ProbeCase{"SoundCard", {"dev/snd/controlC0"}, {}, true},
                      ProbeCase{"OssDevice", {"dev/dsp"}, {}, true},
                      ProbeCase{"SystemAlsaRoute", {"etc/asound.conf"}, {}, true},
                      ProbeCase{"PlayersAlsaRoute", {"home/p/.asoundrc"}, {{"HOME", "/home/p"}}, true},
                      ProbeCase{"PulseOfThisUser", {"run/user/1000/pulse/native"}, {}, true},
                      ProbeCase{"PulseOfAnotherUser", {"run/user/1001/pulse/native"}, {}, false},
                      ProbeCase{"PipeWireInRuntimeFolder", {"xdg/pipewire-0"}, {{"XDG_RUNTIME_DIR", "/xdg"}}, true},
                      ProbeCase{"SystemPulse", {"run/pulse/native"}, {}, true},
                      ProbeCase{"NamedDriver", {}, {{"SDL_AUDIODRIVER", "dummy"}}, true},
                      ProbeCase{"RemotePulse", {}, {{"PULSE_SERVER", "tcp:speakers"}}, true}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace herd
