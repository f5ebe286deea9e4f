#include <cmath>

#include <gtest/gtest.h>

#include "physics_scene.h"

namespace herd {
namespace {

using namespace physics_scene;

// A trigger volume on a kinematic body placed beside a static shape: whether the first
// step reports it entering. "Touching" cases sink the shapes 0.005 into each other,
// "apart" ones leave 0.02 between them (two spheres: 0.001 either way). Boxes have edges
// rounded by their margin (0.04 for these), as for solid contacts.
struct TouchCase {
    const char* name;
    ColliderDesc trigger;  // pose relative to the body
    Pose body;
    ColliderDesc other;  // static, pose in the world
    bool touching;
};

ColliderDesc Turned(ColliderDesc d, glm::quat rotation) {
    d.pose.rotation = rotation;
    return d;
}

ColliderDesc At(ColliderDesc d, glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    d.pose = {position, rotation};
    return d;
}

Pose Placed(glm::vec3 position) { return {position, glm::quat(1, 0, 0, 0)}; }

const ColliderDesc kUnitBox = ColliderDesc::Box(glm::vec3(0), glm::vec3(1));
const ColliderDesc kBall = ColliderDesc::Sphere(glm::vec3(0), 0.25f);
// Lying along x: a segment of half length 0.3, radius 0.1.
const ColliderDesc kLyingCapsule =
    Turned(ColliderDesc::Capsule(glm::vec3(0), 0.1f, 0.8f), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));

// Along the diagonal from the box's rounded corner (its inner corner at 0.46 each way).
glm::vec3 OffCorner(float gap) { return glm::vec3(0.46f) + glm::normalize(glm::vec3(1)) * (0.04f + 0.25f + gap); }

// A capsule crossing the box's top edge along x = y (the inner edge at 0.46, 0.46), its
// segment's middle nearest the edge.
ColliderDesc AcrossEdge() {
    return Turned(ColliderDesc::Capsule(glm::vec3(0), 0.1f, 0.8f),
                  glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
}
glm::vec3 OffEdge(float gap) {
    return glm::vec3(0.46f, 0.46f, 0) + glm::normalize(glm::vec3(1, 1, 0)) * (0.04f + 0.1f + gap);
}

class TriggerTouch : public ::testing::TestWithParam<TouchCase> {};

TEST_P(TriggerTouch, EntersExactlyWhenTheShapesTouch) {
    const TouchCase& c = GetParam();
    PhysicsWorld world;
    const ColliderId other = world.CreateCollider(c.other);
    BodyDesc b;
    b.kinematic = true;
    b.pose = c.body;
    ColliderDesc t = c.trigger;
    t.body = world.CreateBody(b);
    t.trigger = true;
    const ColliderId volume = world.CreateCollider(t);

    world.Step();
    bool entered = false;
    for (const ContactEvent& e : world.Contacts())
        entered |= e.kind == ContactKind::TriggerEnter && e.a == other && e.b == volume;
    EXPECT_EQ(entered, c.touching);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TriggerTouch,
    ::testing::Values(TouchCase{"BallOnAFace", kBall, Placed({0, 0.745f, 0}), kUnitBox, true},
                      TouchCase{"BallAboveAFace", kBall, Placed({0, 0.77f, 0}), kUnitBox, false},
                      TouchCase{"BallOnATurnedBox", kBall, Placed({0, 0.745f, 0}),
                                At(kUnitBox, glm::vec3(0), glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0))),
                                true},
                      TouchCase{"BallOnATiltedBox", kBall, Placed({0, 0.745f, 0}),
                                At(kUnitBox, glm::vec3(0), glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0))),
                                true},
                      TouchCase{"BallOnACorner", kBall, Placed(OffCorner(-0.005f)), kUnitBox, true},
                      // Within reach of a sharp corner, but not of the rounded one.
                      TouchCase{"BallOffACorner", kBall, Placed(OffCorner(0.02f)), kUnitBox, false},
                      TouchCase{"CapsuleEndOverAFace", kLyingCapsule, Placed({0.7f, 0.595f, 0}), kUnitBox, true},
                      TouchCase{"CapsuleEndAboveAFace", kLyingCapsule, Placed({0.7f, 0.62f, 0}), kUnitBox, false},
                      TouchCase{"CapsuleAcrossAnEdge", AcrossEdge(), Placed(OffEdge(-0.005f)), kUnitBox, true},
                      TouchCase{"CapsuleBesideAnEdge", AcrossEdge(), Placed(OffEdge(0.02f)), kUnitBox, false},
                      TouchCase{"CapsuleThroughABox", kLyingCapsule, Placed({0, 0, 0}), kUnitBox, true},
                      TouchCase{"CapsulesCrossing", kLyingCapsule, Placed({0, 0.195f, 0}),
                                Turned(kLyingCapsule, glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0))), true},
                      TouchCase{"CapsulesPassing", kLyingCapsule, Placed({0, 0.22f, 0}),
                                Turned(kLyingCapsule, glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0))), false},
                      TouchCase{"BallOnACapsuleEnd", kBall, Placed({0.3f, 0.345f, 0}), kLyingCapsule, true},
                      TouchCase{"BallsOverlapping", kBall, Placed({0.499f, 0, 0}), kBall, true},
                      TouchCase{"BallsApart", kBall, Placed({0.501f, 0, 0}), kBall, false},
                      TouchCase{"BoxOnABox", kUnitBox, Placed({0, 0.995f, 0}), kUnitBox, true},
                      TouchCase{"BoxAboveABox", kUnitBox, Placed({0, 1.02f, 0}), kUnitBox, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerTouch, NamesEachSolidOfABodyItTouchesAndEndsWhenLeft) {
    PhysicsWorld world;
    BodyDesc d;
    d.useGravity = false;
    const BodyId body = world.CreateBody(d);
    ColliderDesc left = ColliderDesc::Box(glm::vec3(0), glm::vec3(1));
    left.body = body;
    left.pose.position = glm::vec3(-1, 0, 0);
    ColliderDesc right = left;
    right.pose.position = glm::vec3(1, 0, 0);
    world.CreateCollider(left);
    const ColliderId touched = world.CreateCollider(right);

    BodyDesc k;
    k.kinematic = true;
    k.pose.position = glm::vec3(1, 0.74f, 0);
    const BodyId carrier = world.CreateBody(k);
    ColliderDesc ball = ColliderDesc::Sphere(glm::vec3(0), 0.25f);
    ball.body = carrier;
    ball.trigger = true;
    const ColliderId volume = world.CreateCollider(ball);

    world.Step();
    ASSERT_EQ(world.Contacts().size(), 1u);
    EXPECT_EQ(world.Contacts()[0].kind, ContactKind::TriggerEnter);
    EXPECT_EQ(world.Contacts()[0].a, touched);
    EXPECT_EQ(world.Contacts()[0].b, volume);

    world.SetPose(carrier, Placed({1, 1.5f, 0}));
    world.Step();
    ASSERT_EQ(world.Contacts().size(), 1u);
    EXPECT_EQ(world.Contacts()[0].kind, ContactKind::TriggerExit);
    EXPECT_EQ(world.Contacts()[0].a, touched);
}

}  // namespace
}  // namespace herd
