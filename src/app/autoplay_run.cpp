/*
 * Plays the game by itself with one of three players, chosen once in the constructor: the run
 * game's autopilot when its scene is active, the repeated tries when a count was given, otherwise
 * the plain autopilot. Only the chosen pointer is set, and the other methods dispatch on which one
 * that is. The headless loop ticks the session before each world frame until the session is done,
 * the frame limit is reached or the world wants to quit, then prints a summary and returns the
 * exit code.
 */
#include "app/autoplay_run.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/stored_values.h"
#include "loop/autoplay_tries.h"
#include "loop/autopilot.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "rungame/run_game_autopilot.h"
#include "rungame/run_game_manager.h"
#include "services/network_connection_manager.h"

namespace herd {

namespace {
// Flushed line by line, because a pipe or a file would otherwise hold results back until its
// buffer fills.
void PrintResult(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    Log::Info("autoplay: " + line);
}
}  // namespace

AutoplaySession::AutoplaySession(const CommandLine& cl, World& world) {
    // Reads the active scene, so the first scene has to be loaded before the session is created.
    if (world.ActiveSceneName() == RunGameManager::kSceneName) {
        clumsy_ = cl.runner == "clumsy";
        runGame_ = std::make_unique<RunGameAutopilot>(world, clumsy_ ? RunGameStyle::clumsy : RunGameStyle::steady);
        runGame_->onResult = [](const RunGameResult& r) { PrintResult(r.Line()); };
        return;
    }
    AutopilotSettings settings;
    if (cl.firstLevel > 0) {
        settings.firstLevel = cl.firstLevel;
        settings.lastLevel = cl.lastLevel;
    } else {
        // From the stored level on to the end of the stage list.
        const int cleared = ClearedLevel::Value();
        if (cleared == INT_MAX) {
            Log::Warning("autoplay: stored ClearedLevel " + std::to_string(cleared) +
                         " has no next level; playing level " + std::to_string(cleared));
        }
        // A stored 7 starts at level 8. INT_MAX is kept as it is, since adding one would overflow.
        settings.firstLevel = cleared < INT_MAX ? cleared + 1 : cleared;
        settings.lastLevel = std::nullopt;
    }
    settings.choices = cl.choices;
    // A fixed seed when none is given, so runs without --seed start from the same one.
    settings.seed = cl.seed.value_or(1);
    settings.player = cl.player;
    if (cl.tries > 0) {
        tries_ = std::make_unique<AutoplayTries>(world, settings, cl.tries);
        tries_->onLevel = [](const AutoplayTriesLine& line) { PrintResult(line.Line()); };
        return;
    }
    autopilot_ = std::make_unique<Autopilot>(world, settings);
    autopilot_->onResult = [](const AutoplayResult& r) { PrintResult(r.Line()); };
    // For tuning a route: what the herd and the hunters do, twice a second.
    if (std::getenv("HERD_AUTOPLAY_TRACE")) {
        autopilot_->onTrace = [](const std::string& line) { std::printf("  %s\n", line.c_str()); };
    }
}

AutoplaySession::~AutoplaySession() = default;

void AutoplaySession::Tick() {
    if (runGame_) runGame_->Tick();
    else if (tries_) tries_->Tick();
    else autopilot_->Tick();
}

bool AutoplaySession::Done() const {
    if (runGame_) return runGame_->Done();
    return tries_ ? tries_->Done() : autopilot_->Done();
}

int AutoplaySession::Cleared() const {
    if (tries_) return tries_->TotalClears();
    return autopilot_ ? autopilot_->Tally().cleared : 0;
}

void AutoplaySession::PrintSummary() const {
    if (runGame_) return;  // the run game prints its own result
    const std::string line = tries_ ? tries_->Summary() : autopilot_->Summary();
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    Log::Info(line);
}

int AutoplaySession::ExitCode() const {
    if (runGame_) {
        const std::optional<RunGameResult>& r = runGame_->Result();
        // Steady needs won to be true and clumsy needs it false, hence the comparison with
        // clumsy_. A chase with no result, or one that has not ended, gives 1.
        return r && r->ended && r->won != clumsy_ ? 0 : 1;
    }
    if (tries_) return tries_->Done() ? 0 : 1;
    const AutoplayTally& tally = autopilot_->Tally();
    // A run cut short gives 1 even when its levels went well so far, and so does one kept promise
    // too few, such as 4 of 5 played.
    return autopilot_->Done() && tally.keptPromise == tally.played && tally.storeFaults == 0 ? 0 : 1;
}

int RunAutoplayHeadless(const CommandLine& cl, World& world) {
    constexpr float kFrame = 1.0f / 60.0f;
    AutoplaySession session(cl, world);
    // A negative count means no limit. With --frames 120 the world advances at most 120 steps, two
    // seconds of unscaled time.
    for (long f = 0; (cl.frames < 0 || f < cl.frames) && !world.QuitRequested() && !session.Done(); ++f) {
        session.Tick();
        world.Frame(kFrame);
    }
    if (!session.Done()) std::printf("autoplay: stopped before the last level\n");
    if (const NetworkConnectionManager* network = NetworkConnectionManager::Singleton.Get();
        network && network->IsPaused()) {
        std::printf(
            "autoplay: no network: the not-connected overlay is up, game time is frozen at %.2f s "
            "(time scale %g), %d %s cleared\n",
            world.Time().time, static_cast<double>(world.Time().timeScale), session.Cleared(),
            session.Cleared() == 1 ? "level" : "levels");
    }
    session.PrintSummary();
    world.Quit();
    return session.ExitCode();
}

}  // namespace herd
