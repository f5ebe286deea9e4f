// The runner, the pursuer and the obstacles: the gap rules, the checkpoints, the
// obstacles' one hit each, and the closing scenes of a win and a loss.
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/core/world.h"
#include "rungame/run_game_obstacles_data.h"
#include "support/run_game_fixture.h"

namespace herd {
namespace {

using State = RunGameState;

// Adds nothing to the shared fixture and only gives these scripted scenes a suite of their own. A
// test runs one frame to get the chase going, changes the runner or lets it run into something,
// then counts frames, sixty to a second, until the effect is due. The frame counts sit just before
// or well after a timer's end, so changing a duration in the actors means recounting them here.
class RunGameActorsTest : public testing::RunGameTest {};

// Obstacle hits a second apart (past the runner's 0.75 s slow-down), maybe a checkpoint,
// and more hits.
struct GapCase {
    // Becomes the suffix of the test's name, so it has to be unique in the list and made of
    // letters and digits.
    const char* name;
    int hits;
    // Applied between the two runs of hits, never before the first.
    bool checkpoint;
    int hitsAfter;
    // The signed z of targetDistance: -4 at the start, 0 when the pursuer has caught up.
    float gap;
    State ending;
};

class RunGameGapTest : public testing::RunGameTest, public ::testing::WithParamInterface<GapCase> {
protected:
    // The wait after a hit has to outlast the slow-down of 45 frames, or the next hit would be
    // ignored and the gap would come out too wide.
    void Hit(int count) {
        for (int i = 0; i < count; ++i) {
            runner_->HitObject();
            RunFrames(60);
        }
    }
};

// TargetLeave is called directly, so no checkpoint volume has to be placed and reached. The
// slow-down of the last hit is over by then, which keeps the two rules apart.
TEST_P(RunGameGapTest, EachHitBringsThePursuerHalfAUnitCloserAndACheckpointPushesItBack) {
    RunFrames(1);
    Hit(GetParam().hits);
    if (GetParam().checkpoint) runner_->TargetLeave();
    Hit(GetParam().hitsAfter);
    EXPECT_FLOAT_EQ(runner_->targetDistance.z, GetParam().gap);
    EXPECT_EQ(manager_->mode, GetParam().ending);
}

// From -4 each counted hit adds 0.5, so seven give -0.5 and the eighth gives 0 and the loss. A
// checkpoint sets the gap to -3.5 wherever it stood: five hits leave -1.5, the checkpoint makes it
// -3.5 and one more hit -3.0. From -3.5 it takes seven hits to lose, not eight.
INSTANTIATE_TEST_SUITE_P(Courses, RunGameGapTest,
                         ::testing::Values(GapCase{"OneHit", 1, false, 0, -3.5f, State::game},
                                           GapCase{"SevenHits", 7, false, 0, -0.5f, State::game},
                                           GapCase{"EightHitsCloseTheGap", 8, false, 0, 0.0f, State::gameOver},
                                           GapCase{"ACheckpointResetsTheGap", 5, true, 1, -3.0f, State::game},
                                           GapCase{"SevenMoreHitsAfterACheckpoint", 7, true, 7, 0.0f, State::gameOver},
                                           GapCase{"SixMoreHitsAfterACheckpoint", 7, true, 6, -0.5f, State::game}),
                         [](const ::testing::TestParamInfo<GapCase>& info) { return std::string(info.param.name); });

// The second hit comes 21 frames into the slow-down of 45 and changes neither gap nor count. It
// does not restart the timer either: the speed is back 51 frames after the first hit, while a
// restart would have held it down until frame 66.
TEST_F(RunGameActorsTest, AHitSlowsTheRunnerOnceAndHitsDuringTheSlowDownDoNotCount) {
    RunFrames(1);
    runner_->HitObject();
    EXPECT_FLOAT_EQ(runner_->speed, 0.5f);
    RunFrames(1);
    EXPECT_EQ(RunnerAnim().CurrentState(), "Die");
    RunFrames(20);
    runner_->HitObject();
    EXPECT_FLOAT_EQ(runner_->targetDistance.z, -3.5f);
    EXPECT_EQ(runner_->HitCount(), 1);
    RunFrames(30);
    EXPECT_FLOAT_EQ(runner_->speed, 5.0f);
    EXPECT_FALSE(runner_->bDelay);
    RunFrames(1);
    EXPECT_EQ(RunnerAnim().CurrentState(), "Run");
}

// The boost multiplies the current speed, so 0.5 becomes 0.6 and not 6. The end of the slow-down
// then writes the plain running speed of 5, which drops the boost.
TEST_F(RunGameActorsTest, ACheckpointDuringTheSlowDownBoostsTheSlowSpeedAndIsLostAfterIt) {
    Volume<RunGameClear>(0.2f);
    RunFrames(1);
    runner_->HitObject();
    RunFrames(10);  // the runner creeps into the checkpoint at its slow speed
    EXPECT_FLOAT_EQ(runner_->targetDistance.z, -3.5f);
    EXPECT_FLOAT_EQ(runner_->speed, 0.5f * 1.2f);
    RunFrames(60);
    EXPECT_FLOAT_EQ(runner_->speed, 5.0f);
}

TEST_F(RunGameActorsTest, TheRunnerMeetsEachObstacleOnceAndTwoAtOnceCostOneStep) {
    // The flag picks the kind: false vanishes on contact, true is knocked away. The side offsets
    // of 0.3 put both in the runner's path at the same depth.
    RunGameObstacles& puddle = Obstacle(2.0f, false, -0.3f);
    RunGameObstacles& crate = Obstacle(2.0f, true, 0.3f);
    RunGameObstacles& later = Obstacle(6.0f, false);
    RunFrames(40);
    EXPECT_TRUE(puddle.bCol);
    // An obstacle marks itself as met even when its hit falls into a running slow-down and costs
    // nothing.
    EXPECT_TRUE(crate.bCol);
    EXPECT_FLOAT_EQ(runner_->targetDistance.z, -3.5f);
    // The puddle vanished, the crate flew off along the runner's forward.
    EXPECT_EQ(puddle.GetTransform().LocalScale(), glm::vec3(0.0f));
    const Rigidbody& body = *crate.GetGameObject().GetComponent<Rigidbody>();
    EXPECT_GT(body.Velocity().z, 5.0f);
    // Long enough for the slow-down to end before the runner gets to the obstacle at 6, so this
    // hit counts again and the gap goes from -3.5 to -3.0.
    RunFrames(90);
    EXPECT_TRUE(later.bCol);
    EXPECT_FLOAT_EQ(runner_->targetDistance.z, -3.0f);
    EXPECT_EQ(runner_->HitCount(), 2);
}

TEST_F(RunGameActorsTest, SomethingWithoutThePlayerTagOnlyWritesTheLogLine) {
    RunGameObstacles& puddle = Obstacle(0.0f, false, 0.0f);
    GameObject& ball = Make("Ball");
    ball.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    // Without gravity the ball stays inside the puddle for both frames.
    ball.AddComponent<Rigidbody>().useGravity = false;
    ball.AddComponent<SphereCollider>().radius = 0.2f;
    // Keeps the tagged runner out of reach, so the contact under test is the ball's alone.
    runner_->GetTransform().SetPosition({0.0f, 0.0f, -20.0f});
    RunFrames(2);
    EXPECT_TRUE(log_.Contains("col"));
    EXPECT_FALSE(puddle.bCol);
    EXPECT_EQ(puddle.GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(runner_->targetDistance.z, -4.0f);
}

TEST_F(RunGameActorsTest, AfterAWinTheRunnerWalksToTheGoalAndDancesWhileThePursuerRunsOff) {
    GameObject& marker = Make("GoalMarker");
    // The marker lies two units past the goal volume at 4, so the runner still has a way to walk
    // after the win.
    marker.GetTransform().SetPosition({0.0f, 0.0f, 6.0f});
    Make("Data").AddComponent<RunGameObstaclesData>().goalPos = Ref<GameObject>(marker);
    Volume<RunGameGoal>(4.0f);
    // Stops on the very frame of the win, because the waits below are counted from it. Sixty
    // frames cover 5 units, enough to reach the volume at 4.
    for (int i = 0; i < 60 && manager_->mode != State::gameClear; ++i) RunFrames(1);
    ASSERT_EQ(manager_->mode, State::gameClear);
    EXPECT_EQ(runner_->goalPosition.Get(), &marker);
    EXPECT_EQ(pursuer_->mode, State::gameOver);  // it stands for half a second
    const glm::vec3 stood = PursuerAt();
    // 28 frames are just short of the half second of standing, and the 4 after them just past it.
    // The pursuer's mode reads gameOver meanwhile, though the chase was won.
    RunFrames(28);
    EXPECT_EQ(PursuerAt(), stood);
    RunFrames(4);
    EXPECT_EQ(pursuer_->mode, State::gameClear);
    RunFrames(60);
    EXPECT_NEAR(RunnerAt().z, 6.0f, 0.3f);
    EXPECT_EQ(RunnerAnim().CurrentState(), "crouchidle");
    RunFrames(90);
    EXPECT_EQ(RunnerAnim().CurrentState(), "Dance");
    EXPECT_NEAR(std::abs(runner_->GetTransform().EulerAngles().y - 90.0f), 0.0f, 8.0f);
    EXPECT_GT(PursuerAt().z, stood.z + 10.0f);
    // The camera reached its close offset 4 s after the win.
    EXPECT_NEAR(glm::distance(camera_->GetTransform().Position(), RunnerAt() + camera_->GameClearAfterDistance), 0.0f,
                1e-3f);
}

TEST_F(RunGameActorsTest, AfterALossThePursuerCatchesUpAndTheRunnerTurnsRound) {
    RunFrames(1);
    // Closes the gap by hand in place of eight hits; the end check sees it on the next frame.
    runner_->targetDistance.z = 0.0f;
    RunFrames(1);
    ASSERT_EQ(manager_->mode, State::gameOver);
    const float caughtAt = RunnerAt().z;
    // At a steady 3 units per second, 70 frames would cover 3.5 units; the 2.5 expected below is
    // what the slowing leaves.
    RunFrames(70);
    // It coasts on from 3 units per second, slowing.
    EXPECT_NEAR(RunnerAt().z - caughtAt, 2.5f, 0.1f);
    EXPECT_EQ(RunnerAnim().CurrentState(), "Miserable");
    RunFrames(30);
    EXPECT_NEAR(runner_->GetTransform().EulerAngles().y, 180.0f, 15.0f);
    EXPECT_EQ(PursuerAnim().CurrentState(), "panic");
    EXPECT_LT(glm::distance(PursuerAt(), RunnerAt()), 1.5f);
    EXPECT_NEAR(glm::distance(camera_->GetTransform().Position(), RunnerAt() + camera_->GameOverDistance), 0.0f, 0.5f);
}

}  // namespace
}  // namespace herd
