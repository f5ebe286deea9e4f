#include <gtest/gtest.h>

#include "physics_scene.h"

namespace herd {
namespace {

using namespace physics_scene;

// A static trigger volume (a unit box at the origin, the pen) and a kinematic body
// carrying a solid ball of radius 0.25, which touches the pen lying on its top and is just
// clear of it beside its edge, where their bounds still overlap. A trigger pair's answer is
// kept while both sides stand still, so each change below must reach the pair at the next
// step.
struct Scene {
    PhysicsWorld world;
    ColliderId pen;
    BodyId carrier;
    ColliderId ball;
};

const glm::vec3 kOnTop(0, 0.7f, 0);
const glm::vec3 kOffTheEdge(0.7f, 0.7f, 0);

Pose At(glm::vec3 position) { return {position, glm::quat(1, 0, 0, 0)}; }

ColliderId Solid(Scene& s, ColliderDesc d) {
    d.body = s.carrier;
    return s.world.CreateCollider(d);
}

void Build(Scene& s, glm::vec3 start) {
    s.pen = StaticBox(s.world, glm::vec3(0), glm::vec3(1), 0, true);
    BodyDesc k;
    k.kinematic = true;
    k.pose = At(start);
    s.carrier = s.world.CreateBody(k);
    s.ball = Solid(s, ColliderDesc::Sphere(glm::vec3(0), 0.25f));
}

// Trigger pairs entered and not left.
int Touching(const std::vector<ContactEvent>& events) {
    return Count(events, ContactKind::TriggerEnter) - Count(events, ContactKind::TriggerExit);
}

struct KeptCase {
    const char* name;
    glm::vec3 start;  // of the carrier
    void (*change)(Scene&);
    bool touching;  // after the change
};

class TriggerKept : public ::testing::TestWithParam<KeptCase> {};

// The same change in a world that stood still for a while and in a fresh one.
TEST_P(TriggerKept, AChangeReachesThePairAsInAFreshWorld) {
    const KeptCase& c = GetParam();
    Scene still;
    Build(still, c.start);
    std::vector<ContactEvent> events = StepFor(still.world, 3);
    ASSERT_EQ(Touching(events), c.start == kOnTop ? 1 : 0);
    c.change(still);
    const std::vector<ContactEvent> after = StepFor(still.world, 3);
    events.insert(events.end(), after.begin(), after.end());

    Scene fresh;
    Build(fresh, c.start);
    c.change(fresh);
    const int freshTouching = Touching(StepFor(fresh.world, 3));

    EXPECT_EQ(Touching(events), c.touching ? 1 : 0);
    EXPECT_EQ(freshTouching, c.touching ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TriggerKept,
    ::testing::Values(
        KeptCase{"BodyMovedOffTheEdge", kOnTop, [](Scene& s) { s.world.SetPose(s.carrier, At(kOffTheEdge)); }, false},
        KeptCase{"BodyMovedOnTop", kOffTheEdge, [](Scene& s) { s.world.SetPose(s.carrier, At(kOnTop)); }, true},
        // The body stays where it was; only its solid moves on it.
        KeptCase{"SolidMovedOnItsBody", kOnTop,
                 [](Scene& s) { s.world.SetColliderPose(s.ball, At(kOffTheEdge - kOnTop)); }, false},
        KeptCase{"SolidGrown", kOffTheEdge, [](Scene& s) { s.world.SetColliderScale(s.ball, glm::vec3(1.5f)); }, true},
        KeptCase{"SolidShrunk", kOnTop, [](Scene& s) { s.world.SetColliderScale(s.ball, glm::vec3(0.7f)); }, false},
        KeptCase{"PenGrown", kOffTheEdge, [](Scene& s) { s.world.SetColliderScale(s.pen, glm::vec3(1.2f)); }, true},
        KeptCase{"PenFlattened", kOnTop, [](Scene& s) { s.world.SetColliderScale(s.pen, glm::vec3(1, 0.8f, 1)); },
                 false},
        KeptCase{"SolidDisabledAndEnabledInPlace", kOnTop,
                 [](Scene& s) {
                     s.world.SetColliderEnabled(s.ball, false);
                     s.world.SetColliderEnabled(s.ball, true);
                 },
                 true},
        KeptCase{"SolidDisabledMovedAndEnabled", kOnTop,
                 [](Scene& s) {
                     s.world.SetColliderEnabled(s.ball, false);
                     s.world.SetColliderPose(s.ball, At(kOffTheEdge - kOnTop));
                     s.world.SetColliderEnabled(s.ball, true);
                 },
                 false},
        KeptCase{"PenDisabledAndBodyMovedOnTop", kOffTheEdge,
                 [](Scene& s) {
                     s.world.SetColliderEnabled(s.pen, false);
                     s.world.SetPose(s.carrier, At(kOnTop));
                     s.world.SetColliderEnabled(s.pen, true);
                 },
                 true},
        // Each new collider takes the old one's slot.
        KeptCase{"PenReplacedByALowerOne", kOnTop,
                 [](Scene& s) {
                     s.world.DestroyCollider(s.pen);
                     s.pen = StaticBox(s.world, glm::vec3(0, -0.2f, 0), glm::vec3(1), 0, true);
                 },
                 false},
        KeptCase{"SolidReplacedByASmallerOne", kOnTop,
                 [](Scene& s) {
                     s.world.DestroyCollider(s.ball);
                     s.ball = Solid(s, ColliderDesc::Sphere(glm::vec3(0), 0.15f));
                 },
                 false},
        KeptCase{"SolidReplacedByACapsule", kOffTheEdge,
                 [](Scene& s) {
                     s.world.DestroyCollider(s.ball);
                     s.ball = Solid(s, ColliderDesc::Capsule(glm::vec3(-0.3f, 0, 0), 0.1f, 0.6f));
                 },
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace herd
