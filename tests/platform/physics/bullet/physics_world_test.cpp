/*
 * Checks that PhysicsWorld answers bad input with a logged error and a usable fallback, and that
 * objects keep their place when a body is destroyed or made kinematic. A table case runs in a
 * fresh world with the log captured: the bad call is made, its error text is looked for, then the
 * world must still step. Checks of the fallback itself sit in the case's own function.
 */
#include <functional>

#include <gtest/gtest.h>

#include "physics_scene.h"
#include "platform/core/log.h"

namespace herd {
namespace {

using namespace physics_scene;

// Looks at error lines alone, so the same text logged at another level does not pass. It matches a
// part of a line, so a case need not give the whole message.
bool HasErrorContaining(const LogCapture& capture, std::string_view text) {
    for (const std::string& line : capture.Texts(LogLevel::Error))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

struct BadInputCase {
    const char* name;
    // Makes the bad call in an empty world and may also check what the world did instead.
    std::function<void(PhysicsWorld&)> call;
    const char* error;
};

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, LogsAnErrorAndCarriesOn) {
    PhysicsWorld world;
    LogCapture capture;
    GetParam().call(world);
    EXPECT_TRUE(HasErrorContaining(capture, GetParam().error)) << GetParam().error;
    world.Step();  // still steps
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadInput,
    ::testing::Values(BadInputCase{"StaleBody",
                                   [](PhysicsWorld& w) {
                                       BodyId b = w.CreateBody({});
                                       w.DestroyBody(b);
                                       // The id outlives its body, and using it must be logged as
                                       // an error.
                                       w.SetVelocity(b, glm::vec3(1));
                                   },
                                   "PhysicsWorld::SetVelocity: no such body"},
                      BadInputCase{"StaleCollider",
                                   [](PhysicsWorld& w) {
                                       ColliderId c = w.CreateCollider({});
                                       w.DestroyCollider(c);
                                       // Created after the destroy so that it can take the freed
                                       // slot. The old id must not reach it: SetTrigger on c has
                                       // to leave this one solid.
                                       ColliderId reused = w.CreateCollider({});
                                       EXPECT_FALSE(c == reused) << "a reused slot gets a new id";
                                       w.SetTrigger(c, true);
                                       EXPECT_FALSE(w.IsTrigger(reused));
                                   },
                                   "PhysicsWorld::SetTrigger: no such collider"},
                      BadInputCase{"NegativeBoxSize",
                                   [](PhysicsWorld& w) {
                                       ColliderId c = w.CreateCollider(ColliderDesc::Box({}, {1, -2, 1}));
                                       // The ray starts at z = -5 and meets a unit box at z = -0.5
                                       // after 4.5, within its reach of 10.
                                       EXPECT_TRUE(w.RayCast({0, 0, -5}, {0, 0, 1}, 10)) << "falls back to a unit box";
                                       EXPECT_TRUE(w.IsAlive(c));
                                   },
                                   "box size"},
                      BadInputCase{"ZeroMass",
                                   [](PhysicsWorld& w) {
                                       BodyDesc d;
                                       d.mass = 0;
                                       EXPECT_EQ(w.GetMass(w.CreateBody(d)), 1.0f);
                                   },
                                   "PhysicsWorld::CreateBody: mass 0 must be a positive number; using 1"},
                      BadInputCase{"UnknownBodyForCollider",
                                   [](PhysicsWorld& w) {
                                       ColliderDesc d;
                                       // The world has no bodies yet, so this made-up id names
                                       // none.
                                       d.body = BodyId{5, 1};
                                       ColliderId c = w.CreateCollider(d);
                                       EXPECT_FALSE(w.ColliderBody(c)) << "made static instead";
                                   },
                                   "PhysicsWorld::CreateCollider: no such body"},
                      BadInputCase{"ZeroRayDirection", [](PhysicsWorld& w) { EXPECT_FALSE(w.RayCast({}, {}, 1)); },
                                   "PhysicsWorld::RayCast"},
                      BadInputCase{"NonPositiveStep",
                                   [](PhysicsWorld& w) {
                                       // A step of zero length is refused and must not be counted.
                                       w.Step(0);
                                       EXPECT_EQ(w.StepCount(), 0u);
                                   },
                                   "PhysicsWorld::Step"},
                      BadInputCase{"ZeroHingeAxis",
                                   [](PhysicsWorld& w) {
                                       HingeDesc h;
                                       h.body = w.CreateBody({});
                                       // A zero vector gives no direction to turn about, yet a
                                       // valid joint must still come back.
                                       h.axis = glm::vec3(0);
                                       EXPECT_TRUE(w.CreateHinge(h));
                                   },
                                   "axis"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, DestroyedBodyLeavesItsCollidersWhereItStood) {
    PhysicsWorld world;
    BodyDesc d;
    d.pose = {glm::vec3(1, 2, 3), Yaw(90)};
    d.useGravity = false;
    BodyId body = world.CreateBody(d);
    ColliderDesc c = ColliderDesc::Box(glm::vec3(0), glm::vec3(0.5f));
    c.body = body;
    c.pose.position = glm::vec3(0, 0, 1);  // one forward of the body: world +x
    ColliderId collider = world.CreateCollider(c);
    // The collider's offset from the body has to become part of its own place: (1, 2, 3) plus the
    // offset (0, 0, 1) turned to (1, 0, 0) gives the (2, 2, 3) checked below.
    world.DestroyBody(body);
    EXPECT_FALSE(world.IsAlive(body));
    ASSERT_TRUE(world.IsAlive(collider));
    EXPECT_FALSE(world.ColliderBody(collider));
    glm::vec3 p = world.GetColliderWorldPose(collider).position;
    EXPECT_NEAR(p.x, 2, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_NEAR(p.z, 3, 1e-5f);
    // Shows that queries find the collider there too, not just that its pose reads right. The ray
    // runs along z through x = 2, y = 2 and reaches the near face at 3 - 0.25 = 2.75.
    std::optional<RayHit> hit = world.RayCast({2, 2, 0}, {0, 0, 1}, 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, collider);
}

TEST(PhysicsWorld, KinematicSwitchKeepsTheBodyWhereItIs) {
    PhysicsWorld world;
    Floor(world);
    BoxBody box = AddBoxBody(world, glm::vec3(0, 0.25f, 0));
    world.SetKinematic(box.body, true);
    // Height 1 leaves the box 0.75 above its resting place. While kinematic it must ignore
    // gravity, so the position is compared exactly after 10 steps.
    world.SetPose(box.body, {glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0)});
    StepFor(world, 10);
    EXPECT_EQ(world.GetPose(box.body).position, glm::vec3(0, 1, 0));
    world.SetKinematic(box.body, false);
    // Falling 0.75 takes about 0.4 s, some 20 steps; the other 30 let the box settle.
    StepFor(world, 50);
    EXPECT_NEAR(world.GetPose(box.body).position.y, 0.25f, 0.02f) << "falls back onto the floor";
}

}  // namespace
}  // namespace herd
