#include "app/autoplay_run.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/stored_values.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "stage/autopilot.h"

namespace herd {

AutoplaySession::AutoplaySession(const CommandLine& cl, World& world) {
    AutopilotSettings settings;
    if (cl.firstLevel > 0) {
        settings.firstLevel = cl.firstLevel;
        settings.lastLevel = cl.lastLevel;
    } else {
        settings.firstLevel = ClearedLevel::Value() + 1;
        settings.lastLevel = settings.firstLevel;
    }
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

int AutoplaySession::ExitCode() const {
    if (!autopilot_->Done()) return 1;
    for (const AutoplayResult& r : autopilot_->Results()) {
        if (!r.KeptPromise()) return 1;
    }
    return 0;
}

int RunAutoplayHeadless(const CommandLine& cl, World& world) {
    constexpr float kFrame = 1.0f / 60.0f;
    AutoplaySession session(cl, world);
    for (long f = 0; (cl.frames < 0 || f < cl.frames) && !world.QuitRequested() && !session.Done(); ++f) {
        session.Tick();
        world.Frame(kFrame);
    }
    if (!session.Done()) std::printf("autoplay: stopped before the last level\n");
    world.Quit();
    return session.ExitCode();
}

}  // namespace herd
