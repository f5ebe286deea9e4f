/*
 * Turns the environment and the program's arguments into one CommandLine, or into a single error
 * line. Environment values are read first and serve as defaults, then the arguments are walked
 * from left to right and overwrite them. Ranges are checked as each flag is read, while rules that
 * involve several flags wait until the loop has ended, so flags may come in any order. The help
 * text, the version line and the default resource folder are provided here too.
 */
#include "app/command_line.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>

#include "app/build_info.h"
#include "platform/core/install_layout.h"
#include "platform/core/number_text.h"
#include "platform/render/render_scale.h"
#include "platform/services/event_uploader.h"

#ifndef HERD_DATA_DEFAULT
// Used when the build does not define it. The path is relative, so it is resolved against the
// working directory.
#define HERD_DATA_DEFAULT "data"
#endif

namespace herd {

namespace {

// A run of more tries than this a level is a slip of the keyboard, not a measurement.
constexpr long kMostTries = 10000;

// Splits at the first separator: 720x1280 gives 720 and 1280, while 3-5-9 leaves "5-9" as the
// second part. When only the second part fails, a has already been written, so callers must not
// use the outputs after a false return.
bool ParsePair(std::string_view text, char separator, long& a, long& b) {
    const auto pos = text.find(separator);
    if (pos == std::string_view::npos) return false;
    return ParseNumber(text.substr(0, pos), a) && ParseNumber(text.substr(pos + 1), b);
}

}  // namespace

// One string literal, so the pointer stays valid for the whole run. It repeats by hand limits that
// the parser enforces, such as the 10000 of kMostTries; change both together.
const char* HelpText() {
    return "herd: drag to steer a line of rescued animals to the treasure chest\n"
           "\n"
           "usage: herd [flags]\n"
           "       herd validate FILE...      check template files, exit 1 on any fault\n"
           "\n"
           "  --headless              run without a window\n"
           "  --frames N              run N frames, then exit\n"
           "  --window WxH            window size in pixels (default 720x1280)\n"
           "  --fullscreen            fill the screen\n"
           "  --debug                 the game scene's debug panel (top left): jump to a level\n"
           "                          or stage, start over, open the run game or animal camera\n"
           "  --screenshot FILE       write a PNG of the last frame (needs a window and --frames)\n"
           "  --screenshot-at N:FILE  write a PNG of frame N (from 1, the last of --frames N);\n"
           "                          may be given again (needs a window)\n"
           "  --render-scale S        draw the 3D view at S (0.5 to 1) of the window's resolution,\n"
           "                          or 'auto' to keep frames under 1/120 s, never below 0.7\n"
           "                          (default auto; 1 for a --screenshot run)\n"
           "  --scene NAME            start in that scene (LoadingScene, GameScene)\n"
           "  --autoplay              let the autopilot play each stage along its route\n"
           "  --levels A-B            with --autoplay: play levels A to B, one line each\n"
           "  --runner STYLE          with --autoplay in RunnerSceneForAd: steady (dodges the\n"
           "                          obstacles, default) or clumsy (runs into them)\n"
           "  --choices C             with --autoplay: reward (take every rewarded offer),\n"
           "                          no-thanks (decline them; the default) or random (by --seed)\n"
           "  --player P              with --autoplay: route (knows every wait and tap of the\n"
           "                          stage's route, the default) or beginner (plays it for the\n"
           "                          first time, seeded by --seed)\n"
           "  --tries N               with --autoplay and --levels: play each level N times (1 to\n"
           "                          10000), each from a fresh stage, and print how often it\n"
           "                          was cleared and with how many animals\n"
           "  --data-dir DIR          where the settings store and herd.log live\n"
           "                          (default $HERD_DATA_DIR, else $XDG_DATA_HOME/herd)\n"
           "  --remote-config URL     remote configuration address, http://... or file:PATH\n"
           "                          (default $HERD_REMOTE_CONFIG; none: play offline)\n"
           "  --analytics URL         analytics collector, http://host[:port][/path]\n"
           "                          (default $HERD_ANALYTICS; none: events go to\n"
           "                          analytics.jsonl beside the settings store)\n"
           "  --resources DIR         the folder with stage templates and art (default: the\n"
           "                          installed share/herd beside bin/, else the checkout's data)\n"
           "  --seed N                seed the game's random numbers\n"
           "  --ads SETTINGS          the simulated ad network: off, or fill=0.9,load=0.5,\n"
           "                          display-fail=0.05,length=5,seed=N (default $HERD_ADS)\n"
           "  --preview NAME          show the panel of that name over the scene to click\n"
           "                          through it (GameScene: ClearResultPanel, FailurePanel)\n"
           "  --click FRAME:X,Y       press and release at window pixel X,Y (from the top\n"
           "                          left) before frame FRAME; may be given again\n"
           "  --key A-B:NAME          hold the key NAME (right, w, space...) from frame A to\n"
           "                          frame B; escape presses back at frame A; may be given again\n"
           "  --network up|down|system  the network as the game sees it (default $HERD_NETWORK,\n"
           "                          else system: an interface other than loopback is up)\n"
           "  --version               show the version and the commit it was built from\n"
           "  --help                  show this text\n";
}

// An installed data folder wins. An empty path means there is none, and the folder fixed at build
// time is used instead.
std::string DefaultResourceRoot() {
    const std::filesystem::path installed = InstalledDataDirectory();
    return installed.empty() ? std::string(HERD_DATA_DEFAULT) : installed.string();
}

std::string VersionText() { return std::string("herd ") + kBuildVersion + " (commit " + kBuildCommit + ")"; }

// Stops at the first problem and returns nullopt, with error holding a line that already starts
// with "herd: ". Since HERD_ADS and HERD_NETWORK are parsed before the arguments, a bad value in
// either ends the parse even if a later flag would have replaced it. Of a repeated flag the last
// one counts, except for --click, --key and --screenshot-at, which add to their lists.
std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string& error) {
    CommandLine cl;
    if (const char* env = std::getenv("HERD_REMOTE_CONFIG")) cl.remoteConfig = env;
    // Remembers where the collector address came from. It is checked only after the loop, and the
    // error has to name the right source.
    const char* analyticsFrom = "HERD_ANALYTICS";
    // --screenshot is the last frame, known once --frames has been read.
    std::optional<std::string> lastFrameScreenshot;
    if (const char* env = std::getenv("HERD_ANALYTICS")) cl.analytics = env;
    if (const char* env = std::getenv("HERD_ADS")) {
        auto ads = ParseAdNetworkSettings(env, "HERD_ADS", error);
        if (!ads) {
            error = "herd: " + error;
            return std::nullopt;
        }
        cl.ads = *ads;
    }
    // Shared by the variable and the flag; from is the name the error shows. On a bad word it
    // fills error and leaves cl.network as it was.
    const auto network = [&](const char* text, const char* from) {
        const auto mode = ParseNetworkMode(text);
        if (!mode) error = std::string("herd: ") + from + " wants up, down or system, not '" + text + "'";
        else cl.network = *mode;
        return mode.has_value();
    };
    // A variable that is set but empty is still parsed, because getenv returns null only for one
    // that is not set.
    if (const char* env = std::getenv("HERD_NETWORK"); env && !network(env, "HERD_NETWORK")) return std::nullopt;
    // Moves i on to the value, so the loop does not read it again as a flag. The next argument is
    // taken whatever it looks like: after --scene, even "--debug" is the scene's name. At the end
    // of the arguments it fills error and returns null, so callers only have to return.
    auto value = [&](int& i, const char* flag) -> const char* {
        if (i + 1 >= argc) {
            error = std::string("herd: ") + flag + " needs a value (see --help)";
            return nullptr;
        }
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* v = nullptr;
        // Only recorded here. Parsing goes on, so a bad argument elsewhere on the line still gives
        // an error.
        if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--version") {
            cl.version = true;
        } else if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--fullscreen") {
            cl.fullscreen = true;
        } else if (arg == "--debug") {
            cl.debug = true;
        } else if (arg == "--autoplay") {
            cl.autoplay = true;
        } else if (arg == "--frames") {
            if (!(v = value(i, "--frames"))) return std::nullopt;
            // Negative counts are refused because the run loops read a negative cl.frames as no
            // limit. Zero is accepted and runs no frames headless.
            if (!ParseNumber(v, cl.frames) || cl.frames < 0) {
                error = std::string("herd: --frames wants a count, not '") + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--window") {
            if (!(v = value(i, "--window"))) return std::nullopt;
            long w = 0, h = 0;
            // The range is checked while the numbers are still long, so the casts to int below
            // cannot lose anything.
            if (!ParsePair(v, 'x', w, h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = std::string("herd: --window wants WIDTHxHEIGHT, not '") + v + "'";
                return std::nullopt;
            }
            cl.windowWidth = static_cast<int>(w);
            cl.windowHeight = static_cast<int>(h);
        } else if (arg == "--levels") {
            if (!(v = value(i, "--levels"))) return std::nullopt;
            long a = 0, b = 0;
            // A single number is a range of one level: 7 plays 7 to 7, and 3-9 plays 3 to 9. When
            // neither form fits, a is set back to 0, since ParsePair may already have stored a
            // good first number, and the range check below then refuses it.
            if (ParseNumber(v, a)) b = a;
            else if (!ParsePair(v, '-', a, b)) a = 0;
            // The lowest level is 1, which leaves 0 in firstLevel free to mean that no levels were
            // named.
            if (a < 1 || b < a || b > 100000) {
                error = std::string("herd: --levels wants A-B with 1 <= A <= B, not '") + v + "'";
                return std::nullopt;
            }
            cl.firstLevel = static_cast<int>(a);
            cl.lastLevel = static_cast<int>(b);
        } else if (arg == "--runner") {
            if (!(v = value(i, "--runner"))) return std::nullopt;
            cl.runner = v;
            // The style is kept as text and AutoplaySession compares it only with "clumsy", so a
            // misspelling let through here would silently play steady.
            if (cl.runner != "steady" && cl.runner != "clumsy") {
                error = std::string("herd: --runner wants steady or clumsy, not '") + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--choices") {
            if (!(v = value(i, "--choices"))) return std::nullopt;
            const std::optional<AutoplayChoices> choices = ParseAutoplayChoices(v);
            if (!choices) {
                error = std::string("herd: --choices wants reward, no-thanks or random, not '") + v + "'";
                return std::nullopt;
            }
            cl.choices = *choices;
        } else if (arg == "--player") {
            if (!(v = value(i, "--player"))) return std::nullopt;
            const std::optional<AutoplayPlayer> player = ParseAutoplayPlayer(v);
            if (!player) {
                error = std::string("herd: --player wants route or beginner, not '") + v + "'";
                return std::nullopt;
            }
            cl.player = *player;
        } else if (arg == "--tries") {
            if (!(v = value(i, "--tries"))) return std::nullopt;
            long tries = 0;
            // Whether --levels was given too is checked after the loop, because it may still
            // follow.
            if (!ParseNumber(v, tries) || tries < 1 || tries > kMostTries) {
                error = std::string("herd: --tries wants a count from 1 to ") + std::to_string(kMostTries) + ", not '" +
                        v + "'";
                return std::nullopt;
            }
            cl.tries = static_cast<int>(tries);
        } else if (arg == "--seed") {
            if (!(v = value(i, "--seed"))) return std::nullopt;
            long s = 0;
            // 0 is a seed like any other; the optional in cl.seed tells it apart from no seed at
            // all. The upper bound is the largest 32-bit unsigned value.
            if (!ParseNumber(v, s) || s < 0 || s > static_cast<long>(std::numeric_limits<uint32_t>::max())) {
                error = std::string("herd: --seed wants a number from 0 to 4294967295, not '") + v + "'";
                return std::nullopt;
            }
            cl.seed = static_cast<unsigned>(s);
        } else if (arg == "--ads") {
            if (!(v = value(i, "--ads"))) return std::nullopt;
            auto ads = ParseAdNetworkSettings(v, "--ads", error);
            if (!ads) {
                error = "herd: " + error;
                return std::nullopt;
            }
            // Replaces the settings from HERD_ADS as a whole; the two are not merged.
            cl.ads = *ads;
        } else if (arg == "--screenshot") {
            if (!(v = value(i, "--screenshot"))) return std::nullopt;
            lastFrameScreenshot = v;
        } else if (arg == "--screenshot-at") {
            if (!(v = value(i, "--screenshot-at"))) return std::nullopt;
            const std::string_view text(v);
            const auto colon = text.find(':');
            long frame = 0;
            // Only the first colon separates, so the file name may contain more of them:
            // 120:a:b.png is frame 120 and file a:b.png. The last condition refuses an empty file
            // name.
            if (colon == std::string_view::npos || !ParseNumber(text.substr(0, colon), frame) || frame < 1 ||
                colon + 1 == text.size()) {
                error = std::string("herd: --screenshot-at wants FRAME:FILE with FRAME from 1, not '") + v + "'";
                return std::nullopt;
            }
            cl.screenshots.push_back({frame, std::string(text.substr(colon + 1))});
        } else if (arg == "--render-scale") {
            if (!(v = value(i, "--render-scale"))) return std::nullopt;
            float scale = 0.0f;
            if (std::string_view(v) == "auto") {
                // Each form clears the other, so when the flag is repeated cl never holds both a
                // fixed scale and auto.
                cl.renderScaleAuto = true;
                cl.renderScale.reset();
            } else if (ParseNumber(v, scale) && scale >= kLowestRenderScale && scale <= 1.0f) {
                cl.renderScale = scale;
                cl.renderScaleAuto = false;
            } else {
                error = std::string("herd: --render-scale wants a number from 0.5 to 1 or 'auto', not '") + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--preview") {
            if (!(v = value(i, "--preview"))) return std::nullopt;
            cl.preview = v;
        } else if (arg == "--click") {
            if (!(v = value(i, "--click"))) return std::nullopt;
            const std::string_view text(v);
            const auto colon = text.find(':');
            long frame = -1, x = -1, y = -1;
            // 250:360,640 is a click at x 360, y 640 before frame 250. The upper limit on X and Y
            // matches the largest window size and keeps both within int.
            if (colon == std::string_view::npos || !ParseNumber(text.substr(0, colon), frame) ||
                !ParsePair(text.substr(colon + 1), ',', x, y) || frame < 0 || x < 0 || y < 0 || x > 16384 ||
                y > 16384) {
                error = std::string(
                            "herd: --click wants FRAME:X,Y with FRAME, X and Y from 0 (X, Y at most 16384), not '") +
                        v + "'";
                return std::nullopt;
            }
            cl.clicks.push_back({frame, static_cast<int>(x), static_cast<int>(y)});
        } else if (arg == "--key") {
            if (!(v = value(i, "--key"))) return std::nullopt;
            const std::string_view text(v);
            const auto colon = text.find(':');
            long from = -1, to = -1;
            // The missing colon needs its own case: npos + 1 wraps round to 0, and substr would
            // return the whole text as the name.
            const std::string_view name = colon == std::string_view::npos ? "" : text.substr(colon + 1);
            // 10-40:space holds space from frame 10 to frame 40. B has to be greater than A, so
            // equal frames are refused. The name is checked only for its letters, a to z; whether
            // such a key exists is not decided here.
            if (colon == std::string_view::npos || !ParsePair(text.substr(0, colon), '-', from, to) || from < 0 ||
                to <= from || name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != name.npos) {
                error = std::string(
                            "herd: --key wants A-B:NAME with frames 0 <= A < B and a lower-case key name, "
                            "not '") +
                        v + "'";
                return std::nullopt;
            }
            cl.keys.push_back({from, to, std::string(name)});
        } else if (arg == "--network") {
            // No message is built here, because whichever of the two helpers fails has already
            // filled error.
            if (!(v = value(i, "--network")) || !network(v, "--network")) return std::nullopt;
        } else if (arg == "--scene") {
            if (!(v = value(i, "--scene"))) return std::nullopt;
            cl.scene = v;
        } else if (arg == "--data-dir") {
            if (!(v = value(i, "--data-dir"))) return std::nullopt;
            cl.dataDir = v;
        } else if (arg == "--remote-config") {
            if (!(v = value(i, "--remote-config"))) return std::nullopt;
            cl.remoteConfig = v;
        } else if (arg == "--analytics") {
            if (!(v = value(i, "--analytics"))) return std::nullopt;
            cl.analytics = v;
            // From here on a bad address is blamed on the flag and no longer on the variable.
            analyticsFrom = "--analytics";
        } else if (arg == "--resources") {
            if (!(v = value(i, "--resources"))) return std::nullopt;
            cl.resourceRoot = v;
        } else {
            error = "herd: unknown argument '" + std::string(arg) + "' (see --help)";
            return std::nullopt;
        }
    }
    // Only the address that won is checked, so a bad HERD_ANALYTICS does no harm when --analytics
    // replaces it. An empty value skips the check and means no collector, which lets an empty
    // --analytics switch off the one from the environment. The parsed address is dropped;
    // OpenAnalytics parses the text again and relies on this check for the error message.
    if (!cl.analytics.empty()) {
        std::string why;
        if (!ParseCollectorAddress(cl.analytics, why)) {
            error = std::string("herd: ") + analyticsFrom + " wants http://host[:port][/path], not '" + cl.analytics +
                    "': " + why;
            return std::nullopt;
        }
    }
    if (lastFrameScreenshot) {
        // Still negative means that no --frames was given, so there is no last frame to name.
        if (cl.frames < 0) {
            error = "herd: --screenshot needs --frames N";
            return std::nullopt;
        }
        // With --frames 300 this adds the same entry as --screenshot-at 300:FILE, so later code
        // has one list to deal with.
        cl.screenshots.push_back({cl.frames, *lastFrameScreenshot});
    }
    // Without this, the tries would start from the stored level and have no last level.
    if (cl.tries > 0 && cl.firstLevel == 0) {
        error = "herd: --tries " + std::to_string(cl.tries) + " needs --levels A-B";
        return std::nullopt;
    }
    // Has to follow the push above: by now the list holds the pictures of both flags, so one test
    // covers --screenshot and --screenshot-at.
    if (!cl.screenshots.empty() && cl.headless) {
        error = "herd: --screenshot needs a window; leave out --headless";
        return std::nullopt;
    }
    return cl;
}

}  // namespace herd
