// The chase's flow: the states, the steering drag, the tutorial point once per visit and
// the end checks, on the virtual clock.
#include <gmock/gmock.h>

#include "support/run_game_fixture.h"

namespace herd {
namespace {

using State = RunGameState;

// Adds nothing to the shared fixture. Down and Move feed it a finger's x in pixels and take effect
// at once, without a frame in between, while triggers and end checks need RunFrames. At 5 units
// per second a frame moves the runner a twelfth of a unit, which is how the frame counts are
// matched to the places of the volumes.
class RunGameManagerTest : public testing::RunGameTest {};

// One frame is enough to take the manager, both actors and the camera into the game state.
TEST_F(RunGameManagerTest, TheStartStepStartsTheChaseOfEveryActor) {
    RunFrames(1);
    EXPECT_EQ(manager_->mode, State::game);
    EXPECT_EQ(runner_->mode, State::game);
    EXPECT_EQ(pursuer_->mode, State::game);
    EXPECT_EQ(camera_->mode, RunGameCameraState::game);
    EXPECT_FALSE(angry_->ActiveSelf());
    // One second of running at 5 units per second, the pursuer trailing.
    RunFrames(60);
    EXPECT_NEAR(RunnerAt().z, 5.0f, 0.1f);
    EXPECT_LT(PursuerAt().z, RunnerAt().z - 3.0f);
    EXPECT_EQ(RunnerAnim().CurrentState(), "Run");
}

// 108 pixels, 15 percent of a 720 pixel width, make one unit. Steps are measured from the previous
// finger position, not from where it went down: the last move goes from 684 to 252, which is -4
// units, and from 1.5 that ends at the edge of -1.5. Measured from the first touch it would stop
// at -1.
TEST_F(RunGameManagerTest, AcrossFifteenPercentOfTheScreenIsOneUnitAndTheTrackStopsAtItsEdges) {
    RunFrames(1);
    Down(360.0f);
    Move(360.0f + 108.0f);
    EXPECT_NEAR(RunnerAt().x, 1.0f, 1e-4f);
    Move(360.0f + 108.0f * 3.0f);
    EXPECT_FLOAT_EQ(RunnerAt().x, 1.5f);
    Move(360.0f - 108.0f);
    EXPECT_FLOAT_EQ(RunnerAt().x, -1.5f);
}

TEST_F(RunGameManagerTest, TheTutorialPointFreezesTheChaseUntilTheFirstSwipe) {
    Volume<RunGameTutorial>(2.0f);
    // 40 frames would cover 3.3 units, so the runner has met the point at 2 and is already frozen.
    RunFrames(40);
    ASSERT_EQ(manager_->mode, State::tutorial);
    EXPECT_EQ(runner_->mode, State::tutorial);
    EXPECT_EQ(pursuer_->mode, State::tutorial);
    EXPECT_EQ(camera_->mode, RunGameCameraState::game);  // the camera is not told
    // The animators are stopped as well, so the figures do not run on the spot.
    EXPECT_EQ(RunnerAnim().Speed(), 0.0f);
    EXPECT_EQ(PursuerAnim().Speed(), 0.0f);
    const glm::vec3 runner = RunnerAt();
    const glm::vec3 pursuer = PursuerAt();
    RunFrames(120);
    EXPECT_EQ(RunnerAt(), runner);
    EXPECT_EQ(PursuerAt(), pursuer);

    // A finger that went down before it keeps steering through the end of the tutorial.
    Down(360.0f);
    // 20 pixels are over the swipe limit, so this one move both ends the tutorial and steers.
    Move(380.0f);
    EXPECT_EQ(manager_->mode, State::game);
    EXPECT_EQ(runner_->mode, State::game);
    EXPECT_EQ(RunnerAnim().Speed(), 1.0f);
    EXPECT_FALSE(manager_->bTutorialOn);
    EXPECT_EQ(Store().GetInt(RunGameManager::KEY, RunGameManager::defaultValue), 1);
    // The same finger goes on without a new Down. Its first 20 pixels still count, so the runner
    // ends at 1 + 20/108, about 1.185.
    Move(380.0f + 108.0f);
    EXPECT_NEAR(RunnerAt().x, 1.0f + 20.0f / 108.0f, 1e-4f);
    RunFrames(30);
    EXPECT_GT(RunnerAt().z, runner.z + 2.0f);
}

struct SwipeCase {
    // The length of a swipe to the left; the test subtracts it from the starting x.
    float pixels;
    bool endsTutorial;
};

class RunGameSwipeTest : public testing::RunGameTest, public ::testing::WithParamInterface<SwipeCase> {};

// The limit is on the distance, whichever way the finger goes, and it is strict: 10 pixels leave
// the tutorial on and 10.5 end it. The runner is steered either way, 40 pixels moving it by about
// -0.37.
TEST_P(RunGameSwipeTest, OnlyASwipeOfMoreThanTenPixelsEndsTheTutorial) {
    Volume<RunGameTutorial>(1.0f);
    RunFrames(30);
    ASSERT_EQ(manager_->mode, State::tutorial);
    Down(300.0f);
    Move(300.0f - GetParam().pixels);
    EXPECT_EQ(manager_->mode, GetParam().endsTutorial ? State::game : State::tutorial);
    EXPECT_EQ(manager_->bTutorialOn, !GetParam().endsTutorial);
    // Steering works in the tutorial too.
    EXPECT_NEAR(RunnerAt().x, -GetParam().pixels / 108.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Swipes, RunGameSwipeTest,
                         ::testing::Values(SwipeCase{10.0f, false}, SwipeCase{10.5f, true}, SwipeCase{5.0f, false},
                                           SwipeCase{40.0f, true}));

// A swipe of 12 pixels clears bTutorialOn before the runner is at the point. Passing it at 3 then
// changes nothing, and a second of running brings the runner beyond 4.
TEST_F(RunGameManagerTest, AnEarlySwipeClearsTheTutorialAndItsPointDoesNothing) {
    Volume<RunGameTutorial>(3.0f);
    RunFrames(1);
    Down(360.0f);
    Move(372.0f);
    EXPECT_FALSE(manager_->bTutorialOn);
    RunFrames(60);
    EXPECT_EQ(manager_->mode, State::game);
    EXPECT_GT(RunnerAt().z, 4.0f);
}

TEST_F(RunGameManagerTest, TheTutorialComesOncePerVisitAndAgainOnTheNext) {
    Volume<RunGameTutorial>(1.0f);
    Volume<RunGameTutorial>(3.0f);
    RunFrames(30);
    ASSERT_EQ(manager_->mode, State::tutorial);
    Down(360.0f);
    Move(340.0f);
    RunFrames(60);
    // The second point found the tutorial done.
    EXPECT_EQ(manager_->mode, State::game);
    EXPECT_GT(RunnerAt().z, 4.0f);

    // The next visit builds the scene anew; the stored mark is written, never read.
    world_.RegisterScene("Chase", [this](World&) {
        // The chase has to exist before the volume is added to it, and the builder runs on each
        // load, so the tutorial flag starts out set again although the store holds 1.
        BuildChase();
        Volume<RunGameTutorial>(1.0f);
    });
    world_.LoadSceneNow("Chase");
    RunFrames(30);
    EXPECT_EQ(manager_->mode, State::tutorial);
    EXPECT_EQ(Store().GetInt(RunGameManager::KEY, RunGameManager::defaultValue), 1);
}

// 110 pixels would be a little over one unit during the chase. After the loss x stays exactly 0.
TEST_F(RunGameManagerTest, DragsInTheEndStatesMoveNothing) {
    RunFrames(1);
    runner_->targetDistance.z = 0.0f;
    RunFrames(1);
    ASSERT_EQ(manager_->mode, State::gameOver);
    Down(360.0f);
    Move(470.0f);
    EXPECT_EQ(RunnerAt().x, 0.0f);
}

struct EndCase {
    const char* name;
    // Written over targetDistance.z once the chase runs, so no hits are needed to reach it.
    float gap;
    bool goal;
    State ending;
};

class RunGameEndTest : public testing::RunGameTest, public ::testing::WithParamInterface<EndCase> {};

// Sets both inputs by hand and gives the end checks one frame to act on them.
TEST_P(RunGameEndTest, TheEndChecksDecideFromTheGapAndTheGoal) {
    RunFrames(1);
    runner_->targetDistance.z = GetParam().gap;
    runner_->bGoal = GetParam().goal;
    RunFrames(1);
    EXPECT_EQ(manager_->mode, GetParam().ending);
    // With the chase still running there is no ending whose finality could be tested.
    if (GetParam().ending == State::game) return;
    EXPECT_EQ(runner_->mode, GetParam().ending);
    EXPECT_EQ(camera_->mode,
              GetParam().ending == State::gameOver ? RunGameCameraState::gameOver : RunGameCameraState::gameClear);
    // Both endings are final.
    runner_->targetDistance.z = -4.0f;
    // Turns the goal flag round along with reopening the gap. After a loss this reports the goal
    // ten frames long and must not make a win of it, although a goal in the same frame as the loss
    // does.
    runner_->bGoal = !runner_->bGoal;
    RunFrames(10);
    EXPECT_EQ(manager_->mode, GetParam().ending);
}

// A gap of -0.1 still keeps the chase going and 0 ends it. When both conditions hold in one frame
// the win is what remains.
INSTANTIATE_TEST_SUITE_P(Endings, RunGameEndTest,
                         ::testing::Values(EndCase{"GapOpen", -0.5f, false, State::game},
                                           EndCase{"GapAtTheMark", -0.1f, false, State::game},
                                           EndCase{"GapClosed", 0.0f, false, State::gameOver},
                                           EndCase{"Goal", -4.0f, true, State::gameClear},
                                           // The loss runs first and the win right after it.
                                           EndCase{"GapClosedAtTheGoal", 0.0f, true, State::gameClear}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(RunGameManagerTest, TheRunnerReachingTheGoalTriggerWinsOnce) {
    GameObject& goal = Volume<RunGameGoal>(3.0f);
    // The volume destroys itself when it is met. A Ref then reads as empty, where the plain
    // reference would point at a dead object.
    const Ref<GameObject> goalRef(goal);
    // 50 frames cover a little over 4 units, past the volume at 3.
    RunFrames(50);
    EXPECT_TRUE(runner_->bGoal);
    EXPECT_EQ(manager_->mode, State::gameClear);
    EXPECT_FALSE(goalRef);  // the volume removed itself
}

}  // namespace
}  // namespace herd
