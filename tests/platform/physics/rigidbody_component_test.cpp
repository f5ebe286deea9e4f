/*
 * Runs rigid bodies through whole game frames and checks where they end up, so the component
 * fields, the physics step and the transform write-back are tested together. Scenes are mostly
 * built with the fixture's helpers, a velocity, force or field is written, frames are run, and
 * then the transform and velocity are read. A table covers single-body motion over one second, and
 * separate tests cover kinematic bodies, constraints, interpolation, parenting, copying and a
 * hinge. The determinism test builds its own worlds instead, because it needs the same scene from
 * scratch several times. Fields may be written at any time between frames and count from the next
 * step.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "component_scene.h"

namespace herd {
namespace {

using namespace component_scene;

// One second of game time in 60 frames: 50 physics steps.
constexpr int kOneSecond = 60;

// One row of the motion table. The row is judged by final velocity within one tolerance on each
// axis, and by a box of allowed end positions, so a body that has the right speed but took the
// wrong path still fails.
struct MotionCase {
    const char* name;
    float drag;
    float mass;
    float yaw;  // degrees; 90 faces +x
    bool wall;  // across +z, its face at z = 1
    // Called after drag, mass and yaw are set, so it may read the body's forward direction.
    std::function<void(Rigidbody&)> start;
    glm::vec3 velocity;  // after one second
    float tolerance;
    glm::vec3 lo;  // where the body may end
    glm::vec3 hi;
};

// Joins the scene helpers to the parameter interface, so that each row of the table runs as a test
// of its own with a new scene.
class ComponentMotion : public ComponentScene, public ::testing::WithParamInterface<MotionCase> {};

// Builds floor, optional wall and box, applies the row's start function once, and lets the world
// run without further input. What is measured is therefore the effect of a single call over 50
// steps.
TEST_P(ComponentMotion, EndsWithTheExpectedVelocityAndPlace) {
    const MotionCase& c = GetParam();
    Floor();
    // The wall is 0.5 thick and centred at z = 1.25, so its near face is at 1. A box reaching 0.25
    // from its centre must stop near z = 0.75, which the row's range 0.7 to 0.76 brackets.
    if (c.wall) StaticBox("Wall", glm::vec3(0, 0.5f, 1.25f), glm::vec3(4, 1, 0.5f));
    Rigidbody& body = BoxBody("Box", glm::vec3(0, 0.25f, 0));
    body.drag = c.drag;
    body.mass = c.mass;
    // The yaw must be in place before start runs, since one row pushes along Forward().
    body.GetTransform().SetEulerAngles(glm::vec3(0, c.yaw, 0));
    c.start(body);
    RunFrames(kOneSecond);
    // The expected numbers hold for exactly 50 steps. With another count the later checks would
    // fail for a misleading reason, so the test stops here.
    ASSERT_EQ(Steps(), 50u);

    const glm::vec3 v = body.Velocity();
    EXPECT_NEAR(v.x, c.velocity.x, c.tolerance);
    EXPECT_NEAR(v.y, c.velocity.y, c.tolerance);
    EXPECT_NEAR(v.z, c.velocity.z, c.tolerance);
    const glm::vec3 p = body.GetTransform().Position();
    // Height is checked along with the other axes: a range of 0.23 to 0.27 around the resting
    // height 0.25 catches a box that sinks into the floor or hops.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(p[axis], c.lo[axis]) << "axis " << axis;
        EXPECT_LE(p[axis], c.hi[axis]) << "axis " << axis;
    }
}

void Forward2(Rigidbody& b) { b.SetVelocity(glm::vec3(0, 0, 2)); }

// Speed left from 2 after 50 steps of drag 5, where each step divides the speed by 1 + drag *
// step. With a step of 0.02 the divisor is 1.1, and 2 / 1.1^50 is about 0.017. Adding up the step
// distances gives about 0.397, just inside the row's limit of 0.4. An exact exponential decay
// would leave a different speed, so this formula must follow the solver's.
const float kDragLeft = 2.0f * std::pow(1.0f / (1.0f + 5.0f * PhysicsWorld::kFixedStep), 50.0f);

// The force rows differ in what divides the input. An impulse of 4 on mass 2 gives speed 2. A
// force of 100 on mass 2 acts for one step of 0.02 and gives 100 * 0.02 / 2 = 1; were it kept for
// all 50 steps, the speed would be 50. Velocity changes ignore the mass, which is why those rows
// use mass 3. The function at the end names each test after its row, so names must be unique and
// valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, ComponentMotion,
    ::testing::Values(MotionCase{"SetVelocityIsKeptOnAFrictionlessFloor",
                                 0,
                                 1,
                                 0,
                                 false,
                                 Forward2,
                                 {0, 0, 2},
                                 1e-3f,
                                 {-0.01f, 0.23f, 1.95f},
                                 {0.01f, 0.27f, 2.05f}},
                      MotionCase{"StopsAgainstAWall",
                                 0,
                                 1,
                                 0,
                                 true,
                                 Forward2,
                                 {0, 0, 0},
                                 0.05f,
                                 {-0.01f, 0.23f, 0.7f},
                                 {0.01f, 0.27f, 0.76f}},
                      MotionCase{"Drag5SlowsIt",
                                 5,
                                 1,
                                 0,
                                 false,
                                 Forward2,
                                 {0, 0, kDragLeft},
                                 1e-3f,
                                 {-0.01f, 0.23f, 0.3f},
                                 {0.01f, 0.27f, 0.4f}},
                      MotionCase{"VelocityChangeOf10AlongForward",
                                 0,
                                 3,
                                 90,
                                 false,
                                 [](Rigidbody& b) {
                                     // With a yaw of 90 degrees forward is +x, so the body must
                                     // end near x = 10. A division by the mass of 3 would show as
                                     // a speed of 3.33.
                                     b.AddForce(b.GetTransform().Forward() * 10.0f, ForceMode::VelocityChange);
                                 },
                                 {10, 0, 0},
                                 1e-3f,
                                 {9.9f, 0.23f, -0.01f},
                                 {10.1f, 0.27f, 0.01f}},
                      MotionCase{"AddVelocityChangeAddsToTheVelocity",
                                 0,
                                 3,
                                 0,
                                 false,
                                 [](Rigidbody& b) {
                                     b.SetVelocity(glm::vec3(0, 0, 1));
                                     // Must add to the velocity set on the line before, although
                                     // no step has run in between; the result is (1, 0, 1) and not
                                     // (1, 0, 0).
                                     b.AddVelocityChange(glm::vec3(1, 0, 0));
                                 },
                                 {1, 0, 1},
                                 1e-3f,
                                 {0.95f, 0.23f, 0.95f},
                                 {1.05f, 0.27f, 1.05f}},
                      MotionCase{"ImpulseDividesByTheMass",
                                 0,
                                 2,
                                 0,
                                 false,
                                 [](Rigidbody& b) { b.AddForce(glm::vec3(0, 0, 4), ForceMode::Impulse); },
                                 {0, 0, 2},
                                 1e-3f,
                                 {-0.01f, 0.23f, 1.95f},
                                 {0.01f, 0.27f, 2.05f}},
                      MotionCase{"ForceActsOverOneStep",
                                 0,
                                 2,
                                 0,
                                 false,
                                 [](Rigidbody& b) { b.AddForce(glm::vec3(0, 0, 100), ForceMode::Force); },
                                 {0, 0, 1},
                                 1e-3f,
                                 {-0.01f, 0.23f, 0.95f},
                                 {0.01f, 0.27f, 1.05f}}),
    [](const auto& info) { return std::string(info.param.name); });

class ComponentBodies : public ComponentScene {};

// The left tile spans x from -10.5 to -0.5 and the right one from 0.5 to 10.5, both with their top
// at y = 0. The box of size 0.5 at x = 0 fits through the gap without touching an edge, while the
// one at x = 3 comes to rest with its centre at half its size, 0.25.
TEST_F(ComponentBodies, FallThroughAHoleInTheFloorAndStandOnItElsewhere) {
    // Two floor tiles with a gap of 1 between them around x = 0.
    StaticBox("Left", glm::vec3(-5.5f, -0.5f, 0), glm::vec3(10, 1, 10));
    StaticBox("Right", glm::vec3(5.5f, -0.5f, 0), glm::vec3(10, 1, 10));
    Rigidbody& over = BoxBody("OverTheHole", glm::vec3(0, 1, 0), 0.5f);
    Rigidbody& beside = BoxBody("Beside", glm::vec3(3, 1, 0), 0.5f);
    RunFrames(2 * kOneSecond);
    EXPECT_LT(over.GetTransform().Position().y, -2.0f);
    EXPECT_NEAR(beside.GetTransform().Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(beside.Velocity().y, 0.0f, 0.05f);
}

// For a kinematic body the transform is the input and physics must not write to it. The exact
// comparisons rely on that: a pose that made a round trip through the solver could come back
// slightly changed.
TEST_F(ComponentBodies, KinematicBodyIgnoresVelocityAndGravityAndIsMovedByItsTransform) {
    Rigidbody& body = BoxBody("Platform", glm::vec3(0, 1, 0));
    body.isKinematic = true;
    body.SetVelocity(glm::vec3(5, 0, 0));
    RunFrames(10);
    // Ten frames are a sixth of a second, in which a speed of 5 would have carried the body about
    // 0.8 along x.
    EXPECT_EQ(body.GetTransform().Position(), glm::vec3(0, 1, 0));
    body.GetTransform().SetPosition(glm::vec3(1, 1, 0));
    RunFrames(6);
    EXPECT_EQ(body.GetTransform().Position(), glm::vec3(1, 1, 0)) << "the transform stays the truth";
    // Several steps have run since the move, so the previous pose has caught up as well and
    // interpolation would no longer show the body gliding from its old place.
    EXPECT_EQ(body.PreviousPose().position, glm::vec3(1, 1, 0));
}

// Fields are plain data with no setter call, so the step itself has to notice a change, also on a
// body that has already been simulated.
TEST_F(ComponentBodies, SettingsWrittenToFieldsTakeEffectAtTheNextStep) {
    Rigidbody& body = BoxBody("Box", glm::vec3(0, 1, 0));
    body.useGravity = false;
    RunFrames(kOneSecond);
    EXPECT_FLOAT_EQ(body.GetTransform().Position().y, 1.0f);
    body.useGravity = true;
    RunFrames(kOneSecond / 2);
    EXPECT_LT(body.GetTransform().Position().y, 0.5f);
    // A body made dynamic and sent off in the same frame keeps the velocity.
    Rigidbody& platform = BoxBody("Platform", glm::vec3(5, 1, 0), 0.5f, false);
    platform.isKinematic = true;
    RunFrames(2);
    platform.isKinematic = false;
    // The switch to dynamic is still just a field value when the velocity arrives. The velocity
    // must survive until the step applies both; if it were dropped as kinematic, the platform
    // would stay at x = 5 instead of reaching 6.
    platform.SetVelocity(glm::vec3(1, 0, 0));
    RunFrames(kOneSecond);
    EXPECT_NEAR(platform.GetTransform().Position().x, 6.0f, 0.05f);
}

// The hammer covers x from 0.15 to 0.45 and the box from -0.25 to 0.25, so they meet only on the
// strip from 0.15 to 0.25, well off the box's centre, and the blow carries a turning force.
TEST_F(ComponentBodies, ConstraintsHoldThePoseAgainstATiltedPush) {
    Floor();
    Rigidbody& body = BoxBody("Box", glm::vec3(0, 0.25f, 0));
    body.constraints.freezeRotationX = true;
    body.constraints.freezeRotationY = true;
    body.constraints.freezeRotationZ = true;
    // A body hit off centre by a faster one would spin; frozen, it only slides.
    Rigidbody& hammer = BoxBody("Hammer", glm::vec3(0.3f, 0.25f, -1.0f), 0.3f);
    hammer.SetVelocity(glm::vec3(0, 0, 4));
    RunFrames(kOneSecond);
    const glm::quat q = body.GetTransform().Rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value; 1 means no
    // rotation about any axis.
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-4f);
    // Without this check the test would also pass if the hammer missed.
    EXPECT_GT(body.GetTransform().Position().z, 0.1f) << "it was hit";
}

// After each step the transform holds the newest pose and the body keeps the one before it. At
// speed 1 they are one step apart: 0.98 and 1.00 after a second, with 0.99 halfway between.
TEST_F(ComponentBodies, DynamicPoseWrittenBackWithThePreviousStepForDrawingBetween) {
    Rigidbody& body = BoxBody("Box", glm::vec3(0, 0, 0), 0.5f, false);
    body.SetVelocity(glm::vec3(1, 0, 0));
    RunFrames(kOneSecond);
    const glm::vec3 now = body.GetTransform().Position();
    EXPECT_NEAR(now.x, 1.0f, 1e-4f);
    EXPECT_NEAR(body.PreviousPose().position.x, now.x - PhysicsWorld::kFixedStep, 1e-5f);
    // An alpha of 1 must give the current pose exactly, not just nearly, so that drawing at the
    // end of a step agrees with the transform.
    EXPECT_EQ(body.InterpolatedPose(1.0f).position, now);
    EXPECT_NEAR(body.InterpolatedPose(0.5f).position.x, now.x - 0.5f * PhysicsWorld::kFixedStep, 1e-5f);
    EXPECT_EQ(body.InterpolatedPose(-3.0f).position, body.PreviousPose().position) << "alpha is clamped";

    // Drawing asks the world's physics system.
    const PhysicsSystem& physics = *world_.Physics();
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(physics.InterpolatedPose(body.GetGameObject(), 0.5f, position, rotation));
    EXPECT_NEAR(position.x, now.x - 0.5f * PhysicsWorld::kFixedStep, 1e-5f);
    body.GetTransform().SetPosition(now + glm::vec3(0, 0, 3));
    // Blending from the old pose would smear a teleport across the gap. On false the caller draws
    // the object at its transform.
    EXPECT_FALSE(physics.InterpolatedPose(body.GetGameObject(), 0.5f, position, rotation))
        << "moved since the step: drawn where it was put";
}

// The rig is turned by 30 degrees and scaled by 2 to expose any mix-up of local and world space. A
// velocity of 1 along world z must move the child 1 in world units, neither turned nor doubled.
TEST_F(ComponentBodies, ParentedBodyWritesItsWorldPoseBackAndIsMovedByItsTransform) {
    GameObject& rig = At("Rig", glm::vec3(2, 0, 0));
    rig.GetTransform().SetEulerAngles(glm::vec3(0, 30, 0));
    rig.GetTransform().SetLocalScale(glm::vec3(2));
    GameObject& o = At("Box", glm::vec3(3, 1, 0), &rig);
    AddBox(o, glm::vec3(0.5f));
    auto& body = o.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.SetVelocity(glm::vec3(0, 0, 1));
    RunFrames(kOneSecond);
    EXPECT_NEAR(o.GetTransform().Position().z, 1.0f, 1e-3f);
    // Moving a dynamic body by its transform changes its place but keeps its velocity, so z runs
    // from 0 to 1 a second time while x stays at -4.
    o.GetTransform().SetPosition(glm::vec3(-4, 1, 0));
    RunFrames(kOneSecond);
    EXPECT_NEAR(o.GetTransform().Position().x, -4.0f, 1e-3f);
    EXPECT_NEAR(o.GetTransform().Position().z, 1.0f, 1e-3f);
}

// Copies field values but not the simulated body. The drag of 2 arrives with the copy; after that,
// changing drag and velocity on the copy must leave the original where it stood.
TEST_F(ComponentBodies, AnInstantiatedCopyHasABodyOfItsOwn) {
    Floor();
    Rigidbody& original = BoxBody("Crate", glm::vec3(0, 0.25f, 0));
    original.drag = 2;
    RunFrames(1);
    GameObject& copy = world_.Instantiate(original.GetGameObject());
    copy.GetTransform().SetPosition(glm::vec3(3, 0.25f, 0));
    auto* copied = copy.GetComponent<Rigidbody>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->drag, 2.0f);
    copied->drag = 0;
    copied->SetVelocity(glm::vec3(0, 0, 1));
    RunFrames(kOneSecond);
    EXPECT_NEAR(copy.GetTransform().Position().z, 1.0f, 0.02f);
    EXPECT_NEAR(original.GetTransform().Position().z, 0.0f, 1e-4f);
}

// The door's centre is at x = 0.5 and the anchor is 0.5 to its left, which puts the axis at x = 0.
// The animal pushes at x = 0.7, far from the axis, so that a modest push turns the door. Once the
// animal is gone nothing in the test moves the door, so the hinge has to bring it back.
TEST_F(ComponentBodies, HingedDoorPushedByABodySwingsOpenAndComesBack) {
    // A door 1 wide hanging from a vertical axis along its left edge (x = 0).
    GameObject& door = At("Door", glm::vec3(0.5f, 0.5f, 0));
    AddBox(door, glm::vec3(1, 1, 0.1f));
    auto& doorBody = door.AddComponent<Rigidbody>();
    doorBody.useGravity = false;
    auto& hinge = door.AddComponent<HingeJoint>();
    hinge.anchor = glm::vec3(-0.5f, 0, 0);

    GameObject& animal = At("Animal", glm::vec3(0.7f, 0.5f, -0.6f));
    auto& sphere = animal.AddComponent<SphereCollider>();
    sphere.radius = 0.2f;
    sphere.dynamicFriction = 0;
    auto& animalBody = animal.AddComponent<Rigidbody>();
    animalBody.useGravity = false;
    // Starts recording the door's collision events before any frame runs, so the first journal
    // entry is the first contact.
    Log(door);

    float widest = 0;
    for (int i = 0; i < 120; ++i) {
        // Written again before every frame, because contact with the door would otherwise slow the
        // animal down.
        animalBody.SetVelocity(glm::vec3(0, 0, 1));  // as a drag writes it
        RunFrames(1);
        // Keeps the largest opening seen, since the door may already be swinging back by the last
        // frame.
        widest = std::max(widest, std::abs(hinge.Angle()));
    }
    EXPECT_GT(widest, 45.0f);
    EXPECT_LE(widest, 92.0f) << "held by the limit";
    ASSERT_FALSE(Journal("Door").empty());
    EXPECT_EQ(Journal("Door").front(), "Door: CollisionEnter Animal");
    // Rotation angle from the quaternion, 2 * acos(|w|). The min guards against a w slightly above
    // 1 from rounding, for which acos gives NaN.
    const float turned = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(door.GetTransform().Rotation().w))));
    EXPECT_NEAR(turned, std::abs(hinge.Angle()), 1.0f) << "the object turns with the body";
    const glm::vec3 centre = door.GetTransform().Position();
    // A turn about the anchor keeps the centre 0.5 from the axis in the xz plane at any angle; a
    // turn about the centre would leave it at x = 0.5, z = 0, and drift would change the distance.
    EXPECT_NEAR(glm::length(glm::vec2(centre.x, centre.z)), 0.5f, 0.01f) << "turns about the anchor";

    // Destroying a touching body must still end the contact: the door gets its CollisionExit
    // although the other object is gone. The animal and its body are not used past this point.
    world_.Destroy(animal);
    RunFrames(180);
    EXPECT_LT(std::abs(hinge.Angle()), 2.0f) << "swung shut";
    EXPECT_EQ(Journal("Door").back(), "Door: CollisionExit Animal");
}

// A small stage: bodies dropped on a floor, pushed by a kinematic sweeper, a door.
std::vector<float> RunStage(int frames) {
    World world;
    std::vector<Rigidbody*> bodies;
    GameObject& floor = world.CreateGameObject("Floor");
    floor.GetTransform().SetPosition(glm::vec3(0, -0.5f, 0));
    floor.AddComponent<BoxCollider>().size = glm::vec3(20, 1, 20);
    for (int i = 0; i < 12; ++i) {
        GameObject& o = world.CreateGameObject("Crate");
        // Four columns by three layers, using integer division for the layer: crate 5 lands at x =
        // -1.63, y = 0.9, z = 1.0. The tilts, drags and speeds also vary with i, so the contacts
        // are irregular and order-dependent results would show.
        o.GetTransform().SetPosition(glm::vec3(-2.0f + 0.37f * (i % 4), 0.3f + 0.6f * (i / 4), 0.2f * i));
        o.GetTransform().SetEulerAngles(glm::vec3(7.0f * i, 11.0f * i, 0));
        o.AddComponent<BoxCollider>().size = glm::vec3(0.4f);
        Rigidbody& b = o.AddComponent<Rigidbody>();
        b.drag = 0.1f * (i % 3);
        b.SetVelocity(glm::vec3(0.3f * (i % 5), 0, -0.2f * (i % 2)));
        bodies.push_back(&b);
    }
    GameObject& sweeper = world.CreateGameObject("Sweeper");
    sweeper.AddComponent<BoxCollider>().size = glm::vec3(0.3f, 0.5f, 4);
    sweeper.AddComponent<Rigidbody>().isKinematic = true;
    GameObject& door = world.CreateGameObject("Door");
    door.GetTransform().SetPosition(glm::vec3(1.5f, 0.5f, 1));
    door.AddComponent<BoxCollider>().size = glm::vec3(1, 1, 0.1f);
    door.AddComponent<Rigidbody>().useGravity = false;
    door.AddComponent<HingeJoint>().anchor = glm::vec3(-0.5f, 0, 0);
    bodies.push_back(door.GetComponent<Rigidbody>());
    for (int i = 0; i < frames; ++i) {
        // Moves 0.01 per frame before the step, from x = -3 to 1.99 over 500 frames, through the
        // crates and on toward the door. The position comes from i and not from a running sum, so
        // no rounding error builds up.
        sweeper.GetTransform().SetPosition(glm::vec3(-3.0f + 0.01f * i, 0.25f, 0.5f));
        world.Frame(PhysicsWorld::kFixedStep);
    }
    std::vector<float> out;
    for (const Rigidbody* b : bodies) {
        const glm::vec3 p = b->GetTransform().Position();
        const glm::quat q = b->GetTransform().Rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST_F(ComponentBodies, TheSameSceneTwiceGivesBitIdenticalPoses) {
    const std::vector<float> first = RunStage(500);
    const std::vector<float> second = RunStage(500);
    ASSERT_EQ(first.size(), second.size());
    // Compares bits, which is stricter than comparing floats: even 0 and -0 would count as
    // different.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // Zero frames give the poses as placed. The comparison keeps the test from passing on two
    // worlds in which nothing happened.
    const std::vector<float> start = RunStage(0);
    float moved = 0;
    for (size_t i = 0; i < first.size(); ++i) moved = std::max(moved, std::abs(first[i] - start[i]));
    EXPECT_GT(moved, 0.5f) << "things moved";
}

}  // namespace
}  // namespace herd
