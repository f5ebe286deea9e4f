#pragma once
// Plays each level of a range so many times, each try on a freshly built stage with its
// own seed, and tells per level how often it was cleared and with how many animals:
//
//     AutoplayTries tries(world, settings, 20);  // settings: the levels, the player, the seed
//     tries.onLevel = [](const AutoplayTriesLine& line) { print(line.Line()); };
//     ... every frame:  tries.Tick();  world.Frame(dt);  until tries.Done()
//
// Each try is one Autopilot for one level, so the run stores its levels and wallet like
// any autoplay run; a try that fails is not retried. The seed of a try is drawn from the
// run's seed, the level and the try, so the same seed plays the same run.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "loop/autopilot.h"

namespace herd {

class World;

struct AutoplayTriesLine {
    int level = 0;
    int stageId = 0;
    int tries = 0;
    int clears = 0;
    int64_t animalsOfClears = 0;  // summed over the clears
    int promised = 0;             // what the stage's route brings

    // Mean animals a clear brought; 0 without a clear.
    double MeanAnimals() const;
    // "level 4 stage 4: cleared 17 of 20 tries, 5.4 animals a clear (the route brings 6)".
    std::string Line() const;
};

class AutoplayTries {
public:
    // settings.firstLevel to *settings.lastLevel (a run without a last level plays the
    // first level only), `tries` from 1.
    AutoplayTries(World& world, AutopilotSettings settings, int tries);
    ~AutoplayTries();
    AutoplayTries(const AutoplayTries&) = delete;
    AutoplayTries& operator=(const AutoplayTries&) = delete;

    void Tick();
    bool Done() const { return done_; }
    int TotalTries() const { return totalTries_; }
    int TotalClears() const { return totalClears_; }
    // "tries: 30 levels, 600 tries, 412 cleared (69%)".
    std::string Summary() const;

    std::function<void(const AutoplayTriesLine&)> onLevel;

private:
    void StartTry();

    World& world_;
    AutopilotSettings settings_;
    int tries_ = 1;
    int lastLevel_ = 1;
    int level_ = 1;
    int try_ = 0;
    AutoplayTriesLine line_;
    std::unique_ptr<Autopilot> autopilot_;
    std::optional<AutoplayResult> result_;  // of the try being played, once it has one
    int levels_ = 0;
    int totalTries_ = 0;
    int totalClears_ = 0;
    bool done_ = false;
};

}  // namespace herd
