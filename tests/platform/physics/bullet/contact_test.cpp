/*
 * Checks which contact events a step reports: enters and exits for triggers, begins and ends for
 * solids, and silence for pairs that cannot report. Tests build a scene, step it and read
 * Contacts, which holds the events of the latest step; runs over several steps must therefore
 * gather them, with StepFor or a loop. In these scenes the collider created first appears as a and
 * the later one as b, and the expectations rely on that order.
 */
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "physics_scene.h"

namespace herd {
namespace {

using namespace physics_scene;

TEST(Contacts, ASolidBodyPassingThroughATriggerEntersOnceAndExitsOnce) {
    PhysicsWorld world;
    ColliderId field = StaticBox(world, glm::vec3(0, 0, 2), glm::vec3(1, 1, 0.5f), 7, true);
    BodyDesc d;
    d.useGravity = false;
    BoxBody box = AddBoxBody(world, glm::vec3(0), 0.4f, 9, d);
    world.SetVelocity(box.body, glm::vec3(0, 0, 2));

    // The trigger spans z from 1.75 to 2.25 and the box has half edge 0.2, so they overlap while
    // its centre is between 1.55 and 2.45. After 150 steps at speed 2 it is at z = 6, well past,
    // so the list holds the exit too.
    std::vector<ContactEvent> events = StepFor(world, 150);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, ContactKind::TriggerEnter);
    EXPECT_EQ(events[1].kind, ContactKind::TriggerExit);
    for (const ContactEvent& e : events) {
        EXPECT_EQ(e.a, field);
        EXPECT_EQ(e.b, box.collider);
        EXPECT_EQ(e.userA, 7u);
        EXPECT_EQ(e.userB, 9u);
    }
    EXPECT_NEAR(world.GetVelocity(box.body).z, 2, 1e-4f) << "a trigger volume does not slow a body";
}

// Herd followers (trigger volumes) and hunters (solids) on bodies placed by pose, meeting
// static trigger volumes (fields, buttons).
struct PosedTriggerCase {
    const char* name;
    bool kinematic;
    bool trigger;
};

class PosedTrigger : public ::testing::TestWithParam<PosedTriggerCase> {};

TEST_P(PosedTrigger, CrossingAStaticTriggerEntersOnceAndExitsOnce) {
    PhysicsWorld world;
    Floor(world);
    ColliderId button = StaticBox(world, glm::vec3(0, 0.01f, 1), glm::vec3(0.5f, 0.02f, 0.5f), 1, true);
    BodyDesc d;
    d.kinematic = GetParam().kinematic;
    d.useGravity = false;
    d.pose.position = glm::vec3(0, 0.2f, -1);
    BodyId follower = world.CreateBody(d);
    ColliderDesc c = ColliderDesc::Capsule(glm::vec3(0), 0.15f, 0.4f);
    c.body = follower;
    c.trigger = GetParam().trigger;
    ColliderId volume = world.CreateCollider(c);

    std::vector<ContactEvent> events;
    for (int i = 0; i <= 150; ++i) {
        // Moves 0.02 per step from z = -1 to 2, over a button that spans 0.75 to 1.25. The pose is
        // written before the step because the step finds the contacts.
        world.SetPose(follower, {glm::vec3(0, 0.2f, -1 + 0.02f * i), glm::quat(1, 0, 0, 0)});
        world.Step();
        // The capsule travels low over the floor as well, so the list keeps just the events that
        // involve the button; a floor contact would spoil the count.
        for (const ContactEvent& e : world.Contacts())
            if (e.a == button || e.b == button) events.push_back(e);
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, ContactKind::TriggerEnter);
    EXPECT_EQ(events[1].kind, ContactKind::TriggerExit);
    EXPECT_EQ(events[0].a, button);
    EXPECT_EQ(events[0].b, volume);
}

// The fourth pairing, a dynamic solid, is covered by the velocity-driven test above.
INSTANTIATE_TEST_SUITE_P(Table, PosedTrigger,
                         ::testing::Values(PosedTriggerCase{"KinematicTrigger", true, true},
                                           PosedTriggerCase{"DynamicTrigger", false, true},
                                           PosedTriggerCase{"KinematicSolid", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A box resting on the floor (gravity off, so nothing else moves) and one change between steps.
struct EndCase {
    const char* name;
    // Runs between two steps and must not step the world itself, or the events it causes would be
    // gone before the test reads them.
    std::function<void(PhysicsWorld&, const BoxBody&)> change;
    std::vector<ContactKind> next;  // events of the step after the change
};

class ContactEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ContactEnd, ChangeBetweenStepsEndsTheContactOnceAndForAll) {
    PhysicsWorld world;
    ColliderId floor = Floor(world, 1);
    BodyDesc d;
    d.useGravity = false;
    BoxBody box = AddBoxBody(world, glm::vec3(0, 0.25f, 0), 0.5f, 2, d);

    // The box has its underside at y = 0, exactly on the floor's top. Five steps must give a
    // single begin, which shows that a lasting contact is not reported again before the change is
    // made.
    std::vector<ContactEvent> before = StepFor(world, 5);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].kind, ContactKind::CollisionBegin);

    GetParam().change(world, box);
    world.Step();
    // Compared as an ordered list, so the BecomeTrigger case also fixes that TriggerEnter is
    // reported before CollisionEnd.
    std::vector<ContactKind> kinds;
    for (const ContactEvent& e : world.Contacts()) {
        kinds.push_back(e.kind);
        EXPECT_EQ(e.a, floor);
        EXPECT_EQ(e.b, box.collider);
        EXPECT_EQ(e.userA, 1u);
        EXPECT_EQ(e.userB, 2u) << "the owner is named even after the collider is gone";
    }
    EXPECT_EQ(kinds, GetParam().next);
    // The end must not be repeated. In the BecomeTrigger case the pair still overlaps, so this
    // also rules out a second enter.
    EXPECT_TRUE(StepFor(world, 20).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContactEnd,
    ::testing::Values(EndCase{"DisableCollider",
                              [](PhysicsWorld& w, const BoxBody& b) { w.SetColliderEnabled(b.collider, false); },
                              {ContactKind::CollisionEnd}},
                      EndCase{"DestroyCollider",
                              [](PhysicsWorld& w, const BoxBody& b) { w.DestroyCollider(b.collider); },
                              {ContactKind::CollisionEnd}},
                      EndCase{"DisableBody",
                              [](PhysicsWorld& w, const BoxBody& b) { w.SetBodyEnabled(b.body, false); },
                              {ContactKind::CollisionEnd}},
                      // Its collider stays as a static one, and static colliders report nothing to each other.
                      EndCase{"DestroyBody",
                              [](PhysicsWorld& w, const BoxBody& b) { w.DestroyBody(b.body); },
                              {ContactKind::CollisionEnd}},
                      EndCase{"BecomeTrigger",
                              [](PhysicsWorld& w, const BoxBody& b) { w.SetTrigger(b.collider, true); },
                              {ContactKind::TriggerEnter, ContactKind::CollisionEnd}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Contacts, ReenabledColliderBeginsAgain) {
    PhysicsWorld world;
    Floor(world);
    BodyDesc d;
    d.useGravity = false;
    BoxBody box = AddBoxBody(world, glm::vec3(0, 0.25f, 0), 0.5f, 0, d);
    StepFor(world, 2);
    // The steps after this report the end of the contact. Without them the collider would be off
    // and on again before a step saw it, and no new begin could be expected.
    world.SetColliderEnabled(box.collider, false);
    StepFor(world, 2);
    world.SetColliderEnabled(box.collider, true);
    world.Step();
    ASSERT_EQ(world.Contacts().size(), 1u);
    EXPECT_EQ(world.Contacts()[0].kind, ContactKind::CollisionBegin);
}

TEST(Contacts, KinematicBodyMovedByPosePushesADynamicBody) {
    PhysicsWorld world;
    Floor(world);
    BodyDesc kd;
    kd.kinematic = true;
    BoxBody pusher = AddBoxBody(world, glm::vec3(0, 0.25f, -1), 0.5f, 0, kd);
    BoxBody crate = AddBoxBody(world, glm::vec3(0, 0.25f, 0));

    std::vector<ContactEvent> events;
    for (int i = 1; i <= 60; ++i) {
        // The last pose puts the pusher at z = 0.2 and its front face at 0.45. The crate's centre
        // must then be about 0.25 further on, at 0.7; the check for 0.6 leaves some slack.
        world.SetPose(pusher.body, {glm::vec3(0, 0.25f, -1 + 0.02f * i), glm::quat(1, 0, 0, 0)});
        world.Step();
        for (const ContactEvent& e : world.Contacts())
            if (e.b == crate.collider && e.a == pusher.collider) events.push_back(e);
    }
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].kind, ContactKind::CollisionBegin);
    // The pusher went 1.2 forward; the crate in front of it had to make way.
    EXPECT_GT(world.GetPose(crate.body).position.z, 0.6f);
}

TEST(Contacts, PairsThatCannotReportStaySilent) {
    PhysicsWorld world;
    // Two overlapping static solids, two overlapping static triggers.
    StaticBox(world, glm::vec3(0), glm::vec3(1));
    StaticBox(world, glm::vec3(0.5f, 0, 0), glm::vec3(1));
    StaticBox(world, glm::vec3(5, 0, 0), glm::vec3(1), 0, true);
    StaticBox(world, glm::vec3(5.5f, 0, 0), glm::vec3(1), 0, true);
    // A kinematic solid inside a static solid.
    BodyDesc kd;
    kd.kinematic = true;
    AddBoxBody(world, glm::vec3(0, 0.2f, 0), 0.5f, 0, kd);
    // Two overlapping colliders of one body.
    BodyDesc d;
    d.useGravity = false;
    // Far from the boxes around x = 0 and x = 5, so its own two colliders are the pair under test.
    d.pose.position = glm::vec3(10, 0, 0);
    BodyId body = world.CreateBody(d);
    // Offsets of 0 and 0.2 with an edge of 0.5 leave an overlap of 0.3 along x.
    for (float x : {0.0f, 0.2f}) {
        ColliderDesc c = ColliderDesc::Box(glm::vec3(x, 0, 0), glm::vec3(0.5f));
        c.body = body;
        world.CreateCollider(c);
    }
    EXPECT_TRUE(StepFor(world, 5).empty());
}

TEST(Contacts, EachColliderOfACompoundBodyReportsOncePerStep) {
    PhysicsWorld world;
    ColliderId floor = Floor(world);
    BodyDesc d;
    d.pose.position = glm::vec3(0, 0.25f, 0);
    BodyId body = world.CreateBody(d);
    std::vector<ColliderId> feet;
    // Boxes of edge 0.5 at x = -0.5 and 0.5 leave a gap of 0.5 between them and both stand on the
    // floor, so one body has two separate contacts in one step.
    for (float x : {-0.5f, 0.5f}) {
        ColliderDesc c = ColliderDesc::Box(glm::vec3(x, 0, 0), glm::vec3(0.5f));
        c.body = body;
        feet.push_back(world.CreateCollider(c));
    }
    world.Step();
    ASSERT_EQ(world.Contacts().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(world.Contacts()[i].kind, ContactKind::CollisionBegin);
        EXPECT_EQ(world.Contacts()[i].a, floor);
        EXPECT_EQ(world.Contacts()[i].b, feet[i]) << "sorted by collider id";
    }
    EXPECT_TRUE(StepFor(world, 10).empty()) << "a resting contact does not flicker";
}

TEST(Contacts, ColliderCreatedBetweenStepsInsideATriggerEntersAtTheNextStep) {
    PhysicsWorld world;
    ColliderId goal = StaticBox(world, glm::vec3(0), glm::vec3(2), 0, true);
    // Steps once with the goal alone, so that Contacts holds the empty result of a finished step
    // when the box is added.
    world.Step();
    BodyDesc d;
    d.useGravity = false;
    BoxBody box = AddBoxBody(world, glm::vec3(0), 0.5f, 0, d);
    EXPECT_TRUE(world.Contacts().empty()) << "nothing changes until the step";
    world.Step();
    ASSERT_EQ(world.Contacts().size(), 1u);
    EXPECT_EQ(world.Contacts()[0].kind, ContactKind::TriggerEnter);
    EXPECT_EQ(world.Contacts()[0].a, goal);
    EXPECT_EQ(world.Contacts()[0].b, box.collider);
}

TEST(Contacts, BounceTakesTheLargerBouncinessAndFrictionMultiplies) {
    PhysicsWorld world;
    Floor(world);
    // A ball dropped on the plain floor bounces by its own bounciness.
    BodyDesc d;
    d.pose.position = glm::vec3(0, 1, 0);
    BodyId ball = world.CreateBody(d);
    ColliderDesc c = ColliderDesc::Sphere(glm::vec3(0), 0.2f);
    c.body = ball;
    c.bounciness = 1;
    world.CreateCollider(c);
    float up = 0;
    // The ball falls 0.8 before touching, which takes about 0.4 s or 20 steps and gives a speed
    // near 4. The highest upward speed is kept because gravity slows the ball again after the
    // bounce, so its speed at the end would say little.
    for (int i = 0; i < 40; ++i) {
        world.Step();
        up = std::max(up, world.GetVelocity(ball).y);
    }
    EXPECT_GT(up, 2.5f);

    // A box with friction 1 on a floor with friction 0 slides on.
    BodyDesc bd;
    bd.pose.position = glm::vec3(3, 0.25f, 0);
    BodyId box = world.CreateBody(bd);
    ColliderDesc bc = ColliderDesc::Box(glm::vec3(0), glm::vec3(0.5f));
    bc.body = box;
    bc.friction = 1;
    world.CreateCollider(bc);
    world.SetVelocity(box, glm::vec3(0, 0, 1));
    // Multiplied, 1 * 0 gives no friction and the speed stays 1. An average of 0.5 would take away
    // up to 0.5 * 9.81 * 0.4 s = 1.96 within these 20 steps and stop the box.
    StepFor(world, 20);
    EXPECT_NEAR(world.GetVelocity(box).z, 1, 1e-3f);
}

}  // namespace
}  // namespace herd
