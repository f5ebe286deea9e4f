// The devices the herd drives: keys and locked doors, and floor buttons.
#include <gmock/gmock.h>

#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "stage/locked_door.h"
#include "stage/locked_door_key.h"
#include "stage/switcher.h"
#include "support/stage_fixture.h"

namespace herd {
namespace {

class DevicesTest : public testing::StageTest {
protected:
    void RunUntil(double start, double seconds) {
        while (world_.Time().time - start < seconds) RunFrames(1);
    }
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
    EXPECT_EQ(gotten, 1);
    EXPECT_EQ(key.GetTransform().Parent(), &marker.GetTransform());
    const glm::vec3 after = key.GetTransform().LossyScale();
    EXPECT_NEAR(after.x, size.x, 1e-5f);
    EXPECT_NEAR(after.y, size.y, 1e-5f);
    RunUntil(start, 0.55);  // "KeyGet" lasts 0.6 s
    EXPECT_TRUE(key.GetGameObject().ActiveSelf());
    RunUntil(start, 0.65);
    EXPECT_FALSE(key.GetGameObject().ActiveSelf());
}

TEST_F(DevicesTest, TheRightKeyOpensTheDoorWhichSinksHalfAUnitInASecond) {
    GameObject& doorObject = Make("Door");
    auto& blocker = doorObject.AddComponent<BoxCollider>();
    GameObject& body = Make("DoorBody", &doorObject);
    body.GetTransform().SetLocalPosition({0, 0.5f, 0});
    LockedDoor& door = doorObject.AddComponent<LockedDoor>();
    LockedDoorKey& key = MakeKey(nullptr);
    LockedDoorKey& wrong = MakeKey(nullptr);
    testing::SetRef(door, "_key", &key);
    testing::SetRef(door, "_col", &blocker);
    testing::SetObjectRef(door, "_doorBody", &body);
    RunFrames(1);

    EXPECT_FALSE(door.CheckKey(wrong));
    EXPECT_FALSE(door.Open(wrong));
    EXPECT_FALSE(door.IsOpen);
    EXPECT_TRUE(blocker.Enabled());

    key.GetGameObject().SetActive(false);  // hidden after its pick-up
    const double start = world_.Time().time;
    EXPECT_TRUE(door.Open(key));
    EXPECT_TRUE(door.IsOpen);
    EXPECT_FALSE(blocker.Enabled());
    EXPECT_TRUE(key.GetGameObject().ActiveSelf());
    EXPECT_EQ(key.GetTransform().Parent(), &doorObject.GetTransform());
    EXPECT_EQ(key.GetTransform().LocalPosition(), glm::vec3(0.0f, 0.2f, 0.0f));

    RunUntil(start, 0.5);
    EXPECT_GT(body.GetTransform().LocalPosition().y, 0.0f);
    EXPECT_LT(body.GetTransform().LocalPosition().y, 0.5f);
    RunUntil(start, 1.1);
    EXPECT_FLOAT_EQ(body.GetTransform().LocalPosition().y, 0.0f);
    EXPECT_FALSE(key.GetGameObject().ActiveSelf());  // "KeyUse" lasts 0.8 s
}

class SwitcherTest : public DevicesTest {
protected:
    SwitcherTest() {
        GameObject& o = Make("Button");
        o.GetTransform().SetPosition({1, 0, 1});
        o.AddComponent<MeshRenderer>("Switch");
        button_ = &o.AddComponent<Switcher>();
        button_->OnColor.Color = Color(1, 0, 0);
        button_->OffColor.Color = Color(0, 0, 1);
        button_->OnDown += [this] { ++downs_; };
        button_->OnUp += [this] { ++ups_; };
        first_ = MakeAnimal("First", {5, 0, 5})->Collider();
        second_ = MakeAnimal("Second", {6, 0, 5})->Collider();
        RunFrames(1);
    }
    Animal* MakeAnimal(const char* name, glm::vec3 p) { return &StageTest::MakeAnimal(name, p); }
    float Height() const { return button_->GetTransform().Position().y; }
    glm::vec4 MainColor() const { return button_->mesh->Material()->Color(); }

    Switcher* button_ = nullptr;
    Collider* first_ = nullptr;
    Collider* second_ = nullptr;
    int downs_ = 0;
    int ups_ = 0;
};

TEST_F(SwitcherTest, AnAnimalPressesItAndItPopsUpATenthAfterItStepsOff) {
    EXPECT_EQ(MainColor(), glm::vec4(0, 0, 1, 1));
    button_->OnTriggerEnter(*first_);
    EXPECT_TRUE(button_->bDown);
    EXPECT_EQ(downs_, 1);
    EXPECT_FLOAT_EQ(Height(), -0.03f);
    EXPECT_EQ(MainColor(), glm::vec4(1, 0, 0, 1));

    button_->OnTriggerExit(*first_);
    RunFrames(4);  // 0.067 s
    EXPECT_TRUE(button_->bDown);
    RunFrames(3);
    EXPECT_FALSE(button_->bDown);
    EXPECT_EQ(ups_, 1);
    EXPECT_FLOAT_EQ(Height(), 0.0f);
    EXPECT_EQ(MainColor(), glm::vec4(0, 0, 1, 1));
}

TEST_F(SwitcherTest, SteppingOnWithinTheTenthKeepsItDownAndOtherBodiesDoNothing) {
    Collider& crate = Make("Crate").AddComponent<BoxCollider>();
    button_->OnTriggerEnter(crate);
    EXPECT_FALSE(button_->bDown);

    button_->OnTriggerEnter(*first_);
    button_->OnTriggerExit(*first_);
    button_->OnTriggerEnter(*second_);
    button_->OnTriggerExit(crate);
    RunFrames(12);
    EXPECT_TRUE(button_->bDown);
    EXPECT_EQ(downs_, 1);
    EXPECT_EQ(ups_, 0);
}

}  // namespace
}  // namespace herd
