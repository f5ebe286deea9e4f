/*
 * Checks that a body moved by its forces alone ends exactly where the constraint solver would have
 * put it, and that a body regains its contacts whenever it regains a solid collider. The first
 * table plays each case twice through Play, once with the body on its own and once beside a
 * distant corner that needs solving, then compares the two outcomes bit by bit and the first one
 * with expected numbers. The second table drops a box towards a floor while a per-step callback
 * removes, disables or restores its solid, then checks where it ends and whether a ray meets it.
 * In both, the callback runs before the step of the same index. A separate test measures how spin
 * decays once a knocked body turns freely.
 */
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "physics_scene.h"

namespace herd {
namespace {

using namespace physics_scene;

// A body that touches nothing and has no joint moves by its forces alone, and a step in
// which no body has more is not handed to the solver. The same body beside a corner full
// of contacts and a joint goes through the solver: it must come out the same to the bit.
struct SoloCase {
    const char* name;
    BodyDesc desc;
    bool trigger;  // its only collider is a trigger volume
    bool floor;    // lands on a floor: the solver takes over once it touches
    // Called before every step with the step's index from 0, so what it writes at index 0 already
    // acts on the first step.
    std::function<void(PhysicsWorld&, BodyId, int step)> each;
    int steps;
    // Checked per axis to within 1e-3. The expected values of the moving cases are worked out for
    // their 25 steps, so a change of steps needs new numbers here.
    glm::vec3 velocity;  // expected at the end
    // Bounds on the final height, both inclusive: 3 and 3 demand that the body has not risen or
    // sunk at all.
    float minY;
    float maxY;
};

BodyDesc At(glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    BodyDesc d;
    d.pose.position = position;
    d.pose.rotation = rotation;
    return d;
}

void Nothing(PhysicsWorld&, BodyId, int) {}

// The velocity is captured by value because the returned function outlives this call. It is
// written once, before the first step, so whatever changes afterwards is the work of the steps.
std::function<void(PhysicsWorld&, BodyId, int)> WriteVelocityFirst(glm::vec3 velocity) {
    return [velocity](PhysicsWorld& w, BodyId b, int step) {
        if (step == 0) w.SetVelocity(b, velocity);
    };
}

// Holds only values that do not depend on creation order. The body is made after the busy corner,
// so its id could differ between two plays and would be no use in a comparison.
struct Outcome {
    Pose pose;
    glm::vec3 velocity;
    glm::vec3 spin;
};

Outcome Play(const SoloCase& c, bool busyCorner) {
    PhysicsWorld world;
    if (c.floor) Floor(world);
    // The corner stands 100 away along x, so it puts contacts and a joint into the step without
    // ever touching the body under test.
    if (busyCorner) {
        // Far from the body: a box resting on a floor and a hinged door, every step.
        StaticBox(world, glm::vec3(100, -0.5f, 0), glm::vec3(4, 1, 4));
        AddBoxBody(world, glm::vec3(100, 0.25f, 0));
        HingedDoor(world, glm::vec3(100, 2, 0));
    }
    BodyId body = world.CreateBody(c.desc);
    // The box has sides of 0.5, so at rest on a floor its centre is 0.25 above it; the landing
    // case's bounds of 0.22 and 0.26 come from that.
    ColliderDesc cd =
        c.trigger ? ColliderDesc::Sphere(glm::vec3(0), 0.3f) : ColliderDesc::Box(glm::vec3(0), glm::vec3(0.5f));
    cd.body = body;
    cd.trigger = c.trigger;
    world.CreateCollider(cd);
    for (int i = 0; i < c.steps; ++i) {
        c.each(world, body, i);
        world.Step();
    }
    return {world.GetPose(body), world.GetVelocity(body), world.GetAngularVelocity(body)};
}

// Stricter than ==, which takes 0.0f and -0.0f as equal and a NaN as unequal to itself. It suits
// types without padding, such as vectors and quaternions of floats, since padding bytes would be
// compared too; that is why the outcomes are compared member by member.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class SoloBody : public ::testing::TestWithParam<SoloCase> {};

TEST_P(SoloBody, MovesAsTheSolverWouldMoveIt) {
    const SoloCase& c = GetParam();
    const Outcome solo = Play(c, false);
    const Outcome beside = Play(c, true);
    EXPECT_TRUE(SameBits(solo.pose.position, beside.pose.position));
    EXPECT_TRUE(SameBits(solo.pose.rotation, beside.pose.rotation));
    EXPECT_TRUE(SameBits(solo.velocity, beside.velocity));
    EXPECT_TRUE(SameBits(solo.spin, beside.spin));
    // And both move as they should, so the comparison is not of two wrong answers.
    EXPECT_NEAR(solo.velocity.x, c.velocity.x, 1e-3f);
    // Only the solo outcome is held against the expected numbers: the bitwise checks above already
    // tie the other one to it.
    EXPECT_NEAR(solo.velocity.y, c.velocity.y, 1e-3f);
    EXPECT_NEAR(solo.velocity.z, c.velocity.z, 1e-3f);
    EXPECT_GE(solo.pose.position.y, c.minY);
    EXPECT_LE(solo.pose.position.y, c.maxY);
}

BodyDesc Floating(glm::vec3 position) {
    BodyDesc d = At(position);
    d.useGravity = false;
    return d;
}

BodyDesc Dragged() {
    BodyDesc d = At(glm::vec3(0, 10, 0));
    d.drag = 5;
    return d;
}

// The turn of 30 degrees gives the frozen rotation a value other than identity to keep, and the
// case writes an upward velocity of 5 that the frozen axis has to cancel.
BodyDesc FrozenY() {
    BodyDesc d = At(glm::vec3(0, 10, 0), glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    d.freezePositionY = true;
    d.freezeRotation = glm::bvec3(true);
    return d;
}

// Falls as fast as the default body, since gravity's pull on velocity does not depend on mass; the
// case therefore expects the same kFall25. The tilt about a diagonal axis puts several non-zero
// components into the compared rotation.
BodyDesc Heavy() {
    BodyDesc d = At(glm::vec3(0, 10, 0), glm::angleAxis(glm::radians(40.0f), glm::normalize(glm::vec3(1, 1, 0))));
    d.mass = 7;
    return d;
}

BodyDesc Kinematic() {
    BodyDesc d = At(glm::vec3(0, 10, 0));
    d.kinematic = true;
    return d;
}

// Gravity adds the same amount of velocity in each step, so 25 steps give 25 times that. Cases
// that use this value must run exactly 25 steps.
constexpr float kFall25 = -PhysicsWorld::kGravity * PhysicsWorld::kFixedStep * 25;
// Each step keeps k of the velocity, then gravity adds to it.
const float kDragKept = 1.0f / (1.0f + 5.0f * PhysicsWorld::kFixedStep);
// The share of a starting velocity left after 25 steps. With a step of 0.02 each one keeps 1 /
// 1.1, about 0.909, and 25 of them keep about 0.092, so a sideways 3 ends near 0.28.
const float kDrag = std::pow(kDragKept, 25.0f);
// Sum of the geometric series 1 + k + k^2 ... up to k^24, times the velocity gravity adds in one
// step. The last addition is not yet dragged, which is why the series starts at 1.
const float kDragFall25 = -PhysicsWorld::kGravity * PhysicsWorld::kFixedStep * (1 - kDrag) / (1 - kDragKept);

// The floating case writes -0.0f on two axes on purpose: the expected 0 accepts either sign, but
// the bitwise comparison fails if only one of the two paths turns it into +0. The pushed case
// gains 0.1 before each of 25 steps, hence 2.5.
INSTANTIATE_TEST_SUITE_P(
    Table, SoloBody,
    ::testing::Values(SoloCase{"Falls", At(glm::vec3(0, 10, 0)), false, false, Nothing, 25, {0, kFall25, 0}, 7, 9},
                      SoloCase{"FallsWithOnlyATriggerVolume",
                               At(glm::vec3(0, 10, 0)),
                               true,
                               false,
                               Nothing,
                               25,
                               {0, kFall25, 0},
                               7,
                               9},
                      SoloCase{"FloatsAtAWrittenVelocity",
                               Floating(glm::vec3(0, 3, 0)),
                               false,
                               false,
                               WriteVelocityFirst(glm::vec3(-0.0f, -0.0f, 2)),
                               25,
                               {0, 0, 2},
                               3,
                               3},
                      SoloCase{"DragSlowsItAsItFalls",
                               Dragged(),
                               false,
                               false,
                               WriteVelocityFirst(glm::vec3(3, 0, 0)),
                               25,
                               {3 * kDrag, kDragFall25, 0},
                               8,
                               10},
                      SoloCase{"FrozenHeightAndTurnIgnoreGravity",
                               FrozenY(),
                               false,
                               false,
                               WriteVelocityFirst(glm::vec3(1, 5, 1)),
                               25,
                               {1, 0, 1},
                               10,
                               10},
                      SoloCase{"HeavyAndTurnedFalls", Heavy(), false, false, Nothing, 25, {0, kFall25, 0}, 7, 9},
                      SoloCase{"PushedEveryStep",
                               At(glm::vec3(0, 10, 0)),
                               false,
                               false,
                               [](PhysicsWorld& w, BodyId b, int) { w.AddVelocityChange(b, glm::vec3(0.1f, 0, 0)); },
                               25,
                               {2.5f, kFall25, 0},
                               7,
                               9},
                      // Its velocity is that of its moves.
                      SoloCase{"KinematicPosedEveryStep",
                               Kinematic(),
                               false,
                               false,
                               [](PhysicsWorld& w, BodyId b, int step) {
                                   // With step + 1 the first call already moves the body, from 0
                                   // to 0.02. Every step then covers 0.02 in 0.02 seconds, which
                                   // gives the expected velocity of 1.
                                   w.SetPose(b, {glm::vec3(0.02f * static_cast<float>(step + 1), 10, 0),
                                                 glm::quat(1, 0, 0, 0)});
                               },
                               25,
                               {1, 0, 0},
                               10,
                               10},
                      // The solver takes over at the landing, or it would fall through.
                      SoloCase{"LandsOnAFloorAndStays",
                               At(glm::vec3(0, 1, 0)),
                               false,
                               true,
                               Nothing,
                               100,
                               {0, 0, 0},
                               0.22f,
                               0.26f}),
    [](const auto& info) { return std::string(info.param.name); });

// Free of contacts, a spun body loses the same share of its turn every step.
TEST(SoloBody, SpinDecaysByTheAngularDamping) {
    PhysicsWorld world;
    BodyDesc d = Floating(glm::vec3(0, 3, 0));
    BoxBody box = AddBoxBody(world, d.pose.position, 0.5f, 0, d);
    BodyDesc kd = Kinematic();
    // The ball's centre is 0.2 above the box's, so the push turns the box as well as moving it.
    // Its edge starts at x = -0.4, the box's face is at -0.25, and at 0.04 a step the fourth move
    // reaches it.
    kd.pose.position = glm::vec3(-0.6f, 3.2f, 0);
    BodyId pusher = world.CreateBody(kd);
    ColliderDesc ball = ColliderDesc::Sphere(glm::vec3(0), 0.2f);
    ball.body = pusher;
    world.CreateCollider(ball);
    // An off-centre knock, then the pusher stops.
    for (int i = 0; i < 8; ++i) {
        world.SetPose(pusher,
                      {kd.pose.position + glm::vec3(0.04f * static_cast<float>(i + 1), 0, 0), glm::quat(1, 0, 0, 0)});
        world.Step();
    }
    // Gives the box time to drift clear of the stopped pusher; a contact during the measured step
    // would change the spin by more than damping.
    for (int i = 0; i < 20; ++i) world.Step();
    const float before = glm::length(world.GetAngularVelocity(box.body));
    ASSERT_GT(before, 0.1f) << "the knock set it turning";
    world.Step();
    const float after = glm::length(world.GetAngularVelocity(box.body));
    // The expected share is 0.95 per second raised to the length of a step, so a full second of
    // steps keeps 0.95.
    EXPECT_NEAR(after / before, std::pow(0.95f, PhysicsWorld::kFixedStep), 1e-6f);
}

// A body without solids is kept out of the broadphase; whenever it gains one it must meet
// the floor again.
struct SolidsCase {
    const char* name;
    // The collider id is passed by reference so that a callback which replaces the solid also
    // updates the id used by the final checks.
    std::function<void(PhysicsWorld&, BodyId, ColliderId&, int step)> each;
    bool rests;  // on the floor at the end, or fell through it
};

class BodySolids : public ::testing::TestWithParam<SolidsCase> {};

TEST_P(BodySolids, MeetsTheFloorWhileItHasASolid) {
    PhysicsWorld world;
    Floor(world);
    BoxBody box = AddBoxBody(world, glm::vec3(0, 1, 0));
    // This trigger keeps a collider on the body even when its solid is gone, so the cases cover a
    // body with no solid rather than one with no collider. It must not hold the body up.
    ColliderDesc feeler = ColliderDesc::Sphere(glm::vec3(0), 0.1f);
    feeler.body = box.body;
    feeler.trigger = true;
    world.CreateCollider(feeler);
    for (int i = 0; i < 150; ++i) {
        GetParam().each(world, box.body, box.collider, i);
        world.Step();
    }
    const float y = world.GetPose(box.body).position.y;
    if (GetParam().rests) {
        EXPECT_NEAR(y, 0.25f, 0.03f);
    } else {
        EXPECT_LT(y, -1.0f);
    }
    // Rays meet the body exactly while it has a solid.
    const auto hit = world.RayCast(glm::vec3(0, y + 5, 0), glm::vec3(0, -1, 0), 4.9f);
    // IsAlive comes first so that the enabled state is asked only of a collider that still exists.
    EXPECT_EQ(hit.has_value(), world.IsAlive(box.collider) && world.IsColliderEnabled(box.collider));
}

// Has the same 0.5 sides as the box in Play, and the resting height of 0.25 expected after a
// replacement relies on them.
ColliderId AddSolid(PhysicsWorld& w, BodyId b) {
    ColliderDesc c = ColliderDesc::Box(glm::vec3(0), glm::vec3(0.5f));
    c.body = b;
    c.friction = 0;
    return w.CreateCollider(c);
}

// The changes finish by step 5, when the box has fallen only a few centimetres from height 1, so
// the solid is back long before the floor.
INSTANTIATE_TEST_SUITE_P(Table, BodySolids,
                         ::testing::Values(SolidsCase{"KeptFromTheStart",
                                                      [](PhysicsWorld&, BodyId, ColliderId&, int) {}, true},
                                           SolidsCase{"DisabledFallsThrough",
                                                      [](PhysicsWorld& w, BodyId, ColliderId& c, int step) {
                                                          if (step == 0) w.SetColliderEnabled(c, false);
                                                      },
                                                      false},
                                           SolidsCase{"EnabledAgainInTheAir",
                                                      [](PhysicsWorld& w, BodyId, ColliderId& c, int step) {
                                                          if (step == 0 || step == 5)
                                                              w.SetColliderEnabled(c, step == 5);
                                                      },
                                                      true},
                                           SolidsCase{"ReplacedInTheAir",
                                                      [](PhysicsWorld& w, BodyId b, ColliderId& c, int step) {
                                                          if (step == 0) w.DestroyCollider(c);
                                                          if (step == 5) c = AddSolid(w, b);
                                                      },
                                                      true},
                                           SolidsCase{"MadeKinematicAndBackWithoutASolid",
                                                      [](PhysicsWorld& w, BodyId b, ColliderId& c, int step) {
                                                          if (step == 0) w.DestroyCollider(c);
                                                          // Goes kinematic at step 1 and dynamic again at step
                                                          // 2, then is disabled and enabled, all without a
                                                          // solid. None of these changes may keep the body
                                                          // from meeting the floor once step 5 adds one.
                                                          if (step == 1 || step == 2) w.SetKinematic(b, step == 1);
                                                          if (step == 3) w.SetBodyEnabled(b, false);
                                                          if (step == 4) w.SetBodyEnabled(b, true);
                                                          if (step == 5) c = AddSolid(w, b);
                                                      },
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace herd
