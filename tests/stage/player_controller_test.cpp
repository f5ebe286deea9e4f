// The herd: steering by drag, the formation on the leader's track, freed animals joining,
// lost animals leaving, and what the leader and the herd animals touch.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/core/resources.h"
#include "stage/cage.h"
#include "stage/electrical.h"
#include "stage/herd_track.h"
#include "stage/locked_door.h"
#include "stage/locked_door_key.h"
#include "stage/player.h"
#include "stage/small_obj.h"
#include "support/stage_fixture.h"

namespace herd {
namespace {

using ::testing::ElementsAre;

// Tests in this class address animals by their place in the queue. After a removal the same index
// names a different animal, so a test that must keep hold of one takes a reference before changing
// the herd.
class HerdTest : public testing::StageTest {
protected:
    glm::vec3 Velocity(size_t i) const { return HerdAnimal(i).rigidbody->Velocity(); }
    glm::vec3 Position(size_t i) const { return HerdAnimal(i).Transform().Position(); }
    // Takes the gap to the animal ahead, so `i` must be at least 1: with 0 the unsigned `i - 1`
    // wraps around. The square is left as it is because the herd compares its interval with
    // squared distances.
    float SquaredGap(size_t i) const {
        const glm::vec3 d = Position(i) - Position(i - 1);
        return glm::dot(d, d);
    }
    // A cage at `position` holding a fresh animal off to the side.
    Cage& MakeCage(glm::vec3 position, Animal** captured = nullptr, Collider** trigger = nullptr) {
        // Kept in a local because the cage needs the reference even when the caller does not ask
        // for the trigger.
        Collider* collider = nullptr;
        Cage& cage = MakeDevice<Cage>("Cage", position, &collider);
        Animal& animal = MakeAnimal("Caged", position + glm::vec3(0.0f, 0.0f, 0.5f), true);
        testing::SetRef(cage, "_capturedAnimal", &animal);
        testing::SetRef(cage, "_triggerCollider", collider);
        if (captured) *captured = &animal;
        if (trigger) *trigger = collider;
        return cage;
    }
    // Raises the animal's trigger event directly, so a device can be touched from across the stage
    // without running physics or walking there. The handlers run before this returns, which is why
    // tests check results on the next line.
    void Touch(size_t animal, Collider& other) { HerdAnimal(animal).OnTriggerEnt.Raise(other); }
};

// Compares each axis separately. A tolerance of zero passes only when the values are equal, which
// is how a test shows that an animal has not moved at all.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- steering ----

TEST_F(HerdTest, AHerdOfOneDraggedFiftyPixelsRightRunsRightAndStopsOnRelease) {
    MakeHerd(1);
    RunFrames(1);
    Down({100, 100});
    Move({150, 100});
    // Each pixel of drag is worth 0.008 units a second: 50 pixels give 0.4. Screen x becomes world
    // x, and screen y becomes world z.
    ExpectNear(Velocity(0), {0.4f, 0.0f, 0.0f});
    ExpectNear(HerdAnimal(0).Transform().Forward(), {1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(herd_->isTouching);

    RunFrames(30);
    // Thirty frames of a sixtieth are half a second, about 0.2 units at 0.4 a second. The bound of
    // 0.15 leaves room for physics steps that do not line up with frames.
    EXPECT_GT(Position(0).x, 0.15f);  // the body carries the velocity between reports
    Up({150, 100});
    ExpectNear(Velocity(0), glm::vec3(0.0f));
    EXPECT_FALSE(herd_->isTouching);
    EXPECT_EQ(HerdAnimal(0).GetGameObject().GetComponent<Animator>()->Speed(), 0.0f);
}

TEST_F(HerdTest, RunAnimationsKeepPaceWithTheDistanceMovedAndFreezeOnRelease) {
    MakeHerd(3);
    RunFrames(1);
    EXPECT_TRUE(HerdAnimal(0).GetGameObject().GetComponent<Animator>()->IsInState("Run"));
    Down({0, 0});
    Move({100, 0});
    const float step = world_.Time().fixedDeltaTime;
    // The leader covers about 2.4 units here, long enough for both followers to have left their
    // places and be running at its full pace when the speeds are read.
    RunFrames(150, step);  // one physics step a frame: 0.016 units each
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The animator speed is twice the ground speed. With 0.016 units a step and the leader at
        // 0.8 units a second, a step is 0.02 s and the expected value is 1.6.
        EXPECT_NEAR(HerdAnimal(i).GetGameObject().GetComponent<Animator>()->Speed(), 2.0f * 0.016f / step, 0.02f);
    }
    Up({100, 0});
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(HerdAnimal(i).GetGameObject().GetComponent<Animator>()->Speed(), 0.0f);
    // Later frames must not start a standing follower's animation again from the movement it made
    // before the release.
    RunFrames(10, step);
    EXPECT_EQ(HerdAnimal(1).GetGameObject().GetComponent<Animator>()->Speed(), 0.0f);
}

struct DragCase {
    // Selects the sensitivity column. The cases below work out at a factor of 1 for column 0, 3
    // for column 1 and 0.5 for column 2.
    int sensitiveType;
    std::vector<glm::vec2> moves;  // from a touch at the origin
    glm::vec3 velocity;            // after the last move
};

TEST_F(HerdTest, SensitivityColumnsScaleTheDragAndPullTheAnchor) {
    // Expected velocity is the drag times the column's factor, cut to a length of 100, times
    // 0.008. So 20 pixels up in column 1 give 20 * 3 * 0.008 = 0.48, and 150 pixels there reach
    // 450, are cut to 100 and give 0.8. The drag {60, 80} is exactly 100 long and keeps its
    // direction. In the pulled case the anchor ends at 50, so a finger at 40 is 10 behind it: -10
    // * 3 * 0.008 = -0.24.
    const std::vector<DragCase> cases = {
        {0, {{50, 0}}, {0.4f, 0.0f, 0.0f}},
        {0, {{60, 80}}, {0.48f, 0.0f, 0.64f}},
        {0, {{300, 0}}, {0.8f, 0.0f, 0.0f}},  // at most 100 pixels of drag count
        {1, {{0, 20}}, {0.0f, 0.0f, 0.48f}},
        {2, {{100, 0}}, {0.4f, 0.0f, 0.0f}},
        // Column 1 pulls the anchor to 100 pixels behind a finger 150 pixels out, yet that
        // report still steers by the unpulled vector; back at 40 the finger is behind it.
        {1, {{150, 0}}, {0.8f, 0.0f, 0.0f}},
        {1, {{150, 0}, {40, 0}}, {-0.24f, 0.0f, 0.0f}},
        // Columns 0 and 2 keep the anchor at the touch.
        {0, {{150, 0}, {40, 0}}, {0.32f, 0.0f, 0.0f}},
        {2, {{150, 0}, {40, 0}}, {0.16f, 0.0f, 0.0f}},
    };
    MakeHerd(1);
    RunFrames(1);
    // One herd serves all the cases, as velocity depends on the drag and not on where the leader
    // stands. Each case must end with a release, so that the next touch sets a new anchor instead
    // of inheriting one that column 1 has pulled.
    for (const DragCase& c : cases) {
        SCOPED_TRACE("SensitiveType " + std::to_string(c.sensitiveType) + ", " + std::to_string(c.moves.size()) +
                     " moves to x " + std::to_string(c.moves.back().x));
        SetSensitiveType(c.sensitiveType);
        Down({0, 0});
        for (glm::vec2 p : c.moves) Move(p);
        ExpectNear(Velocity(0), c.velocity);
        Up(c.moves.back());
    }
}

TEST_F(HerdTest, UnknownSensitiveTypeSteersByColumnZeroAndWarnsOnce) {
    MakeHerd(1);
    RunFrames(1);
    // One value past the last column and one below the first, so both ends of the range check are
    // covered.
    for (int type : {5, -1}) {
        SCOPED_TRACE(type);
        SetSensitiveType(type);
        Down({0, 0});
        Move({50, 0});
        // Going out to 150 and back to 40 tells the columns apart: column 0 gives 0.32, where
        // column 1 would give -0.24 and column 2 would give 0.16.
        Move({150, 0});
        Move({40, 0});
        ExpectNear(Velocity(0), {0.32f, 0.0f, 0.0f});
        Up({40, 0});
    }
    // Once for the whole herd: later moves and the second bad value say nothing more.
    int warnings = 0;
    // Counts by prefix, so a second warning that names a different bad value would be counted too.
    for (const std::string& line : log_.Texts(LogLevel::Warning)) warnings += line.starts_with("SensitiveType") ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(log_.Contains("SensitiveType 5 has no sensitivity column; using column 0"));
}

// Keys and a stick, as the window reports them to the input, against the drag they stand for.
struct HeldSteeringCase {
    const char* name;
    std::vector<const char*> keys;
    // Full deflection on an axis stands for 100 pixels, so {0.3, -0.4} matches a drag of {30,
    // -40}.
    glm::vec2 stick;
    glm::vec2 drag;  // from the touch, in pixels
    // Defaults to column 0, so only the rows about sensitivity have to name a column.
    int sensitiveType = 0;
};

TEST_F(HerdTest, HeldKeysAndTheStickSteerAsTheDragOfTheSameLength) {
    // The share of each axis in a diagonal 100 pixels long, about 70.7. Adding two full axes
    // without shortening the result would give a length of about 141.
    const float diagonal = 100.0f / std::sqrt(2.0f);
    const std::vector<HeldSteeringCase> cases = {
        {"right arrow", {"right"}, {0, 0}, {100, 0}},
        {"left arrow", {"left"}, {0, 0}, {-100, 0}},
        {"up arrow", {"up"}, {0, 0}, {0, 100}},
        {"down arrow", {"down"}, {0, 0}, {0, -100}},
        {"D", {"d"}, {0, 0}, {100, 0}},
        {"A", {"a"}, {0, 0}, {-100, 0}},
        {"W", {"w"}, {0, 0}, {0, 100}},
        {"S", {"s"}, {0, 0}, {0, -100}},
        {"up and right: a diagonal no faster", {"up", "right"}, {0, 0}, {diagonal, diagonal}},
        {"W and left arrow", {"w", "left"}, {0, 0}, {-diagonal, diagonal}},
        {"right arrow and D count once", {"right", "d"}, {0, 0}, {100, 0}},
        {"stick pushed right", {}, {1, 0}, {100, 0}},
        {"stick part way", {}, {0.3f, -0.4f}, {30, -40}},
        {"stick in a corner: no faster", {}, {1, 1}, {diagonal, diagonal}},
        {"keys before the stick", {"right"}, {-1, 0}, {100, 0}},
        {"right arrow, threefold sensitivity", {"right"}, {0, 0}, {100, 0}, 1},
        {"right arrow, half sensitivity", {"right"}, {0, 0}, {100, 0}, 2},
    };
    MakeHerd(1);
    RunFrames(1);
    Input& input = world_.GetInput();
    for (const HeldSteeringCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetSensitiveType(c.sensitiveType);
        // The touch is away from the origin because only the offset from it should steer. The drag
        // is measured first, and its velocity becomes the expected value for the keys or stick.
        Down({200, 300});
        Move(glm::vec2(200, 300) + c.drag);
        const glm::vec3 dragged = Velocity(0);
        Up(glm::vec2(200, 300) + c.drag);
        // Without this check, a herd that ignored both kinds of input would compare zero with zero
        // and pass.
        ASSERT_NE(dragged, glm::vec3(0.0f));

        for (const char* key : c.keys) input.SetKey(key, true);
        input.SetAxis("Horizontal", c.stick.x);
        input.SetAxis("Vertical", c.stick.y);
        // A pointer report changes the velocity at once, but held keys and axes are read during a
        // frame, so one has to run before the check. The same holds for letting go below.
        RunFrames(1);
        ExpectNear(Velocity(0), dragged);
        EXPECT_TRUE(herd_->isTouching);
        RunFrames(20);  // held: the herd keeps running
        ExpectNear(Velocity(0), dragged);

        // Let go: as a finger lifted.
        for (const char* key : c.keys) input.SetKey(key, false);
        input.SetAxis("Horizontal", 0.0f);
        input.SetAxis("Vertical", 0.0f);
        RunFrames(1);
        ExpectNear(Velocity(0), glm::vec3(0.0f));
        EXPECT_FALSE(herd_->isTouching);
    }
}

TEST_F(HerdTest, OpposingKeysHeldTogetherDoNotSteer) {
    MakeHerd(1);
    RunFrames(1);
    // The pair mixes an arrow with a letter, so opposite directions have to cancel across the two
    // key sets. The result counts as no touch at all, not as a touch with zero drag.
    world_.GetInput().SetKey("left", true);
    world_.GetInput().SetKey("d", true);
    RunFrames(5);
    ExpectNear(Velocity(0), glm::vec3(0.0f));
    EXPECT_FALSE(herd_->isTouching);
}

TEST_F(HerdTest, APointerPressedWhileAKeySteersTakesOverTheHerd) {
    MakeHerd(1);
    RunFrames(1);
    world_.GetInput().SetKey("right", true);
    RunFrames(1);
    ExpectNear(Velocity(0), {0.8f, 0.0f, 0.0f});
    // The press arrives through the input, as the window's would.
    world_.GetInput().InjectDown({100, 100});
    RunFrames(1);
    Down({100, 100});
    Move({100, 150});
    // The right key is still held during these frames. A velocity along z alone shows that it
    // neither adds to the drag nor takes the herd back while the pointer is down.
    RunFrames(3);
    ExpectNear(Velocity(0), {0.0f, 0.0f, 0.4f});
    EXPECT_TRUE(herd_->isTouching);
}

TEST_F(HerdTest, LockedHerdIgnoresTheFingerAndHidesTheMarker) {
    MakeHerd(1);
    RunFrames(1);
    Down({0, 0});
    Move({50, 0});
    herd_->SetLockState(true);
    EXPECT_TRUE(herd_->IsLocking());
    EXPECT_FALSE(marker_->ActiveSelf());
    Move({0, 50});
    Up({0, 50});
    // Neither the move nor the release got through, so the state from before the lock stands: the
    // leader still runs right and the herd still counts as touched.
    ExpectNear(Velocity(0), {0.4f, 0.0f, 0.0f});
    EXPECT_TRUE(herd_->isTouching);
}

// ---- formation ----

TEST_F(HerdTest, FollowersWalkTheTrackOnlyWhileTheFingerIsDown) {
    MakeHerd(3);
    RunFrames(1);
    Down({0, 0});
    Move({100, 0});
    RunFrames(180);  // the leader runs 0.8 units a second toward +x

    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The interval 0.505 is held against the squared distance: about 0.711 apart.
        EXPECT_GT(SquaredGap(i), 0.505f);
        // Followers stand on recorded track points, so they stop at the first one beyond the
        // interval and overshoot a little. At 0.8 units a second a frame adds about 0.013, well
        // within the 0.05 allowed.
        EXPECT_LT(std::sqrt(SquaredGap(i)), 0.711f + 0.05f);
        EXPECT_LT(Position(i).x, Position(i - 1).x);
        EXPECT_NEAR(Position(i).z, 0.0f, 1e-5f);
        ExpectNear(HerdAnimal(i).Transform().Forward(), {1.0f, 0.0f, 0.0f});
    }
    ExpectNear(marker_->GetTransform().Position(), {Position(0).x, 0.005f, Position(0).z});

    Up({100, 0});
    // The position is copied and later compared with zero tolerance, because a follower must stop
    // dead on release, not drift on to its next track point.
    const glm::vec3 follower = Position(1);
    const size_t track = herd_->Positions().size();
    RunFrames(30);
    ExpectNear(Position(1), follower, 0.0f);
    EXPECT_EQ(herd_->Positions().size(), track);

    Down({0, 0});
    Move({100, 0});
    RunFrames(30);
    EXPECT_GT(Position(1).x, follower.x + 0.3f);
    // The track gains one point a frame while the finger is down and none while it is up, so 30
    // frames add exactly 30.
    EXPECT_EQ(herd_->Positions().size(), track + 30);
}

TEST_F(HerdTest, ShrinkingTheHerdShortensTheSpacingToSixTenths) {
    MakeHerd(3);
    RunFrames(1);
    Collider* pickup = nullptr;
    // Placed well off the path along x, so the herd cannot run into it later and the only contact
    // is the one raised by hand.
    SmallObj& small = MakeDevice<SmallObj>("Small", {5, 0, 5}, &pickup);
    GameObject& visible = Make("SmallModel");
    GameObject& effect = Make("SmallEffect");
    // Starts hidden, so that finding it active after the touch proves the pickup switched it on.
    effect.SetActive(false);
    testing::SetObjectRef(small, "obj", &visible);
    testing::SetObjectRef(small, "particle", &effect);

    Touch(0, *pickup);
    EXPECT_TRUE(herd_->isSmall);
    EXPECT_FLOAT_EQ(herd_->sizeRate, 0.6f);
    // The spacing shrinks with the herd: 0.505 * 0.6 = 0.303. This too is a squared distance,
    // about 0.55 units in reality.
    EXPECT_FLOAT_EQ(herd_->GetInterval(1.0f), 0.303f);
    EXPECT_FALSE(visible.ActiveSelf());
    EXPECT_TRUE(effect.ActiveSelf());
    EXPECT_EQ(effect.GetTransform().Parent(), &HerdAnimal(0).Transform());

    Down({0, 0});
    Move({100, 0});
    RunFrames(240);
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(SquaredGap(i), 0.303f);
        // A gap under the full-size interval shows that the followers have closed up, not just
        // kept their old spacing at a smaller scale.
        EXPECT_LT(SquaredGap(i), 0.505f);
        ExpectNear(HerdAnimal(i).Transform().LocalScale(), glm::vec3(0.6f));
    }

    // A second pickup finds the herd small already and stays where it is.
    Collider* second = nullptr;
    SmallObj& other = MakeDevice<SmallObj>("Small2", {6, 0, 5}, &second);
    GameObject& otherModel = Make("SmallModel2");
    testing::SetObjectRef(other, "obj", &otherModel);
    Touch(0, *second);
    // The rate is set once and does not build up: shrinking twice would give 0.36. The second
    // model also stays visible, since a pickup that does nothing is not used up.
    EXPECT_FLOAT_EQ(herd_->sizeRate, 0.6f);
    EXPECT_TRUE(otherModel.ActiveSelf());
}

// ---- joining and leaving ----

TEST_F(HerdTest, AFreedAnimalHopsToTheTailInSixTenthsOfASecondThenFollows) {
    MakeHerd(2);
    RunFrames(1);
    Down({0, 0});
    Move({100, 0});
    // A second and a half of running lays about 1.2 units of track, so the herd is strung out and
    // moving when the new animal sets off for its tail.
    RunFrames(90);

    Animal* freed = nullptr;
    Collider* trigger = nullptr;
    Cage& cage = MakeCage({3, 0, 3}, &freed, &trigger);
    RunFrames(1);  // the cage's start step switches its animal's collider off
    EXPECT_FALSE(freed->Collider()->Enabled());

    Touch(0, *trigger);
    EXPECT_TRUE(cage.IsAlreadyOpen());
    EXPECT_TRUE(herd_->AnimalAddQueue().empty());  // handed over on a later frame
    RunFrames(1);
    ASSERT_EQ(herd_->AnimalAddQueue().size(), 1u);
    const double start = world_.Time().time;

    float highest = 0.0f;
    // Stops just short of the 0.6 s flight. Until then the flier must stay out of the queue, or
    // the formation would start pulling it along the track in mid-hop.
    while (world_.Time().time - start < 0.59) {
        RunFrames(1);
        highest = std::max(highest, freed->Transform().Position().y);
        EXPECT_EQ(herd_->AnimalQueue().size(), 2u);
    }
    EXPECT_GT(highest, 0.1f);  // the hop
    // Three more frames bring the time to at least 0.64 s, safely past the landing.
    RunFrames(3);
    ASSERT_EQ(herd_->AnimalQueue().size(), 3u);
    EXPECT_EQ(&HerdAnimal(2), freed);
    EXPECT_TRUE(herd_->AnimalAddQueue().empty());
    // The cage switched this collider off, and landing has to switch it on again, or the animal
    // would touch nothing as a member of the herd.
    EXPECT_TRUE(freed->Collider()->Enabled());

    RunFrames(120);
    EXPECT_GT(SquaredGap(2), 0.505f);
    EXPECT_LT(std::sqrt(SquaredGap(2)), 0.711f + 0.05f);
    // The cage stood at z = 3, so a z of zero means the newcomer has come all the way over to the
    // leader's line.
    EXPECT_NEAR(Position(2).z, 0.0f, 1e-5f);

    Touch(0, *trigger);  // an open cage hands over nothing more
    RunFrames(60);
    EXPECT_EQ(herd_->AnimalQueue().size(), 3u);
}

TEST_F(HerdTest, TheLeaderOpensACageByWalkingIntoIt) {
    MakeHerd(1);
    Animal* freed = nullptr;
    Cage& cage = MakeCage({1, 0, 0}, &freed);
    RunFrames(1);
    Down({0, 0});
    Move({100, 0});
    // No touch is raised here. Two seconds at 0.8 units a second take the leader about 1.6 units,
    // through the cage at x = 1, so physics has to report the contact.
    RunFrames(120);
    EXPECT_TRUE(cage.IsAlreadyOpen());
    // One second covers both the delayed handover and the 0.6 s hop.
    RunFrames(60);
    EXPECT_THAT(herd_->AnimalQueue(), ElementsAre(&HerdAnimal(0), freed));
}

TEST_F(HerdTest, RemovingTheLeaderHandsTheLeadOn) {
    MakeHerd(3);
    RunFrames(1);
    Animal& first = HerdAnimal(0);
    Animal& second = HerdAnimal(1);
    // Followers have trigger colliders and the leader a solid one. The flag therefore has to
    // change when the lead passes on.
    EXPECT_TRUE(second.Collider()->isTrigger);

    herd_->RemoveAnimal(first);
    ASSERT_EQ(&HerdAnimal(0), &second);
    EXPECT_FALSE(second.Collider()->isTrigger);

    Collider* trigger = nullptr;
    Cage& cage = MakeCage({3, 0, 3}, nullptr, &trigger);
    RunFrames(1);
    // Shows that the herd now acts on the touches of the new leader, not just that the queue has
    // moved up.
    Touch(0, *trigger);
    EXPECT_TRUE(cage.IsAlreadyOpen());

    // The new leader is the one steered.
    Down({0, 0});
    Move({0, 50});
    ExpectNear(Velocity(0), {0.0f, 0.0f, 0.4f});
}

TEST_F(HerdTest, AnAnimalDestroyedInTheHerdLeavesItAsIfRemoved) {
    MakeHerd(2);
    RunFrames(1);
    int empties = 0;
    herd_->OnEmptyAnimal += [&empties] { ++empties; };
    // Taken before the destruction, since the queue moves up and index 0 will then name this
    // animal.
    Animal& second = HerdAnimal(1);
    world_.Destroy(HerdAnimal(0));
    RunFrames(2);  // gone at the end of the first frame, noticed in the next
    ASSERT_EQ(herd_->AnimalQueue().size(), 1u);
    EXPECT_EQ(&HerdAnimal(0), &second);
    EXPECT_FALSE(second.Collider()->isTrigger);

    world_.Destroy(second.GetGameObject());
    RunFrames(1);
    // The last animal is gone but the herd has not had a frame to notice it, so this whole drag
    // reaches a herd whose queue may still hold the destroyed leader. It must get through without
    // steering it.
    Down({0, 0});
    Move({50, 0});
    Up({50, 0});
    RunFrames(1);
    EXPECT_TRUE(herd_->AnimalQueue().empty());
    EXPECT_EQ(empties, 1);
}

TEST_F(HerdTest, LosingTheLastAnimalWhileOneFliesMakesTheFlierTheLeader) {
    MakeHerd(1);
    int empties = 0;
    RunFrames(1);
    herd_->OnEmptyAnimal += [&empties] { ++empties; };
    Animal* freed = nullptr;
    Collider* trigger = nullptr;
    MakeCage({3, 0, 3}, &freed, &trigger);
    RunFrames(1);
    Animal& leader = HerdAnimal(0);
    // The landing spot 0.04 units behind the tail, worked out before the touch because the leader
    // is removed while the animal is still flying.
    const glm::vec3 behindTail = leader.Transform().Position() - 0.04f * leader.Transform().Forward();
    Touch(0, *trigger);
    // One frame for the cage to hand the animal over and one for the flight to be under way.
    RunFrames(2);
    ASSERT_EQ(herd_->AnimalAddQueue().size(), 1u);

    herd_->RemoveAnimal(leader);
    // The herd counts as empty only when nobody is left in the queue or in the air, so the event
    // must not be raised while a flier can take the lead.
    EXPECT_EQ(empties, 0);
    EXPECT_THAT(herd_->AnimalQueue(), ElementsAre(freed));
    EXPECT_FALSE(freed->Collider()->isTrigger);
    EXPECT_TRUE(herd_->AnimalAddQueue().empty());

    RunFrames(1);  // its flight ends at its next step, on the spot behind the tail it set out for
    EXPECT_THAT(herd_->AnimalQueue(), ElementsAre(freed));
    EXPECT_TRUE(freed->Collider()->Enabled());
    ExpectNear(freed->Transform().Position(), behindTail);
    EXPECT_TRUE(marker_->ActiveSelf());

    herd_->RemoveAnimal(*freed);
    EXPECT_EQ(empties, 1);
    EXPECT_FALSE(marker_->ActiveSelf());
    // Removing animals that have already left must change nothing, so the count of empty events
    // stays at one.
    herd_->RemoveAnimal(*freed);
    herd_->RemoveAnimal(leader);
    EXPECT_EQ(empties, 1);
}

// ---- what the leader touches ----

enum Part { kClosedCage, kOpenCage, kKey, kClosedDoor, kOpenDoor, kSmall };

struct TouchCase {
    const char* name;
    std::vector<Part> parts;  // carried together by the touched object
    // What this one touch must change. At most one is true in a row, because handling stops at the
    // first device that applies.
    bool cageOpens, keyTaken, herdSmall;
};

TEST_F(HerdTest, TheLeaderActsOnTheFirstDeviceThatApplies) {
    // The rows fix the order: cage before key, key before small, door before small. An open cage
    // or door does not apply and is passed over, while a closed door ends the search even when the
    // herd lacks its key.
    const std::vector<TouchCase> cases = {
        {"closed cage before key", {kClosedCage, kKey}, true, false, false},
        {"open cage passes to key", {kOpenCage, kKey}, false, true, false},
        {"key before small", {kKey, kSmall}, false, true, false},
        {"open door passes to small", {kOpenDoor, kSmall}, false, false, true},
        {"closed door without key still counts", {kClosedDoor, kSmall}, false, false, false},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh herd for each row. The fourth row leaves its herd small and others leave a key
        // held, and either would spoil the checks of the rows that follow.
        MakeHerd(1);
        RunFrames(1);
        Collider* collider = nullptr;
        GameObject& o = MakeDevice<Player>("Device", {4, 0, 4}, &collider).GetGameObject();
        Cage* cage = nullptr;
        LockedDoorKey* key = nullptr;
        for (Part part : c.parts) {
            switch (part) {
                case kClosedCage:
                case kOpenCage:
                    cage = &o.AddComponent<Cage>();
                    testing::SetRef(*cage, "_capturedAnimal", &MakeAnimal("Caged", {9, 0, 9}));
                    if (part == kOpenCage) cage->Open();
                    break;
                case kKey: key = &o.AddComponent<LockedDoorKey>(); break;
                case kClosedDoor: o.AddComponent<LockedDoor>(); break;
                case kOpenDoor: o.AddComponent<LockedDoor>().IsOpen = true; break;
                case kSmall: o.AddComponent<SmallObj>(); break;
            }
        }
        // Recorded before the touch, so that a cage opened during setup is not taken for one the
        // leader opened.
        const bool cageWasOpen = cage && cage->IsAlreadyOpen();
        RunFrames(1);
        Touch(0, *collider);
        EXPECT_EQ(cage && !cageWasOpen && cage->IsAlreadyOpen(), c.cageOpens);
        EXPECT_EQ(key && !herd_->Keys().empty(), c.keyTaken);
        // Only a taken key switches the shared collider off. In the other rows it must stay
        // enabled.
        EXPECT_EQ(!collider->Enabled(), c.keyTaken);
        EXPECT_EQ(herd_->isSmall, c.herdSmall);
    }
}

TEST_F(HerdTest, KeysRideOnTheMarkerAndOpenOnlyTheirOwnDoor) {
    MakeHerd(1);
    Collider* keyACollider = nullptr;
    Collider* keyBCollider = nullptr;
    Collider* doorACollider = nullptr;
    Collider* doorBCollider = nullptr;
    LockedDoorKey& keyA = MakeDevice<LockedDoorKey>("KeyA", {1, 0, 2}, &keyACollider);
    LockedDoorKey& keyB = MakeDevice<LockedDoorKey>("KeyB", {2, 0, 2}, &keyBCollider);
    LockedDoor& doorA = MakeDevice<LockedDoor>("DoorA", {1, 0, 6}, &doorACollider);
    LockedDoor& doorB = MakeDevice<LockedDoor>("DoorB", {2, 0, 6}, &doorBCollider);
    testing::SetRef(doorA, "_key", &keyA);
    testing::SetRef(doorA, "_col", doorACollider);
    testing::SetRef(doorB, "_key", &keyB);
    testing::SetRef(doorB, "_col", doorBCollider);
    RunFrames(1);

    Touch(0, *doorBCollider);  // no key yet: nothing happens, the door can open later
    EXPECT_FALSE(doorB.IsOpen);

    // Both keys are held before any door is tried, so the door has to look for its own key among
    // several instead of taking whichever comes first.
    Touch(0, *keyACollider);
    Touch(0, *keyBCollider);
    EXPECT_EQ(keyA.GetTransform().Parent(), &marker_->GetTransform());
    ExpectNear(keyA.GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_FALSE(keyACollider->Enabled());
    ASSERT_EQ(herd_->Keys().size(), 2u);

    Touch(0, *doorBCollider);
    EXPECT_TRUE(doorB.IsOpen);
    EXPECT_FALSE(doorBCollider->Enabled());
    // The used key moves from the marker to the door it opened, though the herd goes on listing it
    // among its keys.
    EXPECT_EQ(keyB.GetTransform().Parent(), &doorB.GetTransform());
    EXPECT_FALSE(doorA.IsOpen);
    EXPECT_EQ(herd_->Keys().size(), 2u);  // held keys stay held
}

// ---- electrified floors ----

class ElectricalHerdTest : public HerdTest {
protected:
    void SetUp() override {
        MakeHerd(3);
        GameObject& floor = Make("ElectricFloor");
        electrical_ = &floor.AddComponent<Electrical>();
        // The field must be a child of the floor: a touched collider leads to the Electrical
        // component through its parent. It sits far from the herd so that only raised touches
        // reach it.
        field_ = &Make("Field", &floor);
        field_->GetTransform().SetPosition({20, 0, 20});
        auto& collider = field_->AddComponent<BoxCollider>();
        collider.isTrigger = true;
        fieldCollider_ = &collider;
        testing::SetObjectRef(*electrical_, "electrical", field_);
        const LoadResult smoke =
            Resources::Global().LoadText(R"({"root": {"name": "Smoke"}})", "smoke.json", "Effects/Smoke");
        ASSERT_TRUE(smoke) << smoke.ErrorText();
        electrical_->smokeParticle = TemplateRef("Effects/Smoke", smoke.tmpl);
        RunFrames(1);
        // Stores the position by value at the moment of removal, as the animal's transform may
        // move or go away afterwards.
        herd_->OnRemoveAnimal += [this](Transform& removed) { removed_.push_back(removed.Position()); };
    }

    Electrical* electrical_ = nullptr;
    GameObject* field_ = nullptr;
    Collider* fieldCollider_ = nullptr;
    std::vector<glm::vec3> removed_;
};

TEST_F(ElectricalHerdTest, ALiveFieldKillsOneAnimalThenPausesAQuarterSecond) {
    Animal& middle = HerdAnimal(1);
    Animal& last = HerdAnimal(2);
    const glm::vec3 where = middle.Transform().Position();

    Touch(1, *fieldCollider_);
    ASSERT_EQ(removed_.size(), 1u);
    ExpectNear(removed_[0], where);
    EXPECT_THAT(herd_->AnimalQueue(), ElementsAre(&HerdAnimal(0), &last));
    EXPECT_TRUE(middle.IsDead());
    // Despite its name, true here means the field is ready to kill. A kill sets it to false until
    // the pause is over.
    EXPECT_FALSE(electrical_->Death());
    GameObject& body = middle.GetGameObject();
    // The smoke is attached to the dead animal itself, so it is the body's only child.
    ASSERT_EQ(body.ChildCount(), 1u);
    EXPECT_EQ(body.Child(0).Name(), "Smoke");

    Touch(1, *fieldCollider_);  // the last animal, within the pause
    EXPECT_EQ(removed_.size(), 1u);
    EXPECT_FALSE(last.IsDead());

    // The pause is 0.25 s. Fifteen frames would end right on that limit, so a sixteenth makes the
    // outcome certain.
    RunFrames(16);  // 0.27 s
    EXPECT_TRUE(electrical_->Death());
    Touch(1, *fieldCollider_);
    EXPECT_EQ(removed_.size(), 2u);
    EXPECT_TRUE(last.IsDead());
    EXPECT_EQ(herd_->AnimalQueue().size(), 1u);
}

TEST_F(ElectricalHerdTest, APausedOrParentlessFieldHarmsNobody) {
    electrical_->SetDeath(false);
    Touch(0, *fieldCollider_);
    // Made ready again, so the second touch can fail only because the collider has no parent.
    electrical_->SetDeath(true);
    GameObject& loose = Make("LooseField");  // no parent: not electrical
    Collider& looseCollider = loose.AddComponent<BoxCollider>();
    Touch(0, looseCollider);
    EXPECT_TRUE(removed_.empty());
    EXPECT_EQ(herd_->AnimalQueue().size(), 3u);
}

TEST_F(ElectricalHerdTest, SwitchingTheFieldShowsAndHidesIt) {
    EXPECT_TRUE(field_->ActiveSelf());
    electrical_->Switch();
    EXPECT_FALSE(electrical_->bElectOn);
    EXPECT_FALSE(field_->ActiveSelf());
    electrical_->Elect(true);
    EXPECT_TRUE(field_->ActiveSelf());
}

// ---- templates ----

TEST(HerdTemplateTest, AHerdTemplateLoadsWithEveryFieldItNames) {
    // References point forward as well as back: the herd names a0 and a1 before they appear, so
    // links can be settled only once the whole tree has been read. The animal a1 is also named
    // twice, by the queue and by the cage.
    const char* text = R"({"root": {"name": "Herd", "children": [
      {"id": "drag", "components": [{"type": "DragHandler"}]},
      {"id": "marker"},
      {"id": "player", "components": [
        {"type": "PlayerController", "fields": {
          "_animalQueue": [{"ref": "a0"}, {"ref": "a1"}], "_dragHandler": {"ref": "drag"},
          "_headerMarker": {"ref": "marker"}, "speed": 0.01, "sizeRate": 1, "animalsSpace": 0.005,
          "forwardSensiRateList": [1, 3, 0.5], "backSensiRateList": [100, 0.5, 100]}},
        {"type": "Player"}]},
      {"id": "a0", "components": [
        {"type": "Rigidbody", "id": "a0body"}, {"type": "SphereCollider", "id": "a0col"},
        {"type": "Animal", "fields": {"_type": "Dog", "_collider": {"ref": "a0col"}, "rigidbody": {"ref": "a0body"}}}]},
      {"id": "a1", "components": [{"type": "Animal", "fields": {"_type": "Duck"}}]},
      {"id": "cage", "components": [{"type": "Cage", "fields": {"_capturedAnimal": {"ref": "a1"}}}]},
      {"id": "field", "components": [{"type": "Electrical", "fields": {
        "bElectOn": false, "electrical": {"ref": "live"}, "deathInterval": 0.5}}], "children": [{"id": "live"}]},
      {"id": "key", "components": [{"type": "LockedDoorKey"}]},
      {"id": "door", "components": [{"type": "BoxCollider", "id": "doorcol"}, {"type": "LockedDoor", "fields": {
        "_key": {"ref": "key"}, "_col": {"ref": "doorcol"}, "_bottom": -1}}]},
      {"id": "small", "components": [{"type": "SmallObj", "fields": {"obj": {"ref": "marker"}}}]},
      {"id": "button", "components": [{"type": "Switcher", "fields": {
        "OnColor": {"Color": "#FF0000", "Emission": "#330000"}}}]}
    ]}})";
    Resources resources;
    const LoadResult result = resources.LoadText(text, "herd.json", "Tests/Herd");
    // Has to stop the test on failure, because the result is dereferenced just below.
    ASSERT_TRUE(result) << result.ErrorText();
    World world;
    GameObject& root = result->Instantiate(world);
    root.SetActive(true);
    PlayerController* herd = root.GetComponentInChildren<PlayerController>();
    ASSERT_NE(herd, nullptr);
    ASSERT_EQ(herd->AnimalQueue().size(), 2u);
    EXPECT_EQ(herd->AnimalQueue()[0]->AnimalType(), AnimalType::Dog);
    EXPECT_EQ(herd->AnimalQueue()[1]->AnimalType(), AnimalType::Duck);
    EXPECT_FLOAT_EQ(herd->speed, 0.01f);
}

// Passing over points near the one behind must land where testing every point lands, on
// tracks with even, uneven, standing and doubling-back steps, from every start.
TEST(HerdTrackTest, TheSearchFindsWhatAWalkOverEveryPointFinds) {
    struct Case {
        const char* name;
        // The first step laid is the second in the list, or the same one if there is only one,
        // because laying starts at n = 1.
        std::vector<glm::vec3> steps;  // repeated along the track
        // A squared distance that must be exceeded, not just reached. With steps of 0.5 and an
        // interval of 0.25, the neighbouring point is exactly at the limit and is refused, so the
        // search lands two points back. With no interval, any point at a different place will do.
        float interval;
    };
    const Case cases[] = {
        {"even steps", {{0.05f, 0, 0}}, 0.36f},
        {"uneven steps", {{0.01f, 0, 0.02f}, {0.09f, 0, 0}, {0, 0, 0}, {0.03f, 0, -0.01f}}, 0.25f},
        {"standing then dashing", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0.2f, 0, 0.1f}}, 0.49f},
        {"doubling back", {{0.06f, 0, 0}, {0.06f, 0, 0}, {-0.05f, 0, 0.01f}}, 0.04f},
        {"exactly one step", {{0.5f, 0, 0}}, 0.25f},
        {"no interval", {{0.05f, 0, 0}}, 0.0f},
    };
    for (const Case& c : cases) {
        std::vector<TrackPoint> track(1);
        float longest = 0.0f;
        for (size_t n = 1; n < 400; ++n) {
            const glm::vec3 next = track.back().position + c.steps[n % c.steps.size()];
            // The longest single step bounds how far k steps can lead. With steps of 0.05 and an
            // interval of 0.36, a distance of 0.6, points up to 11 steps back cannot qualify and
            // may be skipped untested.
            longest = std::max(longest, glm::distance(track.back().position, next));
            track.push_back({next, glm::quat(1, 0, 0, 0)});
        }
        // Runs from 0, where nothing lies behind and the answer is -1, up to the full size of the
        // track, where the search starts from the newest point.
        for (int before = 0; before <= static_cast<int>(track.size()); ++before) {
            const glm::vec3 from = before > 0 ? track[static_cast<size_t>(before - 1)].position : glm::vec3(0.0f);
            int walked = -1;
            // The plain search used as the reference: newest to oldest, stopping at the first
            // point far enough away. It keeps -1 when the track is too short, and the tested
            // function must report that in the same way.
            for (int i = before - 1; i >= 0 && walked < 0; --i) {
                const glm::vec3 d = track[static_cast<size_t>(i)].position - from;
                if (glm::dot(d, d) > c.interval) walked = i;
            }
            ASSERT_EQ(FindTrackIndex(track, longest, before, from, c.interval), walked)
                << c.name << ", before " << before;
        }
    }
}

}  // namespace
}  // namespace herd
