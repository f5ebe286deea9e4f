#pragma once
// --autoplay: the autopilot plays the levels of --levels through the stage loop and
// prints one line per level. Headless it runs the virtual clock as fast as it can; in
// the window, the frame loop ticks an AutoplaySession before each frame:
//
//     std::unique_ptr<AutoplaySession> autoplay;
//     if (cl.autoplay) autoplay = std::make_unique<AutoplaySession>(cl, world);
//     ... every frame:  if (autoplay) autoplay->Tick();  world.Frame(dt);
//
// Without --levels it plays from the stored level (cleared level + 1) to the level that
// plays the last entry of the stage list, and stops. With the
// environment variable HERD_AUTOPLAY_TRACE set it also prints what the herd and the
// hunters do, twice a second, for tuning a route.
#include <memory>

#include "app/command_line.h"

namespace herd {

class Autopilot;
class World;

class AutoplaySession {
public:
    // Create it before the first frame of the game scene, so that the stage loop builds
    // the first level itself.
    AutoplaySession(const CommandLine& commandLine, World& world);
    ~AutoplaySession();

    void Tick();
    bool Done() const;
    // The run's last line: levels, retries, the stored wallet, skins owned, ads shown.
    void PrintSummary() const;
    // 0 when every level was cleared with the animals its route promises and the settings
    // store kept every clear, 1 otherwise.
    int ExitCode() const;

private:
    std::unique_ptr<Autopilot> autopilot_;
};

// Runs the world headless until the autopilot has played every level (or --frames ends).
int RunAutoplayHeadless(const CommandLine& commandLine, World& world);

}  // namespace herd
