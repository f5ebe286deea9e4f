/*
 * Pushes a hinged door open with a body, checks its limit and its swing back, and checks that a
 * joint dies with its body. HingedDoor sets only the hinge's body and anchor, so the limit and the
 * return rest on defaults.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "physics_scene.h"
#include "platform/core/log.h"

namespace herd {
namespace {

using namespace physics_scene;

TEST(Hinge, DoorPushedByABodySwingsOpenWithinItsLimitsAndComesBack) {
    PhysicsWorld world;
    // A door 1 wide hanging from a vertical axis at its left edge (x = 0).
    const Door hung = HingedDoor(world, glm::vec3(0, 0.5f, 0), 0);
    const BodyId door = hung.body;
    const JointId hinge = hung.hinge;
    ASSERT_TRUE(hinge);

    // An animal walking into the door's free half, its velocity written as a drag would.
    BodyDesc ad;
    ad.useGravity = false;
    ad.pose.position = glm::vec3(0.7f, 0.5f, -0.6f);
    BodyId animal = world.CreateBody(ad);
    ColliderDesc ac = ColliderDesc::Sphere(glm::vec3(0), 0.2f);
    ac.body = animal;
    ac.friction = 0;
    world.CreateCollider(ac);

    float widest = 0;
    bool touched = false;
    for (int i = 0; i < 100; ++i) {
        // Written anew before each step, so the push does not fade as the door resists.
        world.SetVelocity(animal, glm::vec3(0, 0, 1));
        world.Step();
        for (const ContactEvent& e : world.Contacts()) touched |= e.kind == ContactKind::CollisionBegin;
        widest = std::max(widest, std::abs(world.HingeAngle(hinge)));
    }
    EXPECT_TRUE(touched);
    EXPECT_GT(widest, 45.0f);
    EXPECT_LE(widest, 92.0f) << "held by the limit";
    glm::vec3 doorCentre = world.GetPose(door).position;
    // The anchor is at x = 0, z = 0, so this length is the distance from the axis: half the door's
    // width.
    EXPECT_NEAR(glm::length(glm::vec2(doorCentre.x, doorCentre.z)), 0.5f, 0.01f) << "turns about the anchor";

    // The sphere stays behind as a static collider. Unhindered, it is by now at z = -0.6 + 100 *
    // 0.02 = 1.4, outside the sweep of a door 1 wide, so it does not block the return.
    world.DestroyBody(animal);
    for (int i = 0; i < 150; ++i) world.Step();
    EXPECT_LT(std::abs(world.HingeAngle(hinge)), 2.0f) << "swung shut";
}

TEST(Hinge, DestroyingTheBodyDestroysTheJoint) {
    PhysicsWorld world;
    BodyId door = world.CreateBody({});
    HingeDesc h;
    h.body = door;
    JointId hinge = world.CreateHinge(h);
    world.DestroyBody(door);
    world.Step();
    // Opened after the destroy and the step, so the message found below comes from HingeAngle,
    // which returns 0 for a dead joint.
    LogCapture capture;
    EXPECT_EQ(world.HingeAngle(hinge), 0.0f);
    EXPECT_TRUE(capture.Contains("PhysicsWorld::HingeAngle: no such joint (1/1)"));
}

}  // namespace
}  // namespace herd
