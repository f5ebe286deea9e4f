// Hunters: the ray fan, the patrol legs and their pause during a catch, the catch
// itself, and death on an electrified floor.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "foundation/haptic_active_manager.h"
#include "platform/core/transform.h"
#include "platform/render/art.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sight_sector.h"
#include "platform/services/haptics.h"
#include "stage/cage.h"
#include "stage/electrical.h"
#include "stage/goal.h"
#include "stage/hunter.h"
#include "support/stage_fixture.h"

namespace herd {
namespace {

// One patrol leg in short form. The field order matters twice: the tests fill it by position, and
// MakeHunter writes the members out as record fields 0 to 3. Turn legs leave marker null, and
// delay is the wait in seconds before the leg begins.
struct Leg {
    HunterMoveType type;
    float duration;
    GameObject* marker = nullptr;
    float delay = 0.0f;
};

// Heading in degrees, with 0 along +z and 90 along +x. Negative angles wrap, so facing -x gives
// -90 and becomes 270, but values down to -0.5 are left alone: a rounding error of -0.01 near zero
// then still compares as close to 0 and not as 359.99.
float Yaw(const Transform& t) {
    const glm::vec3 f = t.Forward();
    float yaw = glm::degrees(std::atan2(f.x, f.z));
    return yaw < -0.5f ? yaw + 360.0f : yaw;
}

// Fixture that builds hunters and small targets and records catches in catches_, in the order they
// happen. Tests place several hunters 10 units apart, well beyond the default sight distance of 2,
// so that each deals with its own animals.
class HunterTest : public testing::StageTest {
protected:
    // A hunter at `position` facing `yaw`, with a sight marker child and the given legs;
    // its creation step runs once the fields are set, as from a template.
    Hunter& MakeHunter(glm::vec3 position, float yaw, const std::vector<Leg>& legs = {}, int sightAngle = 90,
                       float sightDistance = 2.0f) {
        GameObject& o = Make("Hunter");
        o.SetActive(false);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
        GameObject& sightObject = Make("Sight", &o);
        SightSector& sight = sightObject.AddComponent<SightSector>();
        Hunter& hunter = o.AddComponent<Hunter>();
        testing::SetRef(hunter, "_sight", &sight);
        FieldValue angle;
        angle.integer = sightAngle;
        testing::SetField(hunter, "_sightAngle", angle);
        testing::SetFloat(hunter, "_sightDistance", sightDistance);

        // Legs go in the way a template would supply them: a list of records whose items carry a
        // field index, with object references kept apart in markers and named by position.
        FieldValue list;
        std::vector<GameObject*> markers;
        for (const Leg& leg : legs) {
            FieldValue record;
            FieldValue type, duration, marker, delay;
            type.field = 0;
            type.integer = static_cast<int>(leg.type);
            duration.field = 1;
            duration.number = leg.duration;
            marker.field = 2;
            // The index is taken before the push, so it is the slot the marker is about to fill.
            // For the legs walk, turn, turn with one marker this gives 0, -1, -1, where -1 stands
            // for no marker.
            marker.integer = leg.marker ? static_cast<int64_t>(markers.size()) : -1;
            if (leg.marker) markers.push_back(leg.marker);
            delay.field = 3;
            delay.number = leg.delay;
            record.items = {type, duration, marker, delay};
            list.items.push_back(record);
        }
        testing::SetField(hunter, "_moveDatas", list, {}, markers);
        o.SetActive(true);
        // Capturing hunter by reference binds to the component itself, not to the local name, so
        // the handler stays valid after this function returns.
        hunter.OnCatchAnimal += [this, &hunter](Animal& animal) { catches_.push_back({&hunter, &animal}); };
        return hunter;
    }

    // A small animal standing at ray height, `angle` degrees off the hunter's forward.
    Animal& MakeTarget(const Hunter& hunter, float angle, float distance = 1.5f) {
        const Transform& t = hunter.GetTransform();
        // Turns the hunter's current forward about the vertical axis, so the angle is relative to
        // where the hunter faces at the moment of the call, also after it has turned.
        const glm::vec3 direction = EulerToQuat({0.0f, angle, 0.0f}) * t.Forward();
        Animal& animal = MakeAnimal("Target", t.Position() + glm::vec3(0.0f, 0.1f, 0.0f) + direction * distance);
        // At distance 1.5 a radius of 0.05 covers about 1.9 degrees to each side. A target at 20
        // degrees thus spans roughly 18 to 22 and meets a ray, while one at 25 starts near 23,
        // outside the last ray at 22.
        static_cast<SphereCollider*>(animal.Collider())->radius = 0.05f;
        return animal;
    }

    GameObject& MakeMarker(glm::vec3 position) {
        GameObject& marker = Make("Marker");
        marker.GetTransform().SetPosition(position);
        return marker;
    }

    struct Catch {
        Hunter* hunter;
        Animal* animal;
    };
    std::vector<Catch> catches_;
};

// ---- the ray fan ----

TEST_F(HunterTest, OnlyAnimalsWithinAQuarterOfTheSightAngleAreSeen) {
    // Angles are tried on both sides of the limit and of the forward direction, so a fan that is
    // too wide or lopsided fails.
    struct Case {
        float angle;
        bool seen;
    };
    // _sightAngle 90: rays from -22 to +22 degrees, though the marker shows +-45.
    const std::vector<Case> cases = {{0.0f, true},   {20.0f, true},   {-20.0f, true},
                                     {25.0f, false}, {-25.0f, false}, {40.0f, false}};
    std::vector<Animal*> targets;
    for (size_t i = 0; i < cases.size(); ++i) {
        Hunter& hunter = MakeHunter({10.0f * static_cast<float>(i), 0.0f, 0.0f}, 0.0f);
        targets.push_back(&MakeTarget(hunter, cases[i].angle));
    }
    RunFrames(3);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].angle);
        // Looks the target up by pointer, since the position of a catch in catches_ does not match
        // the case number when some hunters catch nothing.
        const bool caught =
            std::any_of(catches_.begin(), catches_.end(), [&](const Catch& c) { return c.animal == targets[i]; });
        EXPECT_EQ(caught, cases[i].seen);
    }
}

// The uncovered first case is the control: it shows that the same layout does lead to a catch, so
// the other three fail to be seen because of their cover.
TEST_F(HunterTest, AnAnimalBehindAWallOrWithoutAWorkingColliderIsNotSeen) {
    enum class Cover { None, Wall, ColliderOff, ColliderRemoved };
    const std::vector<Cover> cases = {Cover::None, Cover::Wall, Cover::ColliderOff, Cover::ColliderRemoved};
    std::vector<Animal*> targets;
    for (size_t i = 0; i < cases.size(); ++i) {
        const glm::vec3 at{10.0f * static_cast<float>(i), 0.0f, 0.0f};
        Hunter& hunter = MakeHunter(at, 0.0f);
        Animal& animal = MakeTarget(hunter, 0.0f);
        targets.push_back(&animal);
        if (cases[i] == Cover::Wall) {
            GameObject& wall = Make("Wall");
            // Halfway to the target and at the height of the rays, so the wall stands squarely
            // across the line of sight.
            wall.GetTransform().SetPosition(at + glm::vec3(0.0f, 0.1f, 0.75f));
            wall.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.1f};
        }
        if (cases[i] == Cover::ColliderOff) animal.Collider()->SetEnabled(false);    // caged
        if (cases[i] == Cover::ColliderRemoved) world_.Destroy(*animal.Collider());  // dead
    }
    RunFrames(3);
    // One catch in total rules out the three covered animals together.
    ASSERT_EQ(catches_.size(), 1u);
    EXPECT_EQ(catches_[0].animal, targets[0]);
}

// A cage, goal or field between the hunter and an animal is looked through, whether the
// animal is solid or a trigger volume like a herd follower.
enum class Volume { Cage, Goal, Field };
// One parameter set. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct ThroughCase {
    const char* name;
    Volume volume;
    bool triggerAnimal;
};
// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ThroughCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const ThroughCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter through WithParamInterface because HunterTest already derives from the gtest
// base class, which TestWithParam would bring in a second time.
class HunterThroughTest : public HunterTest, public ::testing::WithParamInterface<ThroughCase> {};

TEST_P(HunterThroughTest, TheAnimalBehindATriggerVolumeIsSeen) {
    const ThroughCase& c = GetParam();
    Hunter& hunter = MakeHunter({0.0f, 0.0f, 0.0f}, 0.0f);
    Animal& animal = MakeTarget(hunter, 0.0f);
    // A trigger animal is the harder case: the rays must pass through one trigger volume and still
    // stop at another.
    animal.Collider()->isTrigger = c.triggerAnimal;
    const glm::vec3 between{0.0f, 0.1f, 0.75f};
    Collider* volume = nullptr;
    switch (c.volume) {
        case Volume::Cage: MakeDevice<Cage>("Cage", between, &volume); break;
        case Volume::Goal: MakeDevice<Goal>("Goal", between, &volume); break;
        // Built by hand from two objects: the trigger box is on a child, while Electrical is on
        // the parent floor and points to that child.
        case Volume::Field: {
            GameObject& floor = Make("ElectricFloor");
            GameObject& field = Make("Field", &floor);
            field.GetTransform().SetPosition(between);
            auto& box = field.AddComponent<BoxCollider>();
            box.isTrigger = true;
            testing::SetObjectRef(floor.AddComponent<Electrical>(), "electrical", &field);
            volume = &box;
            break;
        }
    }
    // The cast relies on each branch above yielding a box collider. The slab is 0.1 thick and lies
    // halfway between the hunter and the target at 1.5.
    static_cast<BoxCollider*>(volume)->size = {0.5f, 0.5f, 0.1f};
    RunFrames(3);
    ASSERT_EQ(catches_.size(), 1u);
    EXPECT_EQ(catches_[0].animal, &animal);
}

// The last argument names each case after its name member, so a failing test ends in, say,
// SolidAnimalBehindACage and not in a number.
INSTANTIATE_TEST_SUITE_P(Volumes, HunterThroughTest,
                         ::testing::Values(ThroughCase{"SolidAnimalBehindACage", Volume::Cage, false},
                                           ThroughCase{"TriggerAnimalBehindACage", Volume::Cage, true},
                                           ThroughCase{"TriggerAnimalBehindAGoal", Volume::Goal, true},
                                           ThroughCase{"TriggerAnimalBehindAField", Volume::Field, true}),
                         [](const ::testing::TestParamInfo<ThroughCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(HunterTest, AFollowerIsCaughtWhileTheLeaderIsOutOfSight) {
    // Leader at the origin, followers at x = -1 and -2; the hunter looks along +z at the
    // last one, the others lie 34 and 53 degrees off its forward direction.
    MakeHerd(3);
    Hunter& hunter = MakeHunter({-2.0f, 0.0f, -1.5f}, 0.0f);
    RunFrames(3);
    // Checks the premise: the follower really is a trigger volume, so the catch below shows that
    // such animals are seen too.
    ASSERT_TRUE(HerdAnimal(2).Collider()->isTrigger);
    ASSERT_EQ(catches_.size(), 1u);
    EXPECT_EQ(catches_[0].hunter, &hunter);
    EXPECT_EQ(catches_[0].animal, &HerdAnimal(2));
}

// With about 1.9 degrees to each side, the animal at -3 is met by ray -2 before the one at 5 is
// met by +4. In the second case 3 is met by +2 ahead of -5 by -4. In the third both are met at 3
// degrees, and the positive ray goes first, so the animal at 4 is caught.
TEST_F(HunterTest, OfTwoAnimalsSeenInOneStepTheEarlierRayWins) {
    struct Case {
        float first, second;  // angles of the two animals
        int caught;           // which of them
    };
    // Rays go 0, 0, +1, -1, +2, -2, ...
    const std::vector<Case> cases = {{5.0f, -3.0f, 1}, {3.0f, -5.0f, 0}, {-4.0f, 4.0f, 1}};
    std::vector<std::array<Animal*, 2>> targets;
    for (size_t i = 0; i < cases.size(); ++i) {
        Hunter& hunter = MakeHunter({10.0f * static_cast<float>(i), 0.0f, 0.0f}, 0.0f);
        targets.push_back({&MakeTarget(hunter, cases[i].first), &MakeTarget(hunter, cases[i].second)});
    }
    RunFrames(3);
    // One catch for each hunter: while busy with the first animal it must not take the second.
    ASSERT_EQ(catches_.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Indexing by i relies on the hunters catching in the order in which they were made.
        EXPECT_EQ(catches_[i].animal, targets[i][static_cast<size_t>(cases[i].caught)]);
    }
}

// ---- the catch ----

TEST_F(HunterTest, AnAnimalCarriedOffByOneHunterIsNotCaughtAgainByAnother) {
    Hunter& first = MakeHunter({0.0f, 0.0f, 0.0f}, 0.0f);
    Animal& animal = MakeTarget(first, 0.0f);
    RunFrames(2);
    ASSERT_EQ(catches_.size(), 1u);
    // A second hunter behind the first, looking at the animal being lifted.
    Hunter& second = MakeHunter({0.0f, 0.0f, -1.0f}, 0.0f);
    RunFrames(30);
    // Makes sure the animal has not been hidden yet; otherwise the second hunter would have
    // nothing to see and the test would prove nothing.
    ASSERT_TRUE(animal.GetGameObject().ActiveSelf());
    EXPECT_EQ(catches_.size(), 1u);
    EXPECT_FALSE(second.IsCatching());
}

// Follows one catch through its stages: turn and tap at once, lift and shrink, hide the animal,
// and only about a second later get ready for the next. The hunter stays busy after the animal is
// gone, which is why IsCatching is checked on both sides.
TEST_F(HunterTest, ACatchLiftsShrinksAndHidesTheAnimalThenTheHunterLooksAgain) {
    DesktopHapticFeedback::Default().ClearImpacts();
    Make("Haptics").AddComponent<HapticActiveManager>();
    Hunter& hunter = MakeHunter({0.0f, 0.0f, 0.0f}, 0.0f);
    Animal& animal = MakeTarget(hunter, 10.0f);
    // The sight marker is the first child because MakeHunter adds it before anything else.
    GameObject& sight = hunter.GetGameObject().Child(0);

    RunFrames(2);
    ASSERT_EQ(catches_.size(), 1u);
    EXPECT_TRUE(hunter.IsCatching());
    EXPECT_TRUE(animal.Collider()->isTrigger);
    EXPECT_FALSE(sight.ActiveSelf());
    EXPECT_EQ(DesktopHapticFeedback::Default().Impacts().size(), 1u);
    EXPECT_NEAR(Yaw(hunter.GetTransform()), 10.0f, 0.5f);  // turned to face it

    RunFrames(30);  // 0.5 s: lifted in front of the hunter, shrinking into it
    const glm::vec3 lifted = animal.GetTransform().Position();
    EXPECT_LT(glm::distance(lifted, hunter.GetTransform().Position()), 0.25f);
    EXPECT_LT(animal.GetTransform().LocalScale().x, 1.0f);
    EXPECT_TRUE(animal.GetGameObject().ActiveSelf());

    RunFrames(48);  // 1.3 s
    EXPECT_FALSE(animal.GetGameObject().ActiveSelf());
    EXPECT_TRUE(hunter.IsCatching());

    RunFrames(60);  // 2.3 s: ready again
    EXPECT_FALSE(hunter.IsCatching());
    EXPECT_TRUE(sight.ActiveSelf());
    // Angle 0 is measured from the hunter's new heading of 10 degrees, so this animal is straight
    // ahead of it.
    Animal& next = MakeTarget(hunter, 0.0f);
    RunFrames(2);
    ASSERT_EQ(catches_.size(), 2u);
    EXPECT_EQ(catches_[1].animal, &next);
}

// For an angle of 60 the sector fills 60 / 360 of the circle and is turned by half of it, 30
// degrees, so that it lies evenly to both sides of the forward direction.
TEST_F(HunterTest, TheSightMarkerShowsTheSightAngleScaledBySightDistance) {
    Hunter& hunter = MakeHunter({0.0f, 0.0f, 0.0f}, 0.0f, {}, 60, 3.0f);
    RunFrames(1);
    GameObject& sight = hunter.GetGameObject().Child(0);
    EXPECT_FLOAT_EQ(sight.GetComponent<SightSector>()->FillAmount(), 60.0f / 360.0f);
    EXPECT_FLOAT_EQ(sight.GetTransform().LocalScale().x, 3.0f);
    EXPECT_NEAR(sight.GetTransform().LocalEulerAngles().z, 30.0f, 1e-3f);
}

// ---- the patrol ----

TEST_F(HunterTest, ATurnLegOfNoDurationSnapsTheHeadingInOneFrame) {
    // The hunters start at 45 degrees, which is none of the expected headings, so each case has to
    // turn to pass.
    struct Case {
        HunterMoveType type;
        float yaw;
    };
    const std::vector<Case> cases = {{HunterMoveType::Top, 0.0f},
                                     {HunterMoveType::Bottom, 180.0f},
                                     {HunterMoveType::Left, 270.0f},
                                     {HunterMoveType::Right, 90.0f}};
    std::vector<Hunter*> hunters;
    for (size_t i = 0; i < cases.size(); ++i) {
        // A long second leg keeps it there.
        hunters.push_back(&MakeHunter({10.0f * static_cast<float>(i), 0.0f, 0.0f}, 45.0f,
                                      {{cases[i].type, 0.0f}, {cases[i].type, 0.0f, nullptr, 60.0f}}));
    }
    // The first leg's delay of 0 ends on the frame after the start step; the leg then
    // takes that one frame.
    RunFrames(1);
    for (Hunter* hunter : hunters) EXPECT_NEAR(Yaw(hunter->GetTransform()), 45.0f, 0.01f);
    RunFrames(1);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(cases[i].type));
        EXPECT_NEAR(Yaw(hunters[i]->GetTransform()), cases[i].yaw, 0.01f);
    }
}

// The checkpoints fall at frames 30, 62, 82, 107 and 127. The walk ends at about 1 s and the delay
// at about 1.5 s, so frame 82 (1.37 s) is still waiting, frame 107 (1.78 s) is a little past the
// middle of the turn, and frame 127 (2.12 s) is after it.
TEST_F(HunterTest, AWalkReachesItsMarkerInItsDurationThenTheNextLegTurns) {
    GameObject& marker = MakeMarker({2.0f, 0.0f, 0.0f});
    Hunter& hunter = MakeHunter({0.0f, 0.0f, 0.0f}, 0.0f,
                                {{HunterMoveType::WalkTo, 1.0f, &marker},
                                 {HunterMoveType::Bottom, 0.5f, nullptr, 0.5f},
                                 {HunterMoveType::Top, 0.0f, nullptr, 60.0f}});
    RunFrames(30);
    EXPECT_NEAR(hunter.GetTransform().Position().x, 1.0f, 0.05f);
    EXPECT_NEAR(Yaw(hunter.GetTransform()), 90.0f, 0.01f);  // turned within 0.4 s

    RunFrames(32);  // the walk is over, at most one frame's step past the marker
    // The walk covers 2 units in 1 s, so one frame's step is 2 / 60; the extra 1e-3 is for
    // rounding.
    EXPECT_NEAR(hunter.GetTransform().Position().x, 2.0f, 2.0f / 60.0f + 1e-3f);
    RunFrames(20);  // in the next leg's delay
    EXPECT_NEAR(Yaw(hunter.GetTransform()), 90.0f, 0.01f);
    RunFrames(25);  // half way through the turn
    // Loose bounds inside the 90 to 180 turn: they show that it is gradual without fixing how it
    // is eased.
    EXPECT_GT(Yaw(hunter.GetTransform()), 100.0f);
    EXPECT_LT(Yaw(hunter.GetTransform()), 170.0f);
    RunFrames(20);
    EXPECT_NEAR(Yaw(hunter.GetTransform()), 180.0f, 0.01f);
}

TEST_F(HunterTest, ThePatrolLoopsThroughItsLegs) {
    Hunter& hunter =
        MakeHunter({0.0f, 0.0f, 0.0f}, 0.0f,
                   {{HunterMoveType::Right, 0.0f, nullptr, 0.5f}, {HunterMoveType::Left, 0.0f, nullptr, 0.5f}});
    // Frames to run, then the heading expected. The turns come about every 30 frames, and the
    // first 15 shift the checks to the middle between two of them, so a frame or two of drift does
    // no harm. The last two rows repeat the pair and prove the loop.
    const std::vector<std::pair<int, float>> headings = {
        {15, 0.0f}, {30, 90.0f}, {30, 270.0f}, {30, 90.0f}, {30, 270.0f}};
    for (const auto& [frames, yaw] : headings) {
        RunFrames(frames);
        EXPECT_NEAR(Yaw(hunter.GetTransform()), yaw, 0.01f) << "at frame " << world_.Time().frameCount;
    }
}

// The second leg turns to the heading the hunter already has and waits 60 s, so after the walk
// nothing else moves it and the patrol does not start over.
TEST_F(HunterTest, ACatchPausesTheWalkAndALateCatchCutsItShort) {
    GameObject& marker = MakeMarker({4.0f, 0.0f, 0.0f});
    Hunter& hunter =
        MakeHunter({0.0f, 0.0f, 0.0f}, 90.0f,
                   {{HunterMoveType::WalkTo, 2.0f, &marker}, {HunterMoveType::Right, 0.0f, nullptr, 60.0f}});
    // At 2 units a second this is x = 2.4, with 0.8 s of the walk left. That is less than the 1.2
    // s already passed, which makes this a late catch.
    RunFrames(72);  // 1.2 s, past half of the walk
    const float before = hunter.GetTransform().Position().x;
    EXPECT_NEAR(before, 2.4f, 0.1f);
    MakeTarget(hunter, 0.0f, 0.8f);
    RunFrames(2);
    ASSERT_EQ(catches_.size(), 1u);
    const float atCatch = hunter.GetTransform().Position().x;
    RunFrames(120);  // 2 s of catching
    EXPECT_TRUE(hunter.IsCatching());
    // Compared with the position at the catch and not the one before it, since the hunter may
    // still walk until it sees the animal.
    EXPECT_FLOAT_EQ(hunter.GetTransform().Position().x, atCatch);

    RunFrames(60);
    EXPECT_FALSE(hunter.IsCatching());
    // The leg had less time left than had passed: it ended at once, short of the marker.
    EXPECT_LT(hunter.GetTransform().Position().x, atCatch + 0.1f);
    // The marker is at 4, so staying below 3 shows that the rest of the walk was dropped and not
    // merely put off.
    EXPECT_LT(hunter.GetTransform().Position().x, 3.0f);
}

// An empty leg list is valid: the patrol does nothing, and looking for animals goes on without it.
TEST_F(HunterTest, AHunterWithNoLegsStandsStillButStillCatches) {
    Hunter& hunter = MakeHunter({1.0f, 0.0f, 1.0f}, 30.0f);
    RunFrames(60);
    EXPECT_EQ(hunter.GetTransform().Position(), glm::vec3(1.0f, 0.0f, 1.0f));
    EXPECT_NEAR(Yaw(hunter.GetTransform()), 30.0f, 0.01f);
    Animal& animal = MakeTarget(hunter, 0.0f);
    RunFrames(2);
    ASSERT_EQ(catches_.size(), 1u);
    EXPECT_EQ(catches_[0].animal, &animal);
}

// MakeHunter writes -1 for the missing marker, which leaves the leg without a target. The run of
// 1.5 s outlasts the 1 s leg, so standing still is checked beyond its end too.
TEST_F(HunterTest, AWalkToNoMarkerIsReportedAndStoodThrough) {
    Hunter& hunter = MakeHunter({0.0f, 0.0f, 0.0f}, 0.0f, {{HunterMoveType::WalkTo, 1.0f}});
    RunFrames(90);
    EXPECT_TRUE(log_.Contains(
        "Hunter on \"Hunter\": leg 0 walks to no marker (_posTo is empty); the hunter stands through it"));
    EXPECT_EQ(hunter.GetTransform().Position(), glm::vec3(0.0f));
}

// ---- electrocution ----

class HunterDeathTest : public HunterTest {
protected:
    HunterDeathTest() { Art::SetDirectory(std::string(HERD_SOURCE_DIR) + "/data/art"); }

    // A live field at `position`; `electric` false makes it a plain trigger volume.
    void MakeField(glm::vec3 position, bool electric = true) {
        GameObject& floor = Make("ElectricFloor");
        floor.GetTransform().SetPosition(position);
        // Inactive while it is put together, so that Electrical already has its field reference
        // when the floor becomes active.
        floor.SetActive(false);
        // A plain volume gets no parent and no Electrical, so it differs from the live field in
        // that respect while keeping the same trigger box.
        GameObject& field = Make("Field", electric ? &floor : nullptr);
        field.GetTransform().SetPosition(position);
        auto& collider = field.AddComponent<BoxCollider>();
        collider.isTrigger = true;
        collider.size = {1.0f, 0.2f, 1.0f};
        if (electric) floor.AddComponent<Electrical>().electrical = Ref<GameObject>(field);
        floor.SetActive(true);
    }

    // A hunter with a body that walks from the origin to +x.
    Hunter& MakeWalkingHunter() {
        GameObject& marker = MakeMarker({3.0f, 0.0f, 0.0f});
        Hunter& hunter = MakeHunter({0.0f, 0.0f, 0.0f}, 90.0f, {{HunterMoveType::WalkTo, 1.5f, &marker}});
        GameObject& o = hunter.GetGameObject();
        auto& body = o.AddComponent<Rigidbody>();
        // A kinematic body is moved by the patrol and not by gravity or pushes, yet it can still
        // meet the field's trigger volume.
        body.isKinematic = true;
        o.AddComponent<BoxCollider>().size = {0.3f, 0.6f, 0.3f};
        mesh_ = &o.AddComponent<MeshRenderer>("Hunter");
        // Kept in the fixture so that tests can recognise the burnt material by comparing
        // pointers.
        burnt_ = std::make_shared<Material>("Burnt");
        hunter.burntMaterial = burnt_;
        hunter.hunterMesh = Ref<MeshRenderer>(*mesh_);
        return hunter;
    }

    MeshRenderer* mesh_ = nullptr;
    MaterialPtr burnt_;
};

TEST_F(HunterDeathTest, ALiveFieldShakesBurnsAndTopplesTheHunterThenItsComponentGoes) {
    Hunter& hunter = MakeWalkingHunter();
    GameObject& body = hunter.GetGameObject();
    MakeField({1.5f, 0.0f, 0.0f});
    // The component is expected to be destroyed during the test, so its end is read from this Ref;
    // the plain hunter reference must not be used after that.
    Ref<Hunter> ref(hunter);

    // Capped at 120 frames so that a hunter which never dies fails the next check instead of
    // hanging the test.
    int frames = 0;
    while (!hunter.IsDead() && frames++ < 120) RunFrames(1);
    ASSERT_TRUE(hunter.IsDead());
    const float x = body.GetTransform().Position().x;
    // The field spans x from 1 to 2 and the hunter's box reaches 0.15 ahead of it, so they meet at
    // about x = 0.85.
    EXPECT_GT(x, 0.8f);
    EXPECT_FALSE(body.Child(0).ActiveSelf());  // the sight marker

    RunFrames(20);  // shaking in place, the patrol stopped
    // The small tolerance leaves room for the shaking but not for walking: at 2 units a second, 20
    // frames of patrol would move it by about 0.67.
    EXPECT_NEAR(body.GetTransform().Position().x, x, 0.011f);
    EXPECT_NE(mesh_->SharedMaterials().front(), burnt_);
    RunFrames(15);  // past 0.5 s: burnt, falling
    EXPECT_THAT(mesh_->SharedMaterials(), ::testing::Each(burnt_));

    // Placed within reach of the dying hunter, while its component still exists, to show that a
    // dead hunter catches nothing.
    Animal& passerby = MakeTarget(hunter, 0.0f, 0.5f);
    RunFrames(40);
    EXPECT_FALSE(ref);  // the component is gone, the burnt body stays
    EXPECT_EQ(body.GetComponent<Hunter>(), nullptr);
    // A forward direction pointing straight up means that the body has tipped over backwards by 90
    // degrees.
    EXPECT_NEAR(body.GetTransform().Forward().y, 1.0f, 1e-3f);  // on its back
    EXPECT_NEAR(body.GetTransform().Position().x, x, 0.011f);
    EXPECT_TRUE(catches_.empty());
    EXPECT_TRUE(passerby.GetGameObject().ActiveSelf());
}

// The control for the test above: the same walk through the same box, without Electrical. The 120
// frames (2 s) cover the whole 1.5 s walk, so reaching x = 3 shows that the volume did not stop
// the hunter either.
TEST_F(HunterDeathTest, ATriggerThatIsNotAnElectricalFieldLeavesTheHunterAlive) {
    Hunter& hunter = MakeWalkingHunter();
    MakeField({1.5f, 0.0f, 0.0f}, false);
    RunFrames(120);
    EXPECT_FALSE(hunter.IsDead());
    EXPECT_NEAR(hunter.GetTransform().Position().x, 3.0f, 0.1f);
}

}  // namespace
}  // namespace herd
