#pragma once
// The executable's flags.
#include <optional>
#include <string>
#include <vector>

#include "loop/autopilot.h"

#include "platform/services/ad_network_settings.h"
#include "platform/services/reachability.h"

namespace herd {

// A press and release at a window pixel (origin top-left, as in a screenshot) before a frame.
struct ScriptedClick {
    long frame = 0;
    int x = 0;
    int y = 0;
};

// A key held from frame `from` up to frame `to` (before each); "escape" is the back press at
// `from`.
struct ScriptedKey {
    long from = 0;
    long to = 0;
    std::string name;
};

// A PNG of the frame that --frames FRAME would end on, written to path.
struct ScriptedScreenshot {
    long frame = 0;
    std::string path;
};

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    long frames = -1;          // -1: until quit
    std::string dataDir;       // settings store and log; empty: the default directory
    std::string remoteConfig;  // address of the remote configuration; empty: none
    std::string analytics;     // the analytics collector's address; empty: none (events go to a file)
    std::string resourceRoot;  // the data/ folder with templates and art
    int windowWidth = 720;
    int windowHeight = 1280;
    bool fullscreen = false;
    bool debug = false;  // --debug: the game scene's debug panel
    // --screenshot FILE (the last frame of --frames) and every --screenshot-at FRAME:FILE,
    // in the order given.
    std::vector<ScriptedScreenshot> screenshots;
    // --render-scale S: the 3D view's share of the window's resolution, fixed. Not given:
    // automatic, except for a run that takes screenshots, whose picture must not depend on the
    // machine's speed (full scale); `--render-scale auto` asks for automatic there too.
    std::optional<float> renderScale;
    bool renderScaleAuto = false;
    std::string scene;  // the first scene; empty: the loading screen
    bool autoplay = false;
    int firstLevel = 0;  // --levels A-B; 0: not given
    int lastLevel = 0;
    std::optional<unsigned> seed;
    std::string runner = "steady";  // --runner: how the autopilot plays the run game
    // --choices: how the autopilot leaves the panels after a stage.
    AutoplayChoices choices = AutoplayChoices::NoThanks;
    AutoplayPlayer player = AutoplayPlayer::Route;  // --player: who drags
    int tries = 0;                                  // --tries: per level; 0: one play of each, retried
    AdNetworkSettings ads;                          // --ads, else HERD_ADS
    std::string preview;                            // --preview: the panel shown over the first scene; empty: none
    std::vector<ScriptedClick> clicks;
    std::vector<ScriptedKey> keys;
    NetworkMode network = NetworkMode::System;  // --network, else HERD_NETWORK
};

// Parses argv; on a bad flag returns nothing and sets `error` to a line for the user.
std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string& error);
const char* HelpText();
// Where templates and art are read from without --resources: the installed data folder
// beside the executable's bin/, else the checkout's data/ the program was built from.
std::string DefaultResourceRoot();
// "herd 1.2.0 (commit abc1234)": the version and the commit the program was built from.
std::string VersionText();

}  // namespace herd
