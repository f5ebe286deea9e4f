/*
 * Checks which contact callbacks reach which components, and in what order, when bodies meet
 * trigger volumes and solid boxes. Most tests place objects, attach logs, run frames and compare
 * the shared journal line by line, so a missing, repeated or reordered callback fails them.
 * Several change the scene in mid-contact: they disable, destroy, deactivate or reparent one side,
 * partly from inside a callback. The last test uses a world of its own, because it also covers
 * that world's destruction.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "component_scene.h"

namespace herd {
namespace {

using namespace component_scene;
using Lines = std::vector<std::string>;

class ComponentContacts : public ComponentScene {
protected:
    // A trigger volume across the path of the runner, at z = 2.
    GameObject& Field() { return StaticBox("Field", glm::vec3(0, 0, 2), glm::vec3(1, 1, 0.5f), true); }

    // A body without gravity running along +z from the origin through the field.
    Rigidbody& Runner(float speed = 2.0f) {
        Rigidbody& body = BoxBody("Runner", glm::vec3(0), 0.4f, false);
        body.SetVelocity(glm::vec3(0, 0, speed));
        return body;
    }

    // Unlike Journal it matches anywhere in the line, so it finds both sides of a contact.
    Lines Containing(const std::string& word) const {
        Lines lines;
        for (const std::string& line : journal_)
            if (line.find(word) != std::string::npos) lines.push_back(line);
        return lines;
    }
};

TEST_F(ComponentContacts, ATriggerPassedOnceGivesOneEnterAndOneExitToEveryEnabledComponentOfBoth) {
    GameObject& field = Field();
    Log(field, "Field.first");
    Log(field, "Field.second");
    Log(field, "Field.off").SetEnabled(false);
    // The field spans z = 1.75 to 2.25 and the runner reaches 0.2 either way, so they touch while
    // its centre is between 1.55 and 2.45.
    Rigidbody& runner = Runner();
    Log(runner.GetGameObject());
    RunFrames(150);
    // For both events the field's logs come first, in the order they were added, then the
    // runner's; the disabled log has no line.
    EXPECT_EQ(journal_, (Lines{"Field.first: TriggerEnter Runner", "Field.second: TriggerEnter Runner",
                               "Runner: TriggerEnter Field", "Field.first: TriggerExit Runner",
                               "Field.second: TriggerExit Runner", "Runner: TriggerExit Field"}));
    EXPECT_NEAR(runner.Velocity().z, 2.0f, 1e-4f) << "a trigger volume does not slow a body";
}

TEST_F(ComponentContacts, ContactsAlsoReachTheObjectOfTheBodyTheColliderBelongsTo) {
    Log(Field());
    GameObject& cart = At("Cart", glm::vec3(0));
    auto& body = cart.AddComponent<Rigidbody>();
    body.useGravity = false;
    // Has no Rigidbody, so its collider belongs to the Cart's body: the Cart hears the contact
    // without a collider of its own, while the field names the Bumper.
    GameObject& bumper = At("Bumper", glm::vec3(0, 0, 0.3f), &cart);
    AddBox(bumper, glm::vec3(0.2f));
    Log(cart);
    Log(bumper);
    body.SetVelocity(glm::vec3(0, 0, 2));
    // Long enough for the Bumper's front face to go from 0.4 to the field at 1.75, but not for its
    // back face to pass 2.25, so no exit is due.
    RunFrames(45);
    EXPECT_EQ(journal_,
              (Lines{"Field: TriggerEnter Bumper", "Bumper: TriggerEnter Field", "Cart: TriggerEnter Field"}));
}

TEST_F(ComponentContacts, AColliderDisabledInTheCallbackGivesItsExitAndNoMore) {
    GameObject& field = Field();
    Log(field).react = [](ContactKind kind, Collider& other) {
        // The runner's collider goes off before the runner has heard the enter; that enter is
        // still delivered, followed by one exit for each side.
        if (kind == ContactKind::TriggerEnter) other.SetEnabled(false);
    };
    Rigidbody& runner = Runner(0.5f);  // still inside the field when the exit comes
    Log(runner.GetGameObject());
    RunFrames(400);
    EXPECT_EQ(journal_, (Lines{"Field: TriggerEnter Runner", "Runner: TriggerEnter Field", "Field: TriggerExit Runner",
                               "Runner: TriggerExit Field"}));
}

// One way to destroy a side of a contact from the other side's enter callback. The frame length
// decides whether a further step can run before the destruction takes effect at the end of the
// frame.
struct DestroyCase {
    const char* name;
    bool fieldDestroysRunner;  // else the runner destroys the field
    bool wholeObject;          // else only the collider component
    float frame;               // 0.06 s frames run three steps each
    bool exitInAStep;          // else as the collider goes at the end of the frame
};

class DestroyInCallback : public ComponentContacts, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyInCallback, IsSafeAndEndsItsContactsForTheSurvivor) {
    const DestroyCase& c = GetParam();
    GameObject& field = Field();
    Rigidbody& runner = Runner();
    ContactLog& fieldLog = Log(field);
    ContactLog& runnerLog = Log(runner.GetGameObject());
    ContactLog& survivorLog = c.fieldDestroysRunner ? fieldLog : runnerLog;
    World& world = world_;
    bool exitInAStep = false;
    survivorLog.react = [&world, &exitInAStep, whole = c.wholeObject](ContactKind kind, Collider& other) {
        if (kind == ContactKind::TriggerExit) exitInAStep = world.Time().inPhysicsStep;
        // Destroys on the enter alone; the exit that follows must not ask for the destruction
        // again.
        if (kind != ContactKind::TriggerEnter) return;
        if (whole) world.Destroy(other.GetGameObject());
        else world.Destroy(other);
    };
    // The cast rounds down: 0.06 s frames give 41, or 2.46 s, in which a runner at speed 2 covers
    // 4.92 and is well past the field.
    RunFrames(static_cast<int>(2.5f / c.frame), c.frame);
    const std::string survivor = c.fieldDestroysRunner ? "Field" : "Runner";
    const std::string victim = c.fieldDestroysRunner ? "Runner" : "Field";
    EXPECT_EQ(Journal(survivor), (Lines{survivor + ": TriggerEnter " + victim, survivor + ": TriggerExit " + victim}));
    EXPECT_EQ(exitInAStep, c.exitInAStep);
    // The field's side hears first; a runner destroyed in its callback hears nothing more.
    const Lines victimHeard = c.fieldDestroysRunner ? Lines{} : Lines{victim + ": TriggerEnter " + survivor};
    // Where only the collider was destroyed the victim's log is still alive, so its missing exit
    // is a rule of contacts and not the lack of a listener.
    EXPECT_EQ(Journal(victim), victimHeard) << "a collider going away ends its contacts for the other side only";
    // The body is read only if the runner is the survivor; otherwise it may be destroyed and the
    // reference would dangle.
    if (!c.fieldDestroysRunner) {
        EXPECT_NEAR(runner.Velocity().z, 2.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DestroyInCallback,
                         ::testing::Values(DestroyCase{"ObjectGoneByTheNextStep", true, true, 1.0f / 60, false},
                                           DestroyCase{"ObjectStillThereAtTheNextStep", true, true, 0.06f, true},
                                           DestroyCase{"ColliderGoneByTheNextStep", true, false, 1.0f / 60, false},
                                           DestroyCase{"ColliderStillThereAtTheNextStep", true, false, 0.06f, true},
                                           DestroyCase{"StaticSideDestroyed", false, true, 1.0f / 60, false},
                                           DestroyCase{"StaticColliderDestroyed", false, false, 0.06f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComponentContacts, DeactivatingAnObjectEndsItsContactsAndFreezesItsBody) {
    Log(Field());
    Rigidbody& runner = BoxBody("Runner", glm::vec3(0, 0, 1.9f), 0.4f, false);
    Log(runner.GetGameObject());
    RunFrames(3);
    runner.SetVelocity(glm::vec3(0, 0, 0.5f));
    // The velocity written just before must not move the body during the next 30 frames, yet has
    // to be there once the object is active again.
    runner.GetGameObject().SetActive(false);
    RunFrames(30);
    EXPECT_EQ(runner.GetTransform().Position(), glm::vec3(0, 0, 1.9f));
    EXPECT_EQ(journal_,
              (Lines{"Field: TriggerEnter Runner", "Runner: TriggerEnter Field", "Field: TriggerExit Runner"}));

    journal_.clear();
    runner.GetGameObject().SetActive(true);
    RunFrames(3);
    EXPECT_EQ(journal_, (Lines{"Field: TriggerEnter Runner", "Runner: TriggerEnter Field"}));
    EXPECT_GT(runner.GetTransform().Position().z, 1.9f) << "moves on with the velocity it was given";
}

TEST_F(ComponentContacts, KinematicObjectMovedByItsTransformPushesADynamicBodyAndBothGetCollisionBegin) {
    Floor();
    Rigidbody& crate = BoxBody("Crate", glm::vec3(0, 0.25f, 1));
    Log(crate.GetGameObject());
    Rigidbody& pusher = BoxBody("Pusher", glm::vec3(0, 0.25f, 0));
    pusher.isKinematic = true;
    Log(pusher.GetGameObject());
    for (int i = 1; i <= 90; ++i) {
        // Small moves with a frame after each: the faces start 0.5 apart, so contact comes near i
        // = 25, and the pusher ends at z = 1.8.
        pusher.GetTransform().SetPosition(glm::vec3(0, 0.25f, 0.02f * i));
        RunFrames(1);
    }
    EXPECT_GT(crate.GetTransform().Position().z, 1.5f);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.25f, 0.02f);
    // Leaves out the crate's contact with the floor, which goes to the same journal.
    const Lines pushes = Containing("Pusher");
    ASSERT_GE(pushes.size(), 2u);
    EXPECT_EQ(pushes[0], "Crate: CollisionEnter Pusher");
    EXPECT_EQ(pushes[1], "Pusher: CollisionEnter Crate");
}

class PosedFollower : public ComponentContacts, public ::testing::WithParamInterface<bool> {};

TEST_P(PosedFollower, TriggerVolumeMovedAcrossAStaticTriggerEntersOnceAndExitsOnce) {
    Floor();
    Log(StaticBox("Button", glm::vec3(0, 0.05f, 1), glm::vec3(0.5f, 0.1f, 0.5f), true));
    GameObject& follower = At("Follower", glm::vec3(0, 0.2f, -1));
    auto& capsule = follower.AddComponent<CapsuleCollider>();
    capsule.radius = 0.15f;
    capsule.height = 0.4f;
    capsule.isTrigger = true;
    // The body, kinematic or dynamic, is what lets the pair report: two static colliders do not
    // meet.
    auto& body = follower.AddComponent<Rigidbody>();
    body.isKinematic = GetParam();
    body.useGravity = false;
    Log(follower);
    for (int i = 0; i <= 150; ++i) {
        // Runs from z = -1 to 2 in steps of 0.02, right over the Button, which spans 0.75 to 1.25.
        follower.GetTransform().SetPosition(glm::vec3(0, 0.2f, -1 + 0.02f * i));
        RunFrames(1);
    }
    EXPECT_EQ(Containing("Button"), (Lines{"Button: TriggerEnter Follower", "Follower: TriggerEnter Button",
                                           "Button: TriggerExit Follower", "Follower: TriggerExit Button"}));
}

INSTANTIATE_TEST_SUITE_P(Table, PosedFollower, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Kinematic" : "Dynamic"); });

TEST_F(ComponentContacts, TriggerFlagWrittenWhileTouchingTurnsACollisionIntoATriggerContact) {
    Floor();
    Rigidbody& box = BoxBody("Box", glm::vec3(0, 0.25f, 0));
    Log(box.GetGameObject());
    RunFrames(10);
    // Written while the box rests on the floor; the old contact must end before one of the new
    // kind begins.
    box.GetGameObject().GetComponent<BoxCollider>()->isTrigger = true;
    RunFrames(60);
    EXPECT_EQ(journal_, (Lines{"Box: CollisionEnter Floor", "Box: CollisionExit Floor", "Box: TriggerEnter Floor",
                               "Box: TriggerExit Floor"}));
    // The floor is 1 thick and the box reaches 0.25 up, so the trigger exit is due once the centre
    // is below -1.25.
    EXPECT_LT(box.GetTransform().Position().y, -1.0f) << "a trigger volume falls through";
}

TEST_F(ComponentContacts, AColliderMovingToAnotherBodyKeepsItsContacts) {
    Log(Field());
    GameObject& cart = At("Cart", glm::vec3(0, 0, 2));
    cart.AddComponent<Rigidbody>().useGravity = false;
    GameObject& bumper = At("Bumper", glm::vec3(0, 0, 2), &cart);
    AddBox(bumper, glm::vec3(0.2f));
    RunFrames(3);
    ASSERT_EQ(journal_, (Lines{"Field: TriggerEnter Bumper"}));
    EXPECT_EQ(bumper.GetComponent<BoxCollider>()->AttachedRigidbody(), cart.GetComponent<Rigidbody>());

    auto& own = bumper.AddComponent<Rigidbody>();
    own.useGravity = false;
    RunFrames(3);
    EXPECT_EQ(bumper.GetComponent<BoxCollider>()->AttachedRigidbody(), &own);
    // A disabled body no longer counts, so the collider goes back to the Cart's; neither change of
    // owner adds a journal line.
    own.SetEnabled(false);
    RunFrames(3);
    EXPECT_EQ(bumper.GetComponent<BoxCollider>()->AttachedRigidbody(), cart.GetComponent<Rigidbody>());
    EXPECT_EQ(journal_, (Lines{"Field: TriggerEnter Bumper"}));

    // Out from under both bodies it is a static collider, which meets no static field.
    bumper.GetTransform().SetParent(nullptr);
    RunFrames(3);
    EXPECT_EQ(bumper.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
    EXPECT_EQ(journal_, (Lines{"Field: TriggerEnter Bumper", "Field: TriggerExit Bumper"}));
}

TEST_F(ComponentContacts, SceneLoadsAndTheWorldsEndWithLiveContactsAreSafe) {
    // Outside the block so that it outlives the world, whose destruction still writes the last
    // exit.
    Lines journal;
    {
        World world;
        // Runs on each load, so the second load builds a new field with the same name.
        world.RegisterScene("Stage", [](World& w) {
            GameObject& field = w.CreateGameObject("Field");
            field.GetTransform().SetPosition(glm::vec3(0, 0, 2));
            auto& box = field.AddComponent<BoxCollider>();
            box.size = glm::vec3(1, 1, 0.5f);
            box.isTrigger = true;
        });
        world.LoadSceneNow("Stage");
        GameObject& runner = world.CreateGameObject("Runner");
        world.DontDestroyOnLoad(runner);
        runner.GetTransform().SetPosition(glm::vec3(0, 0, 2));
        runner.AddComponent<BoxCollider>().size = glm::vec3(0.4f);
        runner.AddComponent<Rigidbody>().useGravity = false;
        auto& log = runner.AddComponent<ContactLog>();
        log.label = "Runner";
        log.journal = &journal;
        world.RunFrames(3);
        world.LoadSceneNow("Stage");  // the field goes, and a new one comes
        // The exit must already be journaled when the load returns, not at the next frame; the
        // marker shows that order.
        journal.push_back("loaded");
        world.RunFrames(3);
        journal.push_back("ending");
    }
    EXPECT_EQ(journal, (Lines{"Runner: TriggerEnter Field", "Runner: TriggerExit Field", "loaded",
                              "Runner: TriggerEnter Field", "ending", "Runner: TriggerExit Field"}));
}

}  // namespace
}  // namespace herd
