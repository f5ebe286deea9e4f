/*
 * Checks how bodies move under written velocities, drag, walls, gravity and a frozen axis, and
 * that a crowded scene replays identically. The table cases share one test: build a floor and a
 * box, run the case's start function once, step, then compare the final velocity and place. The
 * expected numbers rest on a step of 0.02 s, so 50 steps are one second. Worlds are local to a
 * test or scene run, so no state passes between them.
 */
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "physics_scene.h"

namespace herd {
namespace {

using namespace physics_scene;

// One row of the table. The box starts at z = 0, so minZ and maxZ also bound how far it travels;
// the velocity check alone would miss a body that reports a speed but stays put.
struct MotionCase {
    const char* name;
    BodyDesc desc;
    bool wall;  // a wall across +z at z = 2
    std::function<void(PhysicsWorld&, BodyId)> start;
    int steps;
    glm::vec3 velocity;  // expected at the end
    float velocityTolerance;
    float minZ;
    float maxZ;
};

// glm::quat takes w first here, so the default rotation is the identity. No position is offered
// because AddBoxBody overwrites it.
BodyDesc Desc(float drag = 0, float mass = 1, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    BodyDesc d;
    d.drag = drag;
    d.mass = mass;
    d.pose.rotation = rotation;
    return d;
}

void Write(PhysicsWorld& w, BodyId b) { w.SetVelocity(b, glm::vec3(0, 0, 2)); }

class BodyMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(BodyMotion, EndsWithTheExpectedVelocityAndPlace) {
    const MotionCase& c = GetParam();
    PhysicsWorld world;
    Floor(world);
    // The wall is 0.5 thick around z = 2.25, so its near face is at z = 2. A box of half edge 0.25
    // must stop with its centre near 1.75, hence the range 1.7 to 1.76 in the table.
    if (c.wall) StaticBox(world, glm::vec3(0, 0.5f, 2.25f), glm::vec3(4, 1, 0.5f));
    BoxBody box = AddBoxBody(world, glm::vec3(0, 0.25f, 0), 0.5f, 0, c.desc);
    c.start(world, box.body);
    for (int i = 0; i < c.steps; ++i) world.Step();

    glm::vec3 v = world.GetVelocity(box.body);
    EXPECT_NEAR(v.x, c.velocity.x, c.velocityTolerance);
    EXPECT_NEAR(v.y, c.velocity.y, c.velocityTolerance);
    EXPECT_NEAR(v.z, c.velocity.z, c.velocityTolerance);
    glm::vec3 p = world.GetPose(box.body).position;
    EXPECT_GE(p.z, c.minZ);
    EXPECT_LE(p.z, c.maxZ);
    EXPECT_NEAR(p.y, 0.25f, 0.02f) << "stays on the floor";
}

// The share of the velocity that one step leaves at drag 5: 1 / (1 + 5 * 0.02) = 0.909. After 25
// steps a speed of 2 is down to 2 * 0.0923 = 0.185, and the box has gone about 0.36, inside the
// case's range of 0.1 to 0.4.
const float kDragFactor = 1.0f / (1.0f + 5.0f * PhysicsWorld::kFixedStep);

INSTANTIATE_TEST_SUITE_P(
    Table, BodyMotion,
    ::testing::Values(
        MotionCase{"WrittenVelocityKeptOnFrictionlessFloor", Desc(), false, Write, 50, {0, 0, 2}, 1e-3f, 1.98f, 2.02f},
        MotionCase{"WallStopsIt", Desc(), true, Write, 100, {0, 0, 0}, 0.05f, 1.7f, 1.76f},
        MotionCase{"DragZeroLetsItRun", Desc(0), false, Write, 25, {0, 0, 2}, 1e-3f, 0.99f, 1.01f},
        MotionCase{
            "DragFiveSlowsIt", Desc(5), false, Write, 25, {0, 0, 2 * std::pow(kDragFactor, 25.0f)}, 1e-3f, 0.1f, 0.4f},
        // Mass is ignored by a velocity change; forward of a body yawed 90 degrees is +x.
        MotionCase{
            "VelocityChangeAlongForward",
            Desc(0, 7, Yaw(90)),
            false,
            [](PhysicsWorld& w, BodyId b) { w.AddVelocityChange(b, w.GetPose(b).rotation * glm::vec3(0, 0, 10)); },
            5,
            {10, 0, 0},
            1e-3f,
            -1e-3f,
            1e-3f},
        MotionCase{"FrozenYIgnoresUpwardVelocity",
                   Desc(),
                   false,
                   [](PhysicsWorld& w, BodyId b) {
                       // Without the freeze, an upward speed of 5 would lift the box about 0.1 in
                       // the first step alone, while z must still advance by 10 * 0.02 * 1 = 0.2.
                       w.SetFreezePositionY(b, true);
                       w.SetVelocity(b, glm::vec3(0, 5, 1));
                   },
                   10,
                   {0, 0, 1},
                   1e-3f,
                   0.19f,
                   0.21f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BodyMotion, GravityOffFloatsAndKinematicIgnoresWrittenVelocity) {
    PhysicsWorld world;
    BodyDesc floating;
    floating.useGravity = false;
    BoxBody a = AddBoxBody(world, glm::vec3(0, 3, 0), 0.5f, 0, floating);
    BodyDesc kinematic;
    kinematic.kinematic = true;
    BoxBody b = AddBoxBody(world, glm::vec3(2, 3, 0), 0.5f, 0, kinematic);
    BoxBody falling = AddBoxBody(world, glm::vec3(4, 3, 0));
    world.SetVelocity(b.body, glm::vec3(1, 0, 0));
    // There is no floor, so the third box falls freely for one second: 3 - 4.905 = -1.905. Adding
    // up steps of 0.02 differs from that formula by about 0.1, which the tolerance of 0.15 allows.
    for (int i = 0; i < 50; ++i) world.Step();
    EXPECT_EQ(world.GetPose(a.body).position, glm::vec3(0, 3, 0));
    EXPECT_EQ(world.GetPose(b.body).position, glm::vec3(2, 3, 0));
    EXPECT_NEAR(world.GetPose(falling.body).position.y, 3 - 0.5f * 9.81f, 0.15f);
}

TEST(BodyMotion, PreviousPoseIsThePoseBeforeTheLastStep) {
    PhysicsWorld world;
    BodyDesc d;
    d.useGravity = false;
    BoxBody box = AddBoxBody(world, glm::vec3(0), 0.5f, 0, d);
    world.SetVelocity(box.body, glm::vec3(1, 0, 0));
    world.Step();
    Pose before = world.GetPose(box.body);
    world.Step();
    EXPECT_EQ(world.GetPreviousPose(box.body).position, before.position);
    EXPECT_NEAR(world.GetPose(box.body).position.x, before.position.x + 0.02f, 1e-6f);
}

TEST(BodyMotion, FallsThroughAHoleInATiledFloorAndStandsElsewhere) {
    PhysicsWorld world;
    // Tiles cover x in [-2.5, 0.5] and [1.5, 2.5]; the hole is x in (0.5, 1.5).
    for (float x : {-2.0f, -1.0f, 0.0f, 2.0f}) StaticBox(world, glm::vec3(x, -0.1f, 0), glm::vec3(1, 0.2f, 1));
    BoxBody overHole = AddBoxBody(world, glm::vec3(1, 0.3f, 0), 0.4f);
    BoxBody onTile = AddBoxBody(world, glm::vec3(2, 0.3f, 0), 0.4f);
    // Slides over two seams between tiles, then drops into the hole.
    BoxBody sliding = AddBoxBody(world, glm::vec3(-2, 0.2f, 0), 0.4f);
    world.SetVelocity(sliding.body, glm::vec3(1.5f, 0, 0));

    // At speed 1.5, 60 steps carry the slider 1.8, from x = -2 to -0.2. Its front edge is then at
    // 0, past the seams at -1.5 and -0.5 but still on the last tile before the hole, so height and
    // speed must be unchanged.
    for (int i = 0; i < 60; ++i) world.Step();
    EXPECT_NEAR(world.GetPose(sliding.body).position.y, 0.2f, 0.01f) << "no bump at the seams";
    EXPECT_NEAR(world.GetVelocity(sliding.body).x, 1.5f, 0.01f);
    for (int i = 0; i < 90; ++i) world.Step();
    EXPECT_LT(world.GetPose(overHole.body).position.y, -2.0f);
    EXPECT_NEAR(world.GetPose(onTile.body).position.y, 0.2f, 0.01f);
    EXPECT_LT(world.GetPose(sliding.body).position.y, -0.5f);
}

// A stage-like scene: bodies bumping each other and walls, a pushing kinematic, a door.
std::vector<Pose> RunBusyScene() {
    PhysicsWorld world;
    Floor(world);
    for (float s : {-1.0f, 1.0f}) {
        StaticBox(world, glm::vec3(4 * s, 0.5f, 0), glm::vec3(0.5f, 1, 8));
        StaticBox(world, glm::vec3(0, 0.5f, 4 * s), glm::vec3(8, 1, 0.5f));
    }
    StaticBox(world, glm::vec3(0, 0.01f, 2), glm::vec3(1, 0.02f, 1), 0, true);
    std::vector<BodyId> bodies;
    for (int i = 0; i < 12; ++i) {
        BodyDesc d;
        d.pose.position = glm::vec3(-3 + 0.55f * i, 0.3f + 0.2f * (i % 3), -2 + 0.3f * (i % 4));
        d.pose.rotation = Yaw(17.0f * i);
        d.mass = 0.5f + 0.1f * i;
        d.drag = (i % 3) * 0.5f;
        bodies.push_back(world.CreateBody(d));
        // Shape repeats after 3 bodies and bounciness after 4, so the 12 bodies cover each pairing
        // of the two once.
        ColliderDesc c = i % 3 == 0   ? ColliderDesc::Sphere(glm::vec3(0), 0.2f)
                         : i % 3 == 1 ? ColliderDesc::Capsule(glm::vec3(0), 0.15f, 0.5f)
                                      : ColliderDesc::Box(glm::vec3(0), glm::vec3(0.35f));
        c.body = bodies.back();
        c.friction = (i % 2) * 0.5f;
        c.bounciness = (i % 4) * 0.2f;
        world.CreateCollider(c);
        world.SetVelocity(bodies.back(), glm::vec3(std::sin(i * 1.3f) * 3, 0, std::cos(i * 0.7f) * 3));
    }
    BodyDesc kd;
    kd.kinematic = true;
    kd.pose.position = glm::vec3(-3, 0.3f, 3);
    BoxBody pusher = AddBoxBody(world, kd.pose.position, 0.5f, 0, kd);
    const BodyId door = HingedDoor(world, glm::vec3(2, 0.6f, 0)).body;

    for (int i = 0; i < 500; ++i) {
        // Over the run the pusher crosses from (-3, 3) to about (2.99, -1.99) in x and z. At y =
        // 0.3 its underside is 0.05 up, clear of the floor and of the trigger plate, whose top is
        // at 0.02.
        world.SetPose(pusher.body, {glm::vec3(-3 + 0.012f * i, 0.3f, 3 - 0.01f * i), Yaw(0.5f * i)});
        world.Step();
    }
    std::vector<Pose> poses;
    for (BodyId b : bodies) poses.push_back(world.GetPose(b));
    poses.push_back(world.GetPose(door));
    return poses;
}

TEST(BodyMotion, SameSceneTwiceGivesBitIdenticalPoses) {
    std::vector<Pose> first = RunBusyScene();
    std::vector<Pose> second = RunBusyScene();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Compares bits, not values: unlike ==, this tells 0 from -0. Position and rotation are
        // compared apart, so padding in Pose, if there is any, cannot matter.
        EXPECT_EQ(std::memcmp(&first[i].position, &second[i].position, sizeof(glm::vec3)), 0) << i;
        EXPECT_EQ(std::memcmp(&first[i].rotation, &second[i].rotation, sizeof(glm::quat)), 0) << i;
    }
    // The scene did move: the check above compares something.
    EXPECT_GT(glm::length(first[0].position - glm::vec3(-3, 0.3f, -2)), 0.5f);
}

}  // namespace
}  // namespace herd
