// The stage: its three events, the last remover, and the goal run from the goal line to
// the chest.
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "foundation/haptic_active_manager.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/services/haptics.h"
#include "stage/electrical.h"
#include "stage/goal.h"
#include "stage/hunter.h"
#include "stage/stage_manager.h"
#include "stage/treasure_chest.h"
#include "support/stage_fixture.h"

namespace herd {
namespace {

// Every chest strike ends in one haptic tap; this records the frame and what the herd
// looked like at that moment.
class StrikeRecorder final : public HapticFeedback {
public:
    // The recorder is the current haptic service for as long as it lives. The destructor leaves
    // none installed instead of putting back an earlier one, so two recorders must not overlap.
    explicit StrikeRecorder(World& world) : world_(world) { HapticFeedback::SetCurrent(this); }
    ~StrikeRecorder() override { HapticFeedback::SetCurrent(nullptr); }
    void Impact(HapticImpact) override {
        // The frame is stored before the callback runs, so a callback finds its own strike already
        // counted: in the first one frames.size() is 1.
        frames.push_back(world_.Time().frameCount);
        if (onStrike) onStrike();
    }
    std::vector<uint64_t> frames;
    std::function<void()> onStrike;

private:
    World& world_;
};

// Counts the stage's events and keeps the herd, goal and chest at known places. A test makes its
// herd first, then calls BuildStage, which hands herd_ to the stage as it stands at that moment.
class StageManagerTest : public testing::StageTest {
protected:
    static constexpr float kChestZ = 4.0f;
    // Works out at 3.915, the z at which the tests expect an animal's strike to count.
    static constexpr float kStrikeZ = kChestZ - 0.025f - 0.06f;

    // world_ belongs to a base class, so it exists before strikes_ is built and is still there
    // when strikes_ is destroyed.
    StageManagerTest() : strikes_(world_) { Make("Haptics").AddComponent<HapticActiveManager>(); }

    // A goal across z = 2 facing +z, its chest at z = 4, and the stage wired to `herd`
    // and `hunters`, its creation step run once the fields are set as a template would.
    void BuildStage(std::vector<Component*> hunters = {}) {
        Collider* goalCollider = nullptr;
        goal_ = &MakeDevice<Goal>("Goal", {0.0f, 0.0f, 2.0f}, &goalCollider);
        // The cast is unchecked and relies on MakeDevice having made a box. The volume is wide in
        // x and thin in z, so a leader parked at z = 2 stands inside it.
        static_cast<BoxCollider*>(goalCollider)->size = {6.0f, 1.0f, 0.2f};
        GameObject& chestObject = Make("Chest");
        chestObject.GetTransform().SetPosition({0.0f, 0.0f, kChestZ});
        chest_ = &chestObject.AddComponent<TreasureChest>();
        testing::SetRef(*goal_, "_treasureChest", chest_);

        GameObject& root = Make("Stage_001");
        // Adding the component to an active object would run its creation step at once, with the
        // references still unset. Switching the root on below runs that step with the fields in
        // place.
        root.SetActive(false);
        stage_ = &root.AddComponent<StageManager>();
        testing::SetRef(*stage_, "_player", herd_);
        testing::SetRef(*stage_, "_goal", goal_);
        testing::SetRefs(*stage_, "_hunters", std::move(hunters));
        root.SetActive(true);
        // The counters are attached after the creation step, so they see only what is raised from
        // here on.
        stage_->OnGoal += [this] { ++goals_; };
        stage_->OnFailure += [this] { ++failures_; };
        stage_->OnLastAnimalAttacked += [this] {
            ++cleared_;
            // A snapshot, so tests can tell strikes that came before the clear from strikes that
            // came later.
            strikesAtClear_ = strikes_.frames.size();
        };
    }

    // A herd standing still (no finger down) with its leader inside the goal and the
    // followers at the given z, off to the side of the leader's path.
    void BuildParkedHerd(const std::vector<float>& followerZ) {
        // One more than the list, because the leader is herd index 0 and follower i becomes index
        // i + 1. An empty list gives a herd of one.
        MakeHerd(static_cast<int>(followerZ.size()) + 1, {0.0f, 0.0f, 2.0f});
        for (size_t i = 0; i < followerZ.size(); ++i) {
            // With {4.5, 5.0} the followers stand at (0.5, 0, 4.5) and (1.0, 0, 5.0).
            HerdAnimal(i + 1).Transform().SetPosition({0.5f * static_cast<float>(i + 1), 0.0f, followerZ[i]});
        }
        BuildStage();
    }

    // Runs frames until the stage is cleared, at most `limit` of them.
    void RunUntilCleared(int limit = 900) {
        // Stepping one frame at a time stops right in the clearing frame, so callers can check
        // what holds at that moment. Reaching the limit is not reported here; the caller has to
        // check cleared_.
        for (int i = 0; i < limit && cleared_ == 0; ++i) RunFrames(1);
    }
    void RunUntilStrikes(size_t count, int limit = 900) {
        // The count may be passed if one frame brings several strikes, so callers that need an
        // exact number assert it afterwards.
        for (int i = 0; i < limit && strikes_.frames.size() < count; ++i) RunFrames(1);
    }

    StrikeRecorder strikes_;
    Goal* goal_ = nullptr;
    TreasureChest* chest_ = nullptr;
    StageManager* stage_ = nullptr;
    int goals_ = 0;
    int failures_ = 0;
    int cleared_ = 0;
    size_t strikesAtClear_ = 0;
};

// ---- the goal run ----

TEST_F(StageManagerTest, AHerdOfOneLocksStrikesOnceAndClearsWhenTheLeaderReachesTheChestLine) {
    BuildParkedHerd({});
    float zAtStrike = 0.0f;
    strikes_.onStrike = [&] { zAtStrike = HerdAnimal(0).Transform().Position().z; };

    RunFrames(2);
    EXPECT_EQ(goals_, 1);
    EXPECT_TRUE(herd_->IsLocking());
    EXPECT_TRUE(stage_->IsGoalRunning());
    EXPECT_TRUE(HerdAnimal(0).Collider()->isTrigger);  // passes through whatever is in the way
    // The run's own speed, with no finger down. From z = 2 to 3.915 at 0.75 a second takes about
    // 2.6 s, well within the frame limit.
    EXPECT_NEAR(HerdAnimal(0).rigidbody->Velocity().z, 0.75f, 1e-4f);

    RunUntilCleared();
    EXPECT_EQ(cleared_, 1);
    EXPECT_EQ(strikesAtClear_, 1u);
    EXPECT_GE(zAtStrike, kStrikeZ);
    // At 60 frames a second an animal moves 0.0125 per frame, so the 0.05 margin allows about four
    // frames of delay.
    EXPECT_LT(zAtStrike, kStrikeZ + 0.05f);  // counted in the frame it got there
    EXPECT_TRUE(chest_->IsOpen());
    EXPECT_NEAR(HerdAnimal(0).rigidbody->Velocity().z, 0.95f, 1e-4f);  // the final push

    // The leader stays past the line, so a stage that kept counting would strike or clear again in
    // these frames.
    RunFrames(120);
    EXPECT_EQ(cleared_, 1);
    EXPECT_EQ(strikes_.frames.size(), 1u);
    EXPECT_FALSE(stage_->IsGoalRunning());
    EXPECT_EQ(failures_, 0);
}

TEST_F(StageManagerTest, AHerdOfFiveSteeredIntoTheGoalStrikesFiveTimesInHerdOrderAndClearsOnce) {
    MakeHerd(5);
    BuildStage();
    std::vector<bool> reachedWhenCounted;
    strikes_.onStrike = [&] {
        // Strike k is taken to belong to herd index k. The check fails if a strike is counted
        // before that animal has reached the line.
        const size_t k = strikes_.frames.size() - 1;
        reachedWhenCounted.push_back(HerdAnimal(k).Transform().Position().z >= kStrikeZ);
    };
    RunFrames(1);
    // The upward drag steers the herd along +z into the goal; unlike the parked herds, this one
    // has to walk there.
    Down({360, 400});
    Move({360, 500});
    RunUntilCleared();

    EXPECT_EQ(goals_, 1);
    EXPECT_EQ(cleared_, 1);
    EXPECT_EQ(strikesAtClear_, 5u);
    EXPECT_THAT(reachedWhenCounted, ::testing::ElementsAre(true, true, true, true, true));
    ASSERT_EQ(strikes_.frames.size(), 5u);
    // Strictly rising frame numbers mean no two strikes share a frame.
    for (size_t i = 1; i < strikes_.frames.size(); ++i) EXPECT_LT(strikes_.frames[i - 1], strikes_.frames[i]);

    // The finger stays down, but the locked herd no longer listens.
    Move({460, 500});
    EXPECT_NEAR(HerdAnimal(0).rigidbody->Velocity().x, 0.0f, 1e-4f);
    RunFrames(60);
    EXPECT_EQ(cleared_, 1);
    EXPECT_EQ(strikes_.frames.size(), 5u);
}

TEST_F(StageManagerTest, AnimalsAlreadyPastTheLineStrikeOnePerFrameBehindTheOnesAheadOfThem) {
    // The tail stands farthest ahead, yet it waits for the two before it.
    BuildParkedHerd({4.5f, 5.0f});
    RunUntilCleared();
    ASSERT_EQ(strikes_.frames.size(), 3u);
    // Both followers are past 3.915 from the start, so only the leader's walk delays them. If it
    // strikes in frame f, they follow in f + 1 and f + 2.
    EXPECT_EQ(strikes_.frames[1], strikes_.frames[0] + 1);
    EXPECT_EQ(strikes_.frames[2], strikes_.frames[1] + 1);
    EXPECT_EQ(cleared_, 1);
    EXPECT_EQ(strikesAtClear_, 3u);
}

struct LossCase {
    const char* name;
    std::vector<float> followerZ;
    // Each index is looked up after the removals before it, and the herd closes up each time. To
    // lose both followers of three, 2 must come before 1.
    std::vector<size_t> removeAfterFirstStrike;  // herd indices, removed in this order
    size_t strikes;                              // in all, when the stage clears
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class GoalRunLossTest : public StageManagerTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(GoalRunLossTest, LosingAnimalsDuringTheRunStillClearsOnceWithTheAnimalsLeft) {
    const LossCase& c = GetParam();
    BuildParkedHerd(c.followerZ);
    RunUntilStrikes(1);
    ASSERT_EQ(strikes_.frames.size(), 1u);
    // The removals fall between two frames, after the leader's strike and before the next
    // animal's.
    for (size_t index : c.removeAfterFirstStrike) herd_->RemoveAnimal(HerdAnimal(index));

    RunUntilCleared();
    EXPECT_EQ(cleared_, 1);
    // Strikes already made still count after their animal has gone: with the leader lost, its one
    // strike and the two followers' make 3.
    EXPECT_EQ(strikesAtClear_, c.strikes);
    // Shows that the clear came from the animals left and not from the run timing out, which would
    // also clear the stage.
    EXPECT_LT(world_.Time().time, 5.0);  // long before the time limit
    RunFrames(30);
    EXPECT_EQ(cleared_, 1);
    EXPECT_EQ(failures_, 0);
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Losses, GoalRunLossTest,
                         ::testing::Values(LossCase{"TailLostBeforeItsStrike", {4.5f, 5.0f}, {2}, 2},
                                           // The herd shifts down; the two behind the struck leader still strike.
                                           LossCase{"StruckLeaderLost", {4.5f, 5.0f}, {0}, 3},
                                           LossCase{"EveryoneStillToComeLost", {0.0f, 0.0f}, {2, 1}, 1}),
                         [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

TEST_F(StageManagerTest, ARunThatTimesOutClearsWithTheAnimalsThatReachedTheChest) {
    // The follower stands far behind with the finger up, so it never comes.
    BuildParkedHerd({-3.0f});
    RunFrames(2);
    const double goalTime = world_.Time().time;
    while (world_.Time().time - goalTime < 9.9) RunFrames(1);
    EXPECT_EQ(strikes_.frames.size(), 1u);
    EXPECT_EQ(cleared_, 0);

    // Twelve frames add 0.2 s, so the checks on either side fall at about 9.9 s and 10.1 s and
    // bracket the time limit.
    RunFrames(12);
    EXPECT_EQ(cleared_, 1);
    EXPECT_EQ(strikesAtClear_, 1u);
    EXPECT_TRUE(log_.Contains("Goal run timed out: 1 of 2 animals reached the chest"));
    RunFrames(60);
    EXPECT_EQ(cleared_, 1);
}

TEST_F(StageManagerTest, ASecondAnimalEnteringTheGoalRaisesNothingMore) {
    MakeHerd(2, {0.0f, 0.0f, 2.0f});
    HerdAnimal(1).Transform().SetPosition({1.0f, 0.0f, 0.0f});
    BuildStage();
    RunFrames(2);
    EXPECT_EQ(goals_, 1);
    // The follower walks into the goal volume as well.
    HerdAnimal(1).Transform().SetPosition({1.0f, 0.0f, 2.0f});
    RunFrames(10);
    EXPECT_EQ(goals_, 1);
}

// ---- losses ----

TEST_F(StageManagerTest, AHunterCatchingTheLastAnimalIsTheLastRemoverWhenTheStageFails) {
    MakeHerd(1, {0.0f, 0.0f, 0.0f});
    GameObject& hunterObject = Make("Hunter");
    // About 1.04 from the animal, inside the sight distance of 2 set below.
    hunterObject.GetTransform().SetPosition({0.3f, 0.0f, -1.0f});
    hunterObject.SetActive(false);
    Hunter& hunter = hunterObject.AddComponent<Hunter>();
    testing::SetFloat(hunter, "_sightDistance", 2.0f);
    hunterObject.SetActive(true);
    hunterObject.GetTransform().LookAt({0.0f, 0.0f, 0.0f});
    BuildStage({&hunter});

    std::optional<RemoverPose> removerAtFailure;
    // Read inside the handler, since the remover has to be recorded before OnFailure is raised,
    // not just by the end of the frame.
    stage_->OnFailure += [&] { removerAtFailure = stage_->LastRemover(); };
    bool leftBeforeLifted = false;
    // Pins the order of a catch: the animal is already out of the herd when the event comes, and
    // the hunter is not yet catching.
    hunter.OnCatchAnimal += [&](Animal&) { leftBeforeLifted = herd_->AnimalQueue().empty() && !hunter.IsCatching(); };
    EXPECT_FALSE(stage_->LastRemover().has_value());
    const glm::vec3 hunterAt = hunterObject.GetTransform().Position();
    const glm::quat hunterFacing = hunterObject.GetTransform().Rotation();

    RunFrames(3);
    EXPECT_EQ(failures_, 1);
    ASSERT_TRUE(removerAtFailure.has_value());
    EXPECT_NEAR(glm::distance(removerAtFailure->position, hunterAt), 0.0f, 1e-4f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(removerAtFailure->rotation, hunterFacing)), 1.0f, 1e-5f);
    EXPECT_TRUE(leftBeforeLifted);
    EXPECT_TRUE(hunter.IsCatching());
    RunFrames(180);
    EXPECT_EQ(failures_, 1);
    EXPECT_EQ(goals_, 0);
}

TEST_F(StageManagerTest, AnAnimalKilledByAFloorWhileOthersRemainIsTheLastRemoverAsItStoodAndFaced) {
    MakeHerd(2);
    BuildStage();
    GameObject& floor = Make("ElectricFloor");
    Electrical& electrical = floor.AddComponent<Electrical>();
    GameObject& field = Make("Field", &floor);
    auto& fieldCollider = field.AddComponent<BoxCollider>();
    fieldCollider.isTrigger = true;
    testing::SetObjectRef(electrical, "electrical", &field);
    RunFrames(1);

    Animal& victim = HerdAnimal(1);
    const glm::vec3 where{1.5f, 0.0f, 3.0f};
    const glm::quat facing = EulerToQuat({0.0f, 35.0f, 0.0f});
    victim.Transform().SetPosition(where);
    victim.Transform().SetRotation(facing);
    // Raised by hand, so the kill happens inside this call and the checks below need no frame.
    victim.OnTriggerEnt.Raise(fieldCollider);

    ASSERT_TRUE(victim.IsDead());
    ASSERT_TRUE(stage_->LastRemover().has_value());
    // The recorded pose is the victim's own, not the floor's.
    EXPECT_NEAR(glm::distance(stage_->LastRemover()->position, where), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(stage_->LastRemover()->rotation, facing)), 1.0f, 1e-5f);
    RunFrames(5);
    // The counters only go up, so a zero sum means each is zero. One animal is left, so the stage
    // has not failed.
    EXPECT_EQ(failures_ + goals_ + cleared_, 0);
}

TEST_F(StageManagerTest, PublishingRaisesTheEventsForTemplateBoundControls) {
    MakeHerd(1);
    BuildStage();
    stage_->PublishGoalEvent();
    stage_->PublishFailureEvent();
    EXPECT_EQ(goals_, 1);
    EXPECT_EQ(failures_, 1);
    EXPECT_EQ(stage_->GetGoal(), goal_);
    EXPECT_EQ(stage_->GetPlayerController(), herd_);
}

TEST_F(StageManagerTest, AStageWithoutAGoalOrHerdSaysSoAndStillBuilds) {
    GameObject& root = Make("Stage_009");
    // The object is active, so the creation step runs inside this call and the messages are logged
    // before the next line.
    root.AddComponent<StageManager>();
    EXPECT_TRUE(log_.Contains("StageManager on \"Stage_009\": _goal is not set; this stage cannot be cleared"));
    EXPECT_TRUE(log_.Contains("StageManager on \"Stage_009\": _player is not set; the herd is not wired"));
}

TEST_F(StageManagerTest, ACopiedStageHearsOnlyItsOwnGoal) {
    GameObject& root = Make("Stage_002");
    root.SetActive(false);
    GameObject& goalObject = Make("Goal", &root);
    goalObject.AddComponent<BoxCollider>().isTrigger = true;
    Goal& goal = goalObject.AddComponent<Goal>();
    StageManager& original = root.AddComponent<StageManager>();
    testing::SetRef(original, "_goal", &goal);
    root.SetActive(true);
    int originalGoals = 0;
    // Attached before the copy is made, so it would also count if the copy took over the
    // original's listeners.
    original.OnGoal += [&] { ++originalGoals; };

    GameObject& copy = world_.Instantiate(root);
    StageManager& copied = *copy.GetComponent<StageManager>();
    // The copy's _goal must point to the goal among its own children; sharing the original's would
    // make both stages hear it.
    ASSERT_NE(copied.GetGoal(), &goal);
    int copiedGoals = 0;
    copied.OnGoal += [&] { ++copiedGoals; };
    Animal& animal = MakeAnimal("Runner", {50.0f, 0.0f, 0.0f});
    // Called directly on an animal placed far away, so no physics contact can raise the event as
    // well.
    copied.GetGoal()->OnTriggerEnter(*animal.Collider());
    EXPECT_EQ(copiedGoals, 1);
    EXPECT_EQ(originalGoals, 0);
}

// ---- from a template ----

TEST_F(StageManagerTest, AStageTemplateSetsTheHuntersLegsTheGoalAndItsChest) {
    Resources resources;
    // References name ids that appear later in the text, so they can only be resolved once the
    // whole tree is known. "chest" names an object, yet the field receives its TreasureChest
    // component, while "sight" names a component directly.
    const LoadResult loaded = resources.LoadText(R"({"root": {"id": "stage", "name": "Stage_900",
        "components": [{"type": "StageManager", "fields": {"_hunters": [{"ref": "hunter"}], "_goal": {"ref": "goal"}}}],
        "children": [
          {"id": "mark", "position": [2, 0, 3]},
          {"id": "hunter", "components": [{"type": "Hunter", "fields": {
             "_sight": {"ref": "sight"}, "_sightAngle": 60, "_sightDistance": 2.5,
             "_moveDatas": [{"MoveType": "WalkTo", "Duration": 2, "_posTo": {"ref": "mark"}, "Delay": 0.5},
                            {"MoveType": "Left", "Duration": 1}]}}],
           "children": [{"id": "sightObject", "components": [{"id": "sight", "type": "SightSector"}]}]},
          {"id": "chest", "position": [0, 0, 12], "components": [{"type": "TreasureChest"}]},
          {"id": "goal", "position": [0, 0, 10], "components": [
             {"type": "BoxCollider", "fields": {"isTrigger": true}},
             {"type": "Goal", "fields": {"_treasureChest": {"ref": "chest"}}}]}
        ]}})",
                                                 "stage_900.json", "Stages/Stage_900");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    GameObject& root = loaded->Instantiate(world_);
    const StageManager* stage = root.GetComponent<StageManager>();
    ASSERT_NE(stage, nullptr);
    ASSERT_EQ(stage->Hunters().size(), 1u);
    const Hunter& hunter = *stage->Hunters()[0];
    EXPECT_EQ(hunter.SightAngle(), 60);
    EXPECT_FLOAT_EQ(hunter.SightDistance(), 2.5f);
    ASSERT_EQ(hunter.MoveDatas().size(), 2u);
    const HunterMoveData& walk = hunter.MoveDatas()[0];
    EXPECT_EQ(walk.MoveType, HunterMoveType::WalkTo);
    EXPECT_FLOAT_EQ(walk.Duration, 2.0f);
    EXPECT_FLOAT_EQ(walk.Delay, 0.5f);
    EXPECT_EQ(walk.PosTo(), glm::vec3(2.0f, 0.0f, 3.0f));
    // The reference leads to the mark in this instance, the same object a search from its root
    // finds.
    EXPECT_EQ(walk._posTo.Get(), root.FindChild("mark"));
    EXPECT_EQ(hunter.MoveDatas()[1].MoveType, HunterMoveType::Left);
    ASSERT_NE(stage->GetGoal(), nullptr);
    EXPECT_EQ(stage->GetGoal()->GetTreasureChest(), root.FindChild("chest")->GetComponent<TreasureChest>());
    // The template sets no _player, so this message is expected and the other fields load all the
    // same.
    EXPECT_TRUE(log_.Contains("StageManager on \"Stage_900\": _player is not set; the herd is not wired"));
}

}  // namespace
}  // namespace herd
