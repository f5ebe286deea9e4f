#include "app/autoplay_run.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/stored_values.h"
#include "loop/autopilot.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace herd {

AutoplaySession::AutoplaySession(const CommandLine& cl, World& world) {
    AutopilotSettings settings;
    if (cl.firstLevel > 0) {
        settings.firstLevel = cl.firstLevel;
        settings.lastLevel = cl.lastLevel;
    } else {
        // From the stored level on to the end of the stage list.
        const int cleared = ClearedLevel::Value();
        if (cleared == INT_MAX) {
            Log::Warning("autoplay: stored ClearedLevel " + std::to_string(cleared) + " has no next level; playing level " +
                         std::to_string(cleared));
        }
        settings.firstLevel = cleared < INT_MAX ? cleared + 1 : cleared;
        settings.lastLevel = std::nullopt;
    }
    settings.choices = cl.choices;
    settings.seed = cl.seed.value_or(1);
    autopilot_ = std::make_unique<Autopilot>(world, settings);
    autopilot_->onResult = [](const AutoplayResult& r) {
        const std::string line = r.Line();
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        Log::Info("autoplay: " + line);
    };
    // For tuning a route: what the herd and the hunters do, twice a second.
    if (std::getenv("HERD_AUTOPLAY_TRACE")) {
        autopilot_->onTrace = [](const std::string& line) { std::printf("  %s\n", line.c_str()); };
    }
}

AutoplaySession::~AutoplaySession() = default;

void AutoplaySession::Tick() { autopilot_->Tick(); }

bool AutoplaySession::Done() const { return autopilot_->Done(); }

void AutoplaySession::PrintSummary() const {
    const std::string line = autopilot_->Summary();
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    Log::Info(line);
}

int AutoplaySession::ExitCode() const {
    const AutoplayTally& tally = autopilot_->Tally();
    return autopilot_->Done() && tally.keptPromise == tally.played && tally.storeFaults == 0 ? 0 : 1;
}

int RunAutoplayHeadless(const CommandLine& cl, World& world) {
    constexpr float kFrame = 1.0f / 60.0f;
    AutoplaySession session(cl, world);
    for (long f = 0; (cl.frames < 0 || f < cl.frames) && !world.QuitRequested() && !session.Done(); ++f) {
        session.Tick();
        world.Frame(kFrame);
    }
    if (!session.Done()) std::printf("autoplay: stopped before the last level\n");
    session.PrintSummary();
    world.Quit();
    return session.ExitCode();
}

}  // namespace herd
