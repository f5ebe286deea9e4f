// The devices the herd drives: keys and locked doors, floor buttons and the electrical
// switches that toggle a field, and the template checks that refuse a device without
// what it needs.
#include <gmock/gmock.h>

#include <string>

#include "platform/core/resources.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "stage/electrical.h"
#include "stage/electrical_switch.h"
#include "stage/hunter.h"
#include "stage/locked_door.h"
#include "stage/locked_door_key.h"
#include "stage/locked_door_key_marker.h"
#include "stage/switcher.h"
#include "support/stage_fixture.h"

namespace herd {
namespace {

// Base of the switch fixtures below too, so they share the frame helper. Devices are built by hand
// on plain objects, and their references are set before the first frame.
class DevicesTest : public testing::StageTest {
protected:
    // Measures from a start time taken before the action under test. It runs whole frames and may
    // overshoot by up to one, so the limits in the tests lie at least 0.05 s away from the moment
    // they check.
    void RunUntil(double start, double seconds) {
        while (world_.Time().time - start < seconds) RunFrames(1);
    }
    // Builds a key with its own animator, so that its pick-up and use animations decide when it
    // hides. Without the _animator reference a key hides at once, which a later test covers. A
    // null parent leaves the key at the top level.
    LockedDoorKey& MakeKey(GameObject* parent) {
        GameObject& o = Make("Key", parent);
        auto& animator = o.AddComponent<Animator>();
        animator.controller = "Key";
        LockedDoorKey& key = o.AddComponent<LockedDoorKey>();
        testing::SetRef(key, "_animator", &animator);
        return key;
    }
};

TEST_F(DevicesTest, AKeyKeepsItsSizeOnTheMarkerAndHidesAfterItsPickUp) {
    GameObject& shelf = Make("Shelf");
    // The shelf doubles and the key halves, so the key's size in the world is 2 * 0.5 = 1. The
    // unscaled marker then needs a local scale of 1, and a key that kept its local 0.5 would
    // shrink to half.
    shelf.GetTransform().SetLocalScale(glm::vec3(2.0f));
    LockedDoorKey& key = MakeKey(&shelf);
    key.GetTransform().SetLocalScale(glm::vec3(0.5f));
    GameObject& marker = Make("Marker");
    int gotten = 0;
    key.OnGotten += [&gotten] { ++gotten; };
    RunFrames(1);
    const glm::vec3 size = key.GetTransform().LossyScale();

    const double start = world_.Time().time;
    key.MoveToOwner(marker.GetTransform());
    // The event comes within MoveToOwner itself, as no frame has run since the call.
    EXPECT_EQ(gotten, 1);
    EXPECT_EQ(key.GetTransform().Parent(), &marker.GetTransform());
    const glm::vec3 after = key.GetTransform().LossyScale();
    EXPECT_NEAR(after.x, size.x, 1e-5f);
    EXPECT_NEAR(after.y, size.y, 1e-5f);
    // The two times lie on either side of the animation's end. At 0.55 s the key must still show,
    // and at 0.65 s it must be gone.
    RunUntil(start, 0.55);  // "KeyGet" lasts 0.6 s
    EXPECT_TRUE(key.GetGameObject().ActiveSelf());
    RunUntil(start, 0.65);
    EXPECT_FALSE(key.GetGameObject().ActiveSelf());
}

TEST_F(DevicesTest, TheRightKeyOpensTheDoorWhichSinksHalfAUnitInASecond) {
    GameObject& doorObject = Make("Door");
    auto& blocker = doorObject.AddComponent<BoxCollider>();
    GameObject& body = Make("DoorBody", &doorObject);
    // The body starts half a unit up, which is exactly the distance it sinks, so it ends at a
    // local height of 0.
    body.GetTransform().SetLocalPosition({0, 0.5f, 0});
    LockedDoor& door = doorObject.AddComponent<LockedDoor>();
    LockedDoorKey& key = MakeKey(nullptr);
    LockedDoorKey& wrong = MakeKey(nullptr);
    testing::SetRef(door, "_key", &key);
    testing::SetRef(door, "_col", &blocker);
    testing::SetObjectRef(door, "_doorBody", &body);
    RunFrames(1);

    // A wrong key must be refused without side effects: the door stays shut and its collider keeps
    // blocking. This comes first, while the door is still closed.
    EXPECT_FALSE(door.CheckKey(wrong));
    EXPECT_FALSE(door.Open(wrong));
    EXPECT_FALSE(door.IsOpen);
    EXPECT_TRUE(blocker.Enabled());

    // Open has to wake the key again, because a picked-up key is inactive by the time it reaches
    // the door and could not show its use animation.
    key.GetGameObject().SetActive(false);  // hidden after its pick-up
    const double start = world_.Time().time;
    EXPECT_TRUE(door.Open(key));
    EXPECT_TRUE(door.IsOpen);
    EXPECT_FALSE(blocker.Enabled());
    EXPECT_TRUE(key.GetGameObject().ActiveSelf());
    // The key moves under the door, 0.2 above its origin. The position is compared exactly because
    // it is assigned, not reached in steps.
    EXPECT_EQ(key.GetTransform().Parent(), &doorObject.GetTransform());
    EXPECT_EQ(key.GetTransform().LocalPosition(), glm::vec3(0.0f, 0.2f, 0.0f));

    // Halfway through, the height must lie strictly between both ends, which rules out a door that
    // jumps down or has not begun to move.
    RunUntil(start, 0.5);
    EXPECT_GT(body.GetTransform().LocalPosition().y, 0.0f);
    EXPECT_LT(body.GetTransform().LocalPosition().y, 0.5f);
    // 1.1 s is past both the one-second sinking and the key's 0.8 s animation, so both end states
    // can be checked together.
    RunUntil(start, 1.1);
    EXPECT_FLOAT_EQ(body.GetTransform().LocalPosition().y, 0.0f);
    EXPECT_FALSE(key.GetGameObject().ActiveSelf());  // "KeyUse" lasts 0.8 s
}

TEST_F(DevicesTest, TheKeyIconRidesOverTheHerdFromThePickUpUntilTheDoorOpens) {
    MakeHerd(1);
    // The icon is a child of the herd's marker, and the marker component switches it on and off.
    // It must start hidden, since no key has been picked up yet.
    GameObject& icon = Make("KeyIcon", marker_);
    auto& iconMarker = marker_->AddComponent<LockedDoorKeyMarker>();
    testing::SetRef(iconMarker, "_player", herd_);
    testing::SetObjectRef(iconMarker, "_icon", &icon);
    // MakeDevice hands back each device's collider through these pointers. The test passes them to
    // the leader's OnTriggerEnter, so no animal has to walk there.
    Collider* keyCollider = nullptr;
    Collider* doorCollider = nullptr;
    LockedDoorKey& key = MakeDevice<LockedDoorKey>("Key", {1, 0, 2}, &keyCollider);
    LockedDoor& door = MakeDevice<LockedDoor>("Door", {1, 0, 6}, &doorCollider);
    testing::SetRef(door, "_key", &key);
    // The door blocks with the same collider that the leader touches.
    testing::SetRef(door, "_col", doorCollider);
    RunFrames(1);
    EXPECT_FALSE(icon.ActiveSelf());

    HerdAnimal(0).OnTriggerEnter(*keyCollider);
    RunFrames(60);  // the key itself hides after its pick-up; the icon stays
    EXPECT_FALSE(key.GetGameObject().ActiveSelf());
    EXPECT_TRUE(icon.ActiveSelf());

    // The leader's touch has to find the right key in the herd's possession. The door check is an
    // ASSERT because the icon's state says nothing if the door stayed shut.
    HerdAnimal(0).OnTriggerEnter(*doorCollider);
    ASSERT_TRUE(door.IsOpen);
    RunFrames(1);
    EXPECT_FALSE(icon.ActiveSelf());
}

// Leaves out the door's body and particle, the key's animator and the field's smoke, but sets the
// references the devices need. Each gap must cost one warning and only the effect that depends on
// it.
TEST_F(DevicesTest, ADeviceWithoutWhatItCanDoWithoutWarnsOnceAndStillWorks) {
    GameObject& doorObject = Make("Door");
    auto& blocker = doorObject.AddComponent<BoxCollider>();
    LockedDoor& door = doorObject.AddComponent<LockedDoor>();
    LockedDoorKey& key = Make("Key").AddComponent<LockedDoorKey>();
    testing::SetRef(door, "_key", &key);
    testing::SetRef(door, "_col", &blocker);
    GameObject& floor = Make("ElectricFloor");
    Electrical& field = floor.AddComponent<Electrical>();
    testing::SetObjectRef(field, "electrical", &Make("LiveField", &floor));
    GameObject& victim = Make("Victim");
    RunFrames(1);

    GameObject& marker = Make("Marker");
    key.MoveToOwner(marker.GetTransform());
    RunFrames(1);
    EXPECT_FALSE(key.GetGameObject().ActiveSelf()) << "with no animation it hides at once";
    EXPECT_TRUE(door.Open(key));
    EXPECT_FALSE(blocker.Enabled());
    // Two requests for smoke must both give null, while the list below holds a single smoke
    // warning. That is what proves it warns once.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(field.CreateSmokeEffect(victim.GetTransform()), nullptr);
    RunFrames(1);

    // The whole list is compared, so a repeated warning, an additional one or a different order
    // fails the test.
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              (std::vector<std::string>{
                  "LockedDoor on \"Door\" has no _doorBody; it opens without sinking",
                  "LockedDoor on \"Door\" has no _particle; it shows no sign that it can be opened",
                  "LockedDoorKey on \"Key\" has no _animator; it hides at once",
                  "Electrical on \"ElectricFloor\" has no smokeParticle; its victims show no smoke",
              }));
}

// Holds one button and the colliders of two animals. The animals stand several units away, so they
// press only when a test passes their colliders to the trigger methods by hand. The counters
// record how often each event was raised, which bDown alone could not show.
class SwitcherTest : public DevicesTest {
protected:
    SwitcherTest() {
        GameObject& o = Make("Button");
        o.GetTransform().SetPosition({1, 0, 1});
        o.AddComponent<MeshRenderer>("Switch");
        button_ = &o.AddComponent<Switcher>();
        // Red for down and blue for up can't be confused. They are set before the first frame,
        // after which the button must already show the colour for up.
        button_->OnColor.Color = Color(1, 0, 0);
        button_->OffColor.Color = Color(0, 0, 1);
        button_->OnDown += [this] { ++downs_; };
        button_->OnUp += [this] { ++ups_; };
        first_ = MakeAnimal("First", {5, 0, 5})->Collider();
        second_ = MakeAnimal("Second", {6, 0, 5})->Collider();
        RunFrames(1);
    }
    // Returns a pointer where the base returns a reference. This name hides the base's, so the
    // call has to be qualified to reach it.
    Animal* MakeAnimal(const char* name, glm::vec3 p) { return &StageTest::MakeAnimal(name, p); }
    // The button stands at height 0, so this value is directly how far it has sunk.
    float Height() const { return button_->GetTransform().Position().y; }
    glm::vec4 MainColor() const { return button_->mesh->Material()->Color(); }

    Switcher* button_ = nullptr;
    Collider* first_ = nullptr;
    Collider* second_ = nullptr;
    int downs_ = 0;
    int ups_ = 0;
};

TEST_F(SwitcherTest, AnAnimalPressesItAndItPopsUpATenthAfterItStepsOff) {
    // Before any press the button must already wear its up colour, applied during the fixture's
    // first frame.
    EXPECT_EQ(MainColor(), glm::vec4(0, 0, 1, 1));
    button_->OnTriggerEnter(*first_);
    EXPECT_TRUE(button_->bDown);
    EXPECT_EQ(downs_, 1);
    // The sinking, the event and the colour all belong to the trigger call itself, so they are
    // checked before another frame runs.
    EXPECT_FLOAT_EQ(Height(), -0.03f);
    EXPECT_EQ(MainColor(), glm::vec4(1, 0, 0, 1));

    // Leaving only starts the delay of 0.1 s. After four frames, 0.067 s, the button must still be
    // down.
    button_->OnTriggerExit(*first_);
    RunFrames(4);  // 0.067 s
    EXPECT_TRUE(button_->bDown);
    // Seven frames in all make 0.117 s, just past the delay.
    RunFrames(3);
    EXPECT_FALSE(button_->bDown);
    EXPECT_EQ(ups_, 1);
    EXPECT_FLOAT_EQ(Height(), 0.0f);
    EXPECT_EQ(MainColor(), glm::vec4(0, 0, 1, 1));
}

TEST_F(SwitcherTest, AHunterWalkingAcrossPressesItAndItPopsUpBehindHim) {
    // Unlike the other switch tests here, this one needs real contacts, so the button gets a
    // trigger volume. It is 0.7 deep around z = 1 and so reaches from 0.65 to 1.35.
    auto& trigger = button_->GetGameObject().AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = glm::vec3(0.7f, 0.4f, 0.7f);
    GameObject& hunter = Make("Hunter");
    hunter.GetTransform().SetPosition({1, 0, -1});
    auto& body = hunter.AddComponent<Rigidbody>();
    // A kinematic body without gravity goes only where the test puts it, which keeps the walk
    // exact.
    body.isKinematic = true;
    body.useGravity = false;
    auto& capsule = hunter.AddComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.6f;
    // With a height of 1.6 and its centre at 0.8, the capsule stands on the floor at y = 0 and so
    // passes through the low trigger volume.
    capsule.center = glm::vec3(0.0f, 0.8f, 0.0f);
    hunter.AddComponent<Hunter>();
    RunFrames(1);

    // A walk of 1.5 units a second from z = -1 to z = 3, across the button at z = 1.
    bool pressed = false;
    // Each frame moves him 4 / 160 = 0.025 units. With his radius of 0.3 he overlaps the trigger
    // from about z = 0.35 to 1.65, roughly frames 54 to 106, which leaves ample frames for the
    // release.
    for (int f = 1; f <= 160; ++f) {
        hunter.GetTransform().SetPosition({1, 0, -1 + 4.0f * static_cast<float>(f) / 160.0f});
        RunFrames(1);
        // The press is remembered, because the button is up again by the end of the walk.
        pressed = pressed || button_->bDown;
    }
    EXPECT_TRUE(pressed);
    // Exactly one press and one release: staying on the button for many frames must not raise the
    // events again.
    EXPECT_EQ(downs_, 1);
    EXPECT_EQ(ups_, 1);
    EXPECT_FALSE(button_->bDown);
}

TEST_F(SwitcherTest, SteppingOnWithinTheTenthKeepsItDownAndOtherBodiesDoNothing) {
    // The crate has a collider but is neither an animal nor a hunter, so the button must ignore it
    // both entering and leaving.
    Collider& crate = Make("Crate").AddComponent<BoxCollider>();
    button_->OnTriggerEnter(crate);
    EXPECT_FALSE(button_->bDown);

    button_->OnTriggerEnter(*first_);
    button_->OnTriggerExit(*first_);
    // The second animal steps on before any time has passed since the first left. Its arrival must
    // cancel the release that is already waiting.
    button_->OnTriggerEnter(*second_);
    // A crate leaving must not start a release while an animal stands on the button.
    button_->OnTriggerExit(crate);
    // Twelve frames are 0.2 s, twice the delay, so a release that was still pending would have
    // happened by now.
    RunFrames(12);
    EXPECT_TRUE(button_->bDown);
    EXPECT_EQ(downs_, 1);
    EXPECT_EQ(ups_, 0);
}

// Wires a switch to an electric floor. The constructor runs no frame, so each test can finish its
// scene and then start everything itself.
class ElectricalSwitchTest : public DevicesTest {
protected:
    ElectricalSwitchTest() {
        GameObject& floor = Make("ElectricFloor");
        // The live field is a child of the floor. Switching it off leaves the floor object, and
        // the Electrical on it, active and able to switch it on again.
        field_ = &Make("LiveField", &floor);
        electrical_ = &floor.AddComponent<Electrical>();
        testing::SetObjectRef(*electrical_, "electrical", field_);
        GameObject& o = Make("Button");
        o.GetTransform().SetPosition({0, 0, 2});
        o.AddComponent<MeshRenderer>("ElectricalSwitch");
        auto& trigger = o.AddComponent<BoxCollider>();
        trigger.isTrigger = true;
        // The trigger is 0.7 deep around z = 2, so it spans 1.65 to 2.35 on the path of an animal
        // walking along z.
        trigger.size = glm::vec3(0.7f, 0.4f, 0.7f);
        button_ = &o.AddComponent<ElectricalSwitch>();
        testing::SetRef(*button_, "electrical", electrical_);
        button_->OnColor = Color(0, 1, 0);
        button_->OffColor = Color(1, 1, 0);
    }
    glm::vec4 MainColor() const { return button_->mesh->Material()->Color(); }

    GameObject* field_ = nullptr;
    Electrical* electrical_ = nullptr;
    ElectricalSwitch* button_ = nullptr;
};

TEST_F(ElectricalSwitchTest, AnAnimalWalkingOverItSwitchesTheFieldOffAndItsReleaseLeavesItOff) {
    Animal& animal = MakeAnimal("Walker", {0, 0, 0});
    RunFrames(1);
    ASSERT_TRUE(field_->ActiveSelf());
    // At 2 units a second the walker can cover the two units to the button's centre within the 60
    // frames the loop allows.
    animal.rigidbody->SetVelocity({0, 0, 2});
    bool pressed = false;
    // Stops in the frame of the press, so that the checks after it see the button while it is
    // still down.
    for (int f = 0; f < 60 && !pressed; ++f) {
        RunFrames(1);
        pressed = button_->bDown;
    }
    ASSERT_TRUE(pressed);
    // Both the flag and the object are checked, as the flag alone would not prove that the field
    // went dark.
    EXPECT_FALSE(electrical_->bElectOn);
    EXPECT_FALSE(field_->ActiveSelf());
    EXPECT_FLOAT_EQ(button_->GetTransform().Position().y, -0.03f);
    EXPECT_EQ(MainColor(), glm::vec4(0, 1, 0, 1));

    RunFrames(90);  // well past the button and its release
    // Beyond z = 3 the animal is well clear of the trigger's far edge at 2.35, so the release came
    // from a real end of contact.
    EXPECT_GT(animal.GetTransform().Position().z, 3.0f);
    EXPECT_FALSE(button_->bDown);
    EXPECT_FLOAT_EQ(button_->GetTransform().Position().y, 0.0f);
    EXPECT_EQ(MainColor(), glm::vec4(1, 1, 0, 1));
    // The release restores the button's height and colour but must not toggle the field a second
    // time.
    EXPECT_FALSE(electrical_->bElectOn);
}

TEST_F(ElectricalSwitchTest, EveryPressTogglesTheFieldOnceAndOnlyAnimalsAndHuntersPress) {
    Animal& animal = MakeAnimal("Walker", {5, 0, 5});
    GameObject& hunterObject = Make("Hunter");
    // Animal and hunter stand far from the button at z = 2, so the only presses are those the loop
    // makes by hand.
    hunterObject.GetTransform().SetPosition({6, 0, 5});
    Collider& hunter = hunterObject.AddComponent<CapsuleCollider>();
    hunterObject.AddComponent<Hunter>();
    Collider& crate = Make("Crate").AddComponent<BoxCollider>();
    RunFrames(1);

    // fieldOn is the state expected after the step, not before it. Starting from on, the steps
    // give on for the crate, off for the animal, on for the hunter and off for the animal again.
    struct Step {
        const char* what;
        Collider* who;
        bool fieldOn;
    };
    const Step steps[] = {
        {"a crate", &crate, true},
        {"an animal", animal.Collider(), false},
        {"a hunter", &hunter, true},
        {"the animal again", animal.Collider(), false},
    };
    // The steps share one field and build on each other, so their order matters.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        button_->OnTriggerEnter(*step.who);
        button_->OnTriggerExit(*step.who);
        // Nine frames are 0.15 s, past the release delay. The button must be up before the next
        // step, or that step would meet a button already down and not count as a new press.
        RunFrames(9);  // the release, 0.1 s later
        EXPECT_FALSE(button_->bDown);
        EXPECT_EQ(electrical_->bElectOn, step.fieldOn);
        EXPECT_EQ(field_->ActiveSelf(), step.fieldOn);
    }
}

TEST_F(ElectricalSwitchTest, ASwitchWhoseFieldIsGoneWarnsOnceAndStillSinks) {
    // The switch starts while its field still exists, so this covers a reference lost during play,
    // not one missing from the beginning.
    RunFrames(1);
    Animal& animal = MakeAnimal("Walker", {5, 0, 5});
    world_.Destroy(electrical_->GetGameObject());
    RunFrames(1);
    // Pressing twice with a full release between shows that the warning comes once per switch, not
    // once per press, while the button sinks each time.
    for (int i = 0; i < 2; ++i) {
        button_->OnTriggerEnter(*animal.Collider());
        EXPECT_TRUE(button_->bDown);
        button_->OnTriggerExit(*animal.Collider());
        RunFrames(9);
    }
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              std::vector<std::string>{"ElectricalSwitch on \"Button\" has no electrical field to switch"});
}

// One device that the loader must refuse. The components text is a JSON array put into the
// template, and error is the complete message, compared word for word.
struct BadDevice {
    const char* what;
    const char* components;  // of the object "device", beside a key, a field object and a collider
    const char* error;
};

// The paths count from zero. The door follows its BoxCollider, so it is components/1, while the
// lone switch and field are components/0. In the third row "power" names an Electrical in a later
// child, so the id is found and only its type does not fit.
const BadDevice kBadDevices[] = {
    {"a door without its key", R"([{"type": "BoxCollider", "id": "block"},
        {"type": "LockedDoor", "fields": {"_col": {"ref": "block"}}}])",
     "devices.json: /root/children/0/components/1/fields/_key: LockedDoor needs its field _key (LockedDoorKey "
     "reference)"},
    {"a door whose key is null", R"([{"type": "BoxCollider", "id": "block"},
        {"type": "LockedDoor", "fields": {"_key": null, "_col": {"ref": "block"}}}])",
     "devices.json: /root/children/0/components/1/fields/_key: LockedDoor needs its field _key to name something, "
     "got null"},
    {"a door whose key is a field", R"([{"type": "BoxCollider", "id": "block"},
        {"type": "LockedDoor", "fields": {"_key": {"ref": "power"}, "_col": {"ref": "block"}}}])",
     "devices.json: /root/children/0/components/1/fields/_key: id \"power\" is a Electrical, which does not fit a "
     "field of type LockedDoorKey reference"},
    {"a switch without a field", R"([{"type": "ElectricalSwitch"}])",
     "devices.json: /root/children/0/components/0/fields/electrical: ElectricalSwitch needs its field electrical "
     "(Electrical reference)"},
    {"a field without its live object", R"([{"type": "Electrical", "fields": {"bElectOn": true}}])",
     "devices.json: /root/children/0/components/0/fields/electrical: Electrical needs its field electrical (object "
     "reference)"},
};

TEST(DeviceTemplateTest, ADeviceWithoutWhatItNeedsIsRefusedWithItsPath) {
    for (const BadDevice& bad : kBadDevices) {
        SCOPED_TRACE(bad.what);
        // The device comes first among the children, so its path always begins with
        // /root/children/0. The key and the field after it are complete themselves and give the
        // rows ids to refer to.
        const std::string text =
            std::string(R"({"root": {"children": [{"id": "device", "components": )") + bad.components + R"(},
            {"id": "key", "components": [{"type": "LockedDoorKey"}]},
            {"id": "field", "components": [{"type": "Electrical", "id": "power", "fields": {"electrical": {"ref": "live"}}}],
             "children": [{"id": "live"}]}]}})";
        // A new Resources for each row keeps anything loaded for one row from reaching the next.
        Resources resources;
        const LoadResult result = resources.LoadText(text, "devices.json", "Tests/Devices");
        // An accepted template ends the whole test here, because there would be no error text to
        // compare. The trace names the row.
        ASSERT_FALSE(result);
        EXPECT_EQ(result.ErrorText(), bad.error);
    }
}

}  // namespace
}  // namespace herd
