/*
 * Steps through levels and tries as a small state machine that Tick drives, with one autopilot
 * alive at a time. The autopilot's callback only stores its result; a later Tick drops that
 * autopilot, adds the result to the level's line and the run's totals, then starts the next try or
 * ends the run. Reports come only from Tick, so onLevel can be set after construction without
 * missing a level.
 */
#include "loop/autoplay_tries.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "loop/stage_loop_manager.h"
#include "platform/core/world.h"

namespace herd {

namespace {

// SplitMix64's finaliser: neighbouring levels and tries get unrelated seeds.
uint32_t TrySeed(uint32_t seed, int level, int attempt) {
    // The seed fills the high 32 bits and the level starts at bit 12, so tries below 4096 never
    // touch the level's bits: level 2, try 5 gives 2 * 4096 + 5 = 8197 in the low half.
    uint64_t z = (static_cast<uint64_t>(seed) << 32) ^ (static_cast<uint64_t>(static_cast<uint32_t>(level)) << 12) ^
                 static_cast<uint64_t>(static_cast<uint32_t>(attempt));
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<uint32_t>(z ^ (z >> 31));
}

}  // namespace

double AutoplayTriesLine::MeanAnimals() const {
    return clears > 0 ? static_cast<double>(animalsOfClears) / clears : 0.0;
}

std::string AutoplayTriesLine::Line() const {
    std::string line = "level " + std::to_string(level) + " stage " + std::to_string(stageId) + ": cleared " +
                       std::to_string(clears) + " of " + std::to_string(tries) + (tries == 1 ? " try" : " tries");
    if (clears > 0) {
        char mean[32];
        std::snprintf(mean, sizeof mean, "%.1f", MeanAnimals());
        line += std::string(", ") + mean + " animals a clear";
    }
    if (promised > 0) line += " (the route brings " + std::to_string(promised) + ")";
    return line;
}

AutoplayTries::AutoplayTries(World& world, AutopilotSettings settings, int tries) :
    world_(world), settings_(std::move(settings)), tries_(tries) {
    level_ = settings_.firstLevel;
    lastLevel_ = settings_.lastLevel.value_or(level_);
    // An empty or invalid range is done at once, with no autopilot made; Tick then returns before
    // it would use one.
    if (tries_ < 1 || level_ < 1 || lastLevel_ < level_) {
        done_ = true;
        return;
    }
    StartTry();
}

AutoplayTries::~AutoplayTries() = default;

void AutoplayTries::StartTry() {
    AutopilotSettings settings = settings_;
    settings.firstLevel = level_;
    settings.lastLevel = level_;
    settings.seed = TrySeed(settings_.seed, level_, try_);
    result_.reset();
    autopilot_ = std::make_unique<Autopilot>(world_, settings);
    autopilot_->onResult = [this](const AutoplayResult& r) {
        // The first result of a try stands; later ones are ignored.
        if (!result_) result_ = r;
    };
    // The stage of the last try is spent: the loop builds the level afresh.
    if (StageLoopManager* loop = world_.FindObjectOfType<StageLoopManager>()) loop->Init();
}

void AutoplayTries::Tick() {
    if (done_) return;
    if (!result_) {
        autopilot_->Tick();
        return;
    }
    // Copied because StartTry clears result_.
    const AutoplayResult r = *result_;
    autopilot_.reset();
    if (try_ == 0) {
        line_ = AutoplayTriesLine{};
        line_.level = r.level;
        line_.stageId = r.stageId;
    }
    ++line_.tries;
    ++totalTries_;
    line_.promised = std::max(line_.promised, r.promised);
    if (r.cleared) {
        ++line_.clears;
        ++totalClears_;
        line_.animalsOfClears += r.animals;
    }
    // try_ counts from 0: with 3 tries, the level ends when it reaches 3.
    if (++try_ >= tries_) {
        ++levels_;
        if (onLevel) onLevel(line_);
        try_ = 0;
        if (level_ >= lastLevel_) {
            done_ = true;
            return;
        }
        ++level_;
    }
    StartTry();
}

std::string AutoplayTries::Summary() const {
    // Multiplying first keeps the fraction, in 64 bits against overflow: 1 of 4 gives 100 / 4 =
    // 25.
    const int percent = totalTries_ > 0 ? static_cast<int>(100LL * totalClears_ / totalTries_) : 0;
    return "tries: " + std::to_string(levels_) + (levels_ == 1 ? " level, " : " levels, ") +
           std::to_string(totalTries_) + " tries, " + std::to_string(totalClears_) + " cleared (" +
           std::to_string(percent) + "%)";
}

}  // namespace herd
