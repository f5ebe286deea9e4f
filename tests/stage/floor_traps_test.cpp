// Trapdoors, pushers, swinging doors and the small dressings of a stage, each in a small
// world: the doors' angles and the bar's length as the switch goes down and up, and what
// the physics world makes of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/scene_camera.h"
#include "stage/destroy.h"
#include "stage/door_push.h"
#include "stage/foot_print.h"
#include "stage/pit.h"
#include "stage/pitfall.h"
#include "stage/pusher.h"
#include "stage/rag_doll.h"
#include "stage/switcher.h"
#include "support/stage_fixture.h"

namespace herd::testing {
namespace {

// An angle in degrees and the value it must map to.
struct AngleCase {
    float in;
    float out;
};

class ConvertTo180Test : public ::testing::TestWithParam<AngleCase> {};

// The range includes -180 but not 180, so every direction has just one value.
TEST_P(ConvertTo180Test, MapsIntoTheHalfOpenRange) {
    EXPECT_FLOAT_EQ(Pitfall::ConvertTo180(GetParam().in), GetParam().out);
}

// 179.5 and 180 lie on either side of the jump: the first stays, the second becomes -180. 360 and
// 450 cover a full turn and more, and -90 shows that a value already in range is kept.
INSTANTIATE_TEST_SUITE_P(Angles, ConvertTo180Test,
                         ::testing::Values(AngleCase{0, 0}, AngleCase{90, 90}, AngleCase{179.5f, 179.5f},
                                           AngleCase{180, -180}, AngleCase{270, -90}, AngleCase{359, -1},
                                           AngleCase{360, 0}, AngleCase{450, 90}, AngleCase{-90, -90}));

// Gives the devices one switch to listen to. Most tests raise its OnDown and OnUp directly, so
// they need no animal on the button and no release delay enters their timing.
class FloorTrapsTest : public StageTest {
protected:
    FloorTrapsTest() {
        GameObject& o = Make("Button");
        o.AddComponent<MeshRenderer>("Switch");
        button_ = &o.AddComponent<Switcher>();
    }
    float Seconds() const { return static_cast<float>(world_.Time().time); }

    // Two trapdoors side by side, hinged on their outer edges.
    Pitfall& MakePitfall(float open = 90.0f, float close = 45.0f) {
        GameObject& o = Make("Pitfall");
        Pitfall& pit = o.AddComponent<Pitfall>();
        left_ = &Make("DoorLeft", &o);
        right_ = &Make("DoorRight", &o);
        // The right door faces the other way, so a positive turn about its own z swings it as the
        // mirror image of the left one. Both can then be checked against the same angle.
        right_->GetTransform().SetLocalEulerAngles({0, 180, 0});
        SetRef(pit, "_switch", button_);
        // Each list item holds an index into the object list passed along with it, so item 0 is
        // the left door and item 1 the right.
        FieldValue doors;
        for (int i = 0; i < 2; ++i) {
            FieldValue item;
            item.integer = i;
            doors.items.push_back(item);
        }
        SetField(pit, "_doors", doors, {}, {left_, right_});
        SetFloat(pit, "_openSpeed", open);
        SetFloat(pit, "_closeSpeed", close);
        return pit;
    }
    // Brings the angle into the signed range, so a door a little below zero reads as -1 and not as
    // 359, and comparisons near the closed position work.
    float DoorAngle(GameObject* door) const { return Pitfall::ConvertTo180(door->GetTransform().LocalEulerAngles().z); }

    Switcher* button_ = nullptr;
    GameObject* left_ = nullptr;
    GameObject* right_ = nullptr;
};

TEST_F(FloorTrapsTest, TrapdoorsSwingOpenAtTheirSpeedWhileTheSwitchIsDownAndSnapToTheOpenAngle) {
    Pitfall& pit = MakePitfall();
    RunFrames(1);
    button_->OnDown.Raise();
    RunFrames(30);  // half a second at 90 degrees a second
    EXPECT_NEAR(DoorAngle(left_), 45.0f, 2.0f);
    EXPECT_NEAR(DoorAngle(right_), 45.0f, 2.0f);
    EXPECT_NEAR(right_->GetTransform().LocalEulerAngles().y, 180.0f, 1e-3f);  // each turns about its own z
    // 65 frames at 90 degrees a second would make 97.5, so the doors have had time to reach 90 and
    // must stop there.
    RunFrames(35);
    EXPECT_FALSE(pit.IsMoving());
    // The exact comparison holds only because the last step sets the open angle itself; adding up
    // frame steps would leave a remainder.
    EXPECT_FLOAT_EQ(DoorAngle(left_), 90.0f);
    EXPECT_FLOAT_EQ(DoorAngle(right_), 90.0f);
}

TEST_F(FloorTrapsTest, AQuickReleaseTurnsTheDoorsBackFromWhereTheyAreAtTheClosingSpeed) {
    Pitfall& pit = MakePitfall(90.0f, 45.0f);
    RunFrames(1);
    button_->OnDown.Raise();
    RunFrames(20);
    // Twenty frames at 90 degrees a second give about 30. The value is read and not assumed,
    // because the way back is measured from it.
    const float reached = DoorAngle(left_);
    ASSERT_GT(reached, 20.0f);
    ASSERT_LT(reached, 40.0f);
    button_->OnUp.Raise();
    RunFrames(30);  // half a second at 45 degrees a second
    // Half a second at 45 degrees a second takes off 22.5, from about 30 down to about 7.5. A door
    // that first finished opening, or closed at the opening speed, would miss this.
    EXPECT_NEAR(DoorAngle(left_), reached - 22.5f, 2.0f);
    // The remaining 7.5 degrees need about a sixth of a second, so one more second surely closes
    // the doors.
    RunFrames(60);
    EXPECT_FALSE(pit.IsMoving());
    EXPECT_FLOAT_EQ(DoorAngle(left_), 0.0f);
}

TEST_F(FloorTrapsTest, DoorsAlreadyBeyondTheOpenAngleSnapToItWithoutStepping) {
    MakePitfall();
    // Only the left door is put beyond 90. The right one still stands at 0, yet it must snap along
    // with it, as the check on both doors shows.
    left_->GetTransform().SetLocalEulerAngles({0, 0, 120});
    RunFrames(1);
    button_->OnDown.Raise();  // the routine runs up to its first wait at once
    EXPECT_FLOAT_EQ(DoorAngle(left_), 90.0f);
    EXPECT_FLOAT_EQ(DoorAngle(right_), 90.0f);
}

TEST_F(FloorTrapsTest, AnOpenTrapdoorDropsTheAnimalStandingOnItThroughTheFloor) {
    // The trapdoor is the floor over the pit: a slab hinged at its left edge.
    MakePitfall(360.0f, 360.0f);
    left_->GetTransform().SetPosition({-0.5f, 0, 0});
    GameObject& slab = Make("Slab", left_);
    // The hinge sits at x = -0.5 and the slab half a unit to its right, so the slab covers x from
    // -0.5 to 0.5 and turns about its left edge. At -0.05 with a thickness of 0.1, its top lies at
    // y = 0.
    slab.GetTransform().SetLocalPosition({0.5f, -0.05f, 0});
    slab.AddComponent<BoxCollider>().size = glm::vec3(1.0f, 0.1f, 1.0f);
    GameObject& ball = Make("Ball");
    ball.GetTransform().SetPosition({0, 0.25f, 0});
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>().radius = 0.2f;
    RunFrames(60);
    // A ball of radius 0.2 resting on a surface at y = 0 has its centre at 0.2. This must hold
    // first, or the fall below would prove nothing about the door.
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.2f, 0.02f);  // resting on the closed door

    button_->OnDown.Raise();
    // At 360 degrees a second the door is open after a quarter of a second, which leaves about
    // 0.75 s for the fall.
    RunFrames(60);
    EXPECT_LT(ball.GetTransform().Position().y, -1.0f);
}

TEST_F(FloorTrapsTest, AnAnimalOverTheHoleFallsInOnceTheTrapdoorsHaveTurnedPastTheOpenAngle) {
    Pitfall& pitfall = MakePitfall(90.0f, 90.0f);
    // The hole lies where the leader stands, and it takes its state from the trapdoors through
    // _pitfall. The leader is over it from the beginning and does not enter it anew when the doors
    // open.
    Pit& pit = MakeDevice<Pit>("Hole", {0.25f, 0.3f, 0});
    SetRef(pit, "_pitfall", &pitfall);
    PlayerController& herd = MakeHerd(2, {0.25f, 0.3f, 0});
    int told = 0;
    herd.OnRemoveAnimal += [&told](Transform&) { ++told; };
    RunFrames(30);
    // Half a second above the closed hole must cost no animal.
    ASSERT_EQ(herd.AnimalQueue().size(), 2u);  // over closed trapdoors

    // Taken before the hole opens, because index 0 belongs to the other animal once the leader is
    // removed. A Ref can also tell whether the animal still exists, which a plain pointer could
    // not.
    Ref<Animal> leader(&HerdAnimal(0));
    button_->OnDown.Raise();
    RunFrames(18);  // 0.3 s: 27 degrees
    EXPECT_FALSE(pit.IsOpen());
    EXPECT_EQ(herd.AnimalQueue().size(), 2u);
    // Three more frames bring the doors to 31.5 degrees, so the hole must open somewhere between
    // 27 and that, long before the doors stop at 90.
    RunFrames(3);
    EXPECT_TRUE(pit.IsOpen());
    // One animal fell, so the herd must report exactly one removal.
    EXPECT_EQ(told, 1);
    ASSERT_EQ(herd.AnimalQueue().size(), 1u);
    EXPECT_EQ(herd.AnimalQueue()[0]->GetGameObject().Name(), "Animal1");  // the one beside the hole
    ASSERT_TRUE(leader);
    EXPECT_TRUE(leader->IsDead());
    EXPECT_FLOAT_EQ(leader->Transform().Position().y, -0.55f);
}

TEST_F(FloorTrapsTest, AHoleWithoutTrapdoorsIsAlwaysOpenAndLeavesWhatIsNotInTheHerdAlone) {
    // No _pitfall is set, so there are no doors to wait for.
    Pit& pit = MakeDevice<Pit>("Pit", {5, 0, 5});
    MakeHerd(1);
    // This animal stands in the pit but was never added to the herd, so neither it nor the queue
    // may change.
    Animal& caged = MakeAnimal("Caged", {5, 0, 5});
    RunFrames(1);
    EXPECT_TRUE(pit.IsOpen());
    pit.OnTriggerEnter(*caged.Collider());
    RunFrames(1);
    EXPECT_FALSE(caged.IsDead());
    EXPECT_EQ(herd_->AnimalQueue().size(), 1u);
    Animal& leader = HerdAnimal(0);
    // The same call with a herd animal kills it and removes it from the queue at once, without a
    // frame between.
    pit.OnTriggerEnter(*leader.Collider());
    EXPECT_TRUE(leader.IsDead());
    EXPECT_TRUE(herd_->AnimalQueue().empty());
}

// Adds a bar to the shared switch. The bar grows along its local z, so its scale there is both its
// length and the place of its far end.
class PusherTest : public FloorTrapsTest {
protected:
    // A bar whose pivot sits at z = 0 and which reaches to its local z scale.
    Pusher& MakePusher(float maxScale, float push, float pull) {
        GameObject& o = Make("Pusher");
        bar_ = &Make("Bar", &o);
        auto& collider = bar_->AddComponent<BoxCollider>();
        // The box is centred at 0.5, so its near face stays at the pivot while the scale moves
        // only the far one. A scale of 3 ends at z = 3.
        collider.center = {0, 0, 0.5f};
        // Kinematic, so the bar pushes bodies out of its way without being pushed back itself.
        bar_->AddComponent<Rigidbody>().isKinematic = true;
        Pusher& pusher = o.AddComponent<Pusher>();
        SetRef(pusher, "_switch", button_);
        SetObjectRef(pusher, "_pushBar", bar_);
        SetFloat(pusher, "_maxScale", maxScale);
        SetFloat(pusher, "_pushSpeed", push);
        SetFloat(pusher, "_pullSpeed", pull);
        return pusher;
    }
    float Length() const { return bar_->GetTransform().LocalScale().z; }
    GameObject* bar_ = nullptr;
};

TEST_F(PusherTest, TheBarPushesABodyInItsWayByTheLengthItGrows) {
    Pusher& pusher = MakePusher(3.0f, 2.0f, 2.0f);
    Animal& animal = MakeAnimal("Sheep", {0, 0, 1.3f});
    animal.rigidbody->constraints = {true, true, true, true};
    RunFrames(2);
    // The shortest length is read from the bar as it stood at the start, not from a setting.
    EXPECT_FLOAT_EQ(pusher.MinScale(), 1.0f);
    button_->OnDown.Raise();
    // Growing from 1 to 3 at 2 units a second takes one second. The 90 frames give half a second
    // more, in which the bar must stay at its maximum.
    RunFrames(90);
    EXPECT_FLOAT_EQ(Length(), 3.0f);
    // The sphere stood a tenth clear of the bar's end; it ends touching the end of the
    // grown bar, 1.9 units on.
    EXPECT_NEAR(animal.Transform().Position().z, 3.2f, 0.03f);
    EXPECT_NEAR(animal.Transform().Position().x, 0.0f, 0.05f);
}

TEST_F(PusherTest, ReleasedHalfWayTheBarShortensFromWhereItIsToExactlyItsStartLength) {
    MakePusher(4.0f, 2.0f, 1.0f);
    // A start length other than 1 tells a bar that returns to where it began from one that returns
    // to a scale of 1. It is set before the first frame and so still counts as the start length.
    bar_->GetTransform().SetLocalScale({1, 1, 1.5f});
    RunFrames(1);
    button_->OnDown.Raise();
    RunFrames(30);
    const float reached = Length();
    // Half a second at 2 units a second adds 1 to 1.5, well short of the maximum of 4.
    EXPECT_NEAR(reached, 2.5f, 0.05f);
    button_->OnUp.Raise();
    RunFrames(30);
    EXPECT_NEAR(Length(), reached - 0.5f, 0.05f);
    // Another second at the pulling speed of 1 would take the bar from about 2.0 to 1.0, so it
    // must stop at 1.5 on the way.
    RunFrames(60);
    EXPECT_FLOAT_EQ(Length(), 1.5f);
    EXPECT_FLOAT_EQ(bar_->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(FloorTrapsTest, WithoutItsSwitchAPusherWarnsOnceAndNeverMoves) {
    GameObject& o = Make("Lonely");
    GameObject& bar = Make("Bar", &o);
    Pusher& pusher = o.AddComponent<Pusher>();
    SetObjectRef(pusher, "_pushBar", &bar);
    RunFrames(3);
    const std::vector<std::string> warnings = log_.Texts(LogLevel::Warning);
    // Counts this one message and ignores the rest. Three frames have run, so a warning given
    // every frame would be counted three times.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Pusher on \"Lonely\" has no _switch; it never moves"), 1);
    // Another switch goes down in the same world. The pusher has no reference to it and must not
    // react.
    button_->OnDown.Raise();
    RunFrames(10);
    EXPECT_FLOAT_EQ(bar.GetTransform().LocalScale().z, 1.0f);
}

// Puts a door and an animal into the world and lets the tests call the door's contact methods
// directly, so the moments of touching and letting go are exact.
class DoorPushTest : public FloorTrapsTest {
protected:
    DoorPushTest() {
        door_ = &Make("Door").AddComponent<DoorPush>();
        animal_ = &MakeAnimal("Goat", {0, 0, 0});
        RunFrames(1);
    }
    DoorPush* door_ = nullptr;
    Animal* animal_ = nullptr;
};

TEST_F(DoorPushTest, AnAnimalKeepsTheDragHalfASecondAfterItLetsGoThenMovesFreely) {
    door_->OnCollisionEnter(*animal_->Collider());
    EXPECT_FLOAT_EQ(animal_->rigidbody->drag, DoorPush::kDrag);
    door_->OnCollisionExit(*animal_->Collider());
    RunFrames(27);  // 0.45 s
    EXPECT_FLOAT_EQ(animal_->rigidbody->drag, DoorPush::kDrag);
    // 33 frames in all are 0.55 s, just past the half second.
    RunFrames(6);
    EXPECT_FLOAT_EQ(animal_->rigidbody->drag, 0.0f);
}

TEST_F(DoorPushTest, EachEndOfContactResetsOnItsOwnAndOtherBodiesAreNeverTouched) {
    GameObject& crate = Make("Crate");
    Rigidbody& crateBody = crate.AddComponent<Rigidbody>();
    // A drag of 1 differs from the 0 that a reset leaves, so a reset of the crate would show. Its
    // contact ends first, early enough for such a reset to fall due before the checks.
    crateBody.drag = 1.0f;
    Collider& crateCollider = crate.AddComponent<BoxCollider>();
    door_->OnCollisionEnter(crateCollider);
    door_->OnCollisionExit(crateCollider);

    door_->OnCollisionEnter(*animal_->Collider());
    door_->OnCollisionExit(*animal_->Collider());
    RunFrames(18);  // 0.3 s, then it pushes again
    door_->OnCollisionEnter(*animal_->Collider());
    // 18 + 15 frames are 0.55 s since the first contact ended. A new contact does not cancel a
    // reset that is already waiting, so the drag is 0 although the animal touches the door again.
    RunFrames(15);  // the first reset lands while it still touches
    EXPECT_FLOAT_EQ(animal_->rigidbody->drag, 0.0f);
    EXPECT_FLOAT_EQ(crateBody.drag, 1.0f);
}

TEST_F(DoorPushTest, AnAnimalPushingThroughASwingingDoorIsSlowed) {
    // The same push through the same door on a hinge, once with the door's drag and once
    // without, each in a lane of its own.
    const auto travelled = [this](float lane, bool slows) {
        // The panel reaches from the hinge at the lane's x to one unit beside it. At 0.6 the
        // runner meets it beyond its middle, where the push turns the door.
        Animal& runner = MakeAnimal("Runner", {lane + 0.6f, 0, 0});
        runner.rigidbody->constraints = {true, true, true, true};
        GameObject& door = Make("Swing");
        door.GetTransform().SetPosition({lane, 0, 1.0f});
        Rigidbody& hinged = door.AddComponent<Rigidbody>();
        hinged.useGravity = false;
        hinged.constraints = {true, true, false, true};
        auto& panel = door.AddComponent<BoxCollider>();
        panel.size = {1.0f, 1.0f, 0.1f};
        panel.center = {0.5f, 0, 0};
        door.AddComponent<HingeJoint>();
        // The only difference between the two runs.
        if (slows) door.AddComponent<DoorPush>();
        const float start = runner.Transform().Position().z;
        for (int f = 0; f < 120; ++f) {
            // The velocity is set again every frame, so both runners push equally hard throughout.
            // Unhindered, 120 frames at 2 units a second would take them 4 units.
            runner.rigidbody->SetVelocity({0, 0, 2.0f});
            RunFrames(1);
        }
        return runner.Transform().Position().z - start;
    };
    const float plain = travelled(10.0f, false);
    // The second lane lies 20 units from the first, so the door and runner left from the first run
    // can't get in the way.
    const float slowed = travelled(-10.0f, true);
    EXPECT_GT(plain, 1.5f);  // the door swings aside
    EXPECT_LT(slowed, plain - 0.1f);
    // The closed door stands at z = 1, so more than 1.0 means that the slowed animal still gets
    // past that line and is not held there.
    EXPECT_GT(slowed, 1.0f);
}

TEST_F(FloorTrapsTest, ARagDollStopsItsAnimationAfterItsRandomMoment) {
    // A set seed makes the random moment the same on every run.
    Random::Seed(7);
    GameObject& figure = Make("Figure");
    Animator& animator = figure.AddComponent<Animator>();
    animator.controller = "Animal";
    RagDoll& doll = figure.AddComponent<RagDoll>();
    RunFrames(1);
    // The moment is drawn by the end of the first frame and must lie between one and four seconds.
    EXPECT_GE(doll.time, 1.0f);
    EXPECT_LE(doll.time, 4.0f);
    while (doll.counter + 1.0f / 60.0f <= doll.time) RunFrames(1);
    // The loop stops at the last frame before the counter would pass the moment, so the animation
    // must still be running here.
    EXPECT_TRUE(animator.Enabled());
    // One frame carries the counter past the moment, and the second allows for rounding in the
    // sum.
    RunFrames(2);
    EXPECT_FALSE(animator.Enabled());
}

TEST_F(FloorTrapsTest, FootprintsPointTheWayTheirObjectFaces) {
    GameObject& walker = Make("Walker");
    ParticleEffect& prints = walker.AddComponent<ParticleEffect>();
    FootPrint& emitter = walker.AddComponent<FootPrint>();
    SetRef(emitter, "_ps", &prints);
    walker.GetTransform().SetEulerAngles({0, 90, 0});
    RunFrames(1);
    // The effect takes radians: 90 degrees are pi / 2, about 1.5708.
    EXPECT_NEAR(prints.StartRotation(), 1.5707963f, 1e-5f);
    walker.GetTransform().SetEulerAngles({0, 270, 0});
    RunFrames(1);
    // 270 degrees stay 3 * pi / 2, about 4.7124, and are not turned into -90 degrees. The frame
    // before is needed for the new direction to reach the effect.
    EXPECT_NEAR(prints.StartRotation(), 4.712389f, 1e-5f);
}

// Sets up a camera, a crate at the origin and a component that removes the crate when it is
// tapped. The screen size is set so that the tap positions in pixels keep their meaning.
class DestroyTest : public FloorTrapsTest {
protected:
    DestroyTest() {
        world_.GetInput().SetScreenSize(720, 1280);
        GameObject& eye = Make("Camera");
        eye.GetTransform().SetPosition({0, 0, -10});
        eye.AddComponent<SceneCamera>();
        crate_ = &Make("Crate");
        crate_->GetTransform().SetPosition({0, 0, 0});
        // The collider sits on a child and the crate itself has none, so a hit on any part of the
        // object has to count as a hit on the whole.
        GameObject& lid = Make("Lid", crate_);
        lid.AddComponent<BoxCollider>();
        tap_ = &Make("Tap").AddComponent<Destroy>();
        SetObjectRef(*tap_, "newSceneObject", crate_);
        RunFrames(1);
    }
    // Press and release fall into separate frames, so that each is seen on its own.
    void Tap(glm::vec2 p) {
        world_.GetInput().InjectDown(p);
        RunFrames(1);
        world_.GetInput().InjectUp(p);
        RunFrames(1);
    }
    GameObject* crate_ = nullptr;
    Destroy* tap_ = nullptr;
};

TEST_F(DestroyTest, ATapBesideTheObjectLeavesItAndATapOnItRemovesItOnce) {
    // The Ref turns empty when the crate is destroyed, while crate_ would then point at an object
    // that is gone.
    Ref<GameObject> crate(crate_);
    Tap({30.0f, 30.0f});
    EXPECT_TRUE(crate);
    EXPECT_FALSE(tap_->Removed());
    // The middle of the 720 by 1280 screen, where the crate at the origin appears straight ahead
    // of the camera.
    Tap({360.0f, 640.0f});
    EXPECT_FALSE(crate);
    EXPECT_TRUE(tap_->Removed());
    // A further tap at the same place, with the crate already gone, must pass without trouble and
    // leave the removal on record.
    Tap({360.0f, 640.0f});
    EXPECT_TRUE(tap_->Removed());
}

// One device the loader must refuse. The error begins with the field's name, because the test
// itself adds the file and the path before it.
struct RefusedDevice {
    const char* what;
    const char* device;  // the component of the child "device"
    const char* error;
};

// Needs both a world and a parameter, so the parameter comes in through WithParamInterface and not
// through a second test base. Inside herd::testing, the plain testing is the project's namespace
// and ::testing is GoogleTest's.
class RefusedDeviceTest : public testing::WorldTest, public ::testing::WithParamInterface<RefusedDevice> {};

// A switch, a plain object and the device under test, as a stage would hold them.
TEST_P(RefusedDeviceTest, IsNamedWithItsFileAndPathAndBuildsNothing) {
    // The device is the third child, after the button and the plain object the rows refer to, so
    // its path is /root/children/2/components/0.
    const std::string text = std::string(R"({"root": {"children": [
        {"id": "button", "components": [{"type": "Switcher"}]},
        {"id": "plain"},
        {"id": "device", "components": [)") +
                             GetParam().device + "]}]}}";
    Resources resources(ComponentRegistry::Global());
    const LoadResult r = resources.LoadText(text, "Stage_026.json", "Test/Devices");
    EXPECT_EQ(r.status, LoadStatus::Invalid);
    // Looks for a part of the message, so a row may give just its beginning, such as "_switch:
    // Pitfall needs its field _switch".
    EXPECT_THAT(
        r.ErrorText(),
        ::testing::HasSubstr(std::string("Stage_026.json: /root/children/2/components/0/fields/") + GetParam().error));
}

// The rows cover a field that is left out, one that is null, an empty list, a list with a null
// entry, and a reference to an object without the right component. Each must be told apart in the
// message.
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedDeviceTest,
    ::testing::Values(
        RefusedDevice{"pitfall without hinges", R"({"type": "Pitfall", "fields": {"_switch": {"ref": "button"}}})",
                      "_doors: Pitfall needs its field _doors (list of object reference)"},
        RefusedDevice{"pitfall with an empty door list",
                      R"({"type": "Pitfall", "fields": {"_switch": {"ref": "button"}, "_doors": []}})",
                      "_doors: Pitfall needs at least one entry in _doors"},
        RefusedDevice{
            "pitfall with a null door",
            R"({"type": "Pitfall", "fields": {"_switch": {"ref": "button"}, "_doors": [{"ref": "plain"}, null]}})",
            "_doors: Pitfall needs every entry of _doors to name something"},
        RefusedDevice{"pitfall without its switch", R"({"type": "Pitfall", "fields": {"_doors": [{"ref": "plain"}]}})",
                      "_switch: Pitfall needs its field _switch"},
        RefusedDevice{"pusher with a null switch",
                      R"({"type": "Pusher", "fields": {"_switch": null, "_pushBar": {"ref": "plain"}}})",
                      "_switch: Pusher needs its field _switch to name something, got null"},
        RefusedDevice{"pusher whose switch is a plain object",
                      R"({"type": "Pusher", "fields": {"_switch": {"ref": "plain"}, "_pushBar": {"ref": "plain"}}})",
                      "_switch: object \"plain\" has no component that fits a field of type Switcher reference"},
        RefusedDevice{"pusher without its bar", R"({"type": "Pusher", "fields": {"_switch": {"ref": "button"}}})",
                      "_pushBar: Pusher needs its field _pushBar"},
        RefusedDevice{"tap-to-remove without its object", R"({"type": "Destroy"})",
                      "newSceneObject: Destroy needs its field newSceneObject"},
        RefusedDevice{"footprints without their effect", R"({"type": "FootPrint"})",
                      "_ps: FootPrint needs its field _ps"}),
    [](const ::testing::TestParamInfo<RefusedDevice>& info) {
        std::string name;
        // GoogleTest accepts only letters, digits and underscores in these names, so "pusher
        // without its bar" becomes "pusher_without_its_bar". The cast is needed because isalnum is
        // undefined for negative char values. Two descriptions must not turn into the same name.
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
}  // namespace herd::testing
