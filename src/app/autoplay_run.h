#pragma once
// --autoplay: the autopilot plays the levels of --levels through the stage loop and
// prints one line per level. Headless it runs the virtual clock as fast as it can; in
// the window, the frame loop ticks an AutoplaySession before each frame:
//
//     std::unique_ptr<AutoplaySession> autoplay;
//     if (cl.autoplay) autoplay = std::make_unique<AutoplaySession>(cl, world);
//     ... every frame:  if (autoplay) autoplay->Tick();  world.Frame(dt);
//
// In the run game's scene, RunnerSceneForAd, it plays the chase instead (with the style
// of --runner) and prints its one result line.
//
// With --tries N it plays each level N times from a fresh stage (--player says who
// drags) and prints one line per level instead: how often it was cleared, with how many
// animals.
//
// Without --levels it plays from the stored level (cleared level + 1) to the level that
// plays the last entry of the stage list, and stops. With the
// environment variable HERD_AUTOPLAY_TRACE set it also prints what the herd and the
// hunters do, twice a second, for tuning a route.
#include <memory>

#include "app/command_line.h"

namespace herd {

class Autopilot;
class AutoplayTries;
class RunGameAutopilot;
class World;

class AutoplaySession {
public:
    // Create it before the first frame of the game scene, so that the stage loop builds
    // the first level itself.
    AutoplaySession(const CommandLine& commandLine, World& world);
    ~AutoplaySession();

    void Tick();
    bool Done() const;
    int Cleared() const;  // levels cleared so far
    // The run's last line: levels, retries, the stored wallet, skins owned, ads shown.
    void PrintSummary() const;
    // 0 when every level was cleared with the animals its route promises and the settings
    // store kept every clear, 1 otherwise; with --tries, 0 once every try was played. In the run game: 0 when the chase
    // ended as its style means to (steady: won, clumsy: lost).
    int ExitCode() const;

private:
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<AutoplayTries> tries_;
    std::unique_ptr<RunGameAutopilot> runGame_;
    bool clumsy_ = false;
};

// Runs the world headless until the autopilot has played every level (or --frames ends).
int RunAutoplayHeadless(const CommandLine& commandLine, World& world);

}  // namespace herd
