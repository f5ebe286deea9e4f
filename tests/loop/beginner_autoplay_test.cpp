// The beginner autopilot: a seeded first-time player that plays a stage otherwise than
// the route does, clears the first stage most of the time and a hard one less often.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "loop/autoplay_tries.h"
#include "loop/autopilot.h"
#include "support/game_scene.h"

namespace herd::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Game seconds a try may take, the stage-end flow included.
constexpr float kTrySeconds = 220.0f;

class BeginnerAutoplayTest : public GameDataTest {
protected:
    BeginnerAutoplayTest() { world_.RegisterScene("GameScene", BuildGameScene); }

    // One play of the level on a fresh game scene: its first result.
    AutoplayResult PlayOnce(int level, AutoplayPlayer player, uint32_t seed) {
        AutopilotSettings settings;
        settings.firstLevel = level;
        settings.lastLevel = level;
        settings.player = player;
        settings.seed = seed;
        std::optional<AutoplayResult> result;
        Autopilot autopilot(world_, settings);
        autopilot.onResult = [&result](const AutoplayResult& r) {
            if (!result) result = r;
        };
        world_.LoadSceneNow("GameScene");
        for (int f = 0; f < static_cast<int>(kTrySeconds / kFrame) && !result; ++f) {
            autopilot.Tick();
            world_.Frame(kFrame);
        }
        EXPECT_TRUE(result) << "level " << level << " did not end";
        return result.value_or(AutoplayResult{});
    }

    AutoplayTriesLine Tries(int level, int tries) {
        AutopilotSettings settings;
        settings.firstLevel = level;
        settings.lastLevel = level;
        settings.player = AutoplayPlayer::Beginner;
        std::vector<AutoplayTriesLine> lines;
        AutoplayTries run(world_, settings, tries);
        run.onLevel = [&lines](const AutoplayTriesLine& line) { lines.push_back(line); };
        world_.LoadSceneNow("GameScene");
        for (int f = 0; f < static_cast<int>(tries * kTrySeconds / kFrame) && !run.Done(); ++f) {
            run.Tick();
            world_.Frame(kFrame);
        }
        EXPECT_TRUE(run.Done()) << "the tries at level " << level << " did not end";
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? AutoplayTriesLine{} : lines.front();
    }
};

std::string Outcome(const AutoplayResult& r) {
    return std::to_string(r.cleared) + " " + std::to_string(r.animals) + " animals, " + std::to_string(r.lost) +
           " lost, " + std::to_string(r.seconds) + " s";
}

TEST_F(BeginnerAutoplayTest, TheSameSeedPlaysTheSameAndTheBeginnerIsNoRoutePlayer) {
    // A short stage with a hunter, a wait and turns, where how one drags shows.
    constexpr int kLevel = 9;
    const AutoplayResult first = PlayOnce(kLevel, AutoplayPlayer::Beginner, 7);
    const AutoplayResult again = PlayOnce(kLevel, AutoplayPlayer::Beginner, 7);
    const AutoplayResult otherSeed = PlayOnce(kLevel, AutoplayPlayer::Beginner, 8);
    const AutoplayResult route = PlayOnce(kLevel, AutoplayPlayer::Route, 7);
    EXPECT_EQ(Outcome(first), Outcome(again));
    EXPECT_NE(Outcome(first), Outcome(otherSeed));
    EXPECT_NE(Outcome(first), Outcome(route));
    EXPECT_TRUE(route.KeptPromise()) << route.Line();
}

TEST_F(BeginnerAutoplayTest, TheFirstStageIsClearedMostOfTheTimeAndAHardOneLessOften) {
    constexpr int kTries = 4;
    const AutoplayTriesLine easy = Tries(1, kTries);
    const AutoplayTriesLine hard = Tries(24, kTries);
    EXPECT_EQ(easy.tries, kTries);
    EXPECT_GE(easy.clears, kTries - 1) << easy.Line();
    EXPECT_EQ(easy.animalsOfClears, static_cast<int64_t>(easy.clears) * easy.promised) << easy.Line();
    EXPECT_LT(hard.clears, easy.clears) << hard.Line();
}

}  // namespace
}  // namespace herd::testing
