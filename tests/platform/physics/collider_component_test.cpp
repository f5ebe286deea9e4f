/*
 * Checks that collider, rigid body and hinge components, set up in code or from a template, become
 * the right shapes and bodies in the physics world, mostly by casting rays and comparing what they
 * hit and at what distance. A test places objects, writes component fields and casts; a cast right
 * after set-up needs no frame, while later moves and field writes are looked at after RunFrames.
 * The expected distances follow by hand from size, centre, scale and placement, so a case's
 * numbers must change together. Tables feed builder functions to one shared test body, and bad
 * field values are judged by the exact error line in the fixture's log.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "component_scene.h"
#include "platform/core/resources.h"

namespace herd {
namespace {

using namespace component_scene;

// An empty marker: the eye asks only whether a hit object has one, so walls and other objects
// without it are told apart from prey.
struct Animal : Component {};

// Looks as a hunter does, in its physics step: rays at 0, 0, +1, -1, +2, -2, ... degrees;
// the first whose hit carries an Animal decides.
class HunterEye : public Component {
public:
    int sightAngle = 90;
    float sightDistance = 2.0f;
    std::string seen;
    // Written only when the very first ray hits something; a miss leaves the hit of an earlier
    // step in place.
    RaycastHit straightAhead;

    void FixedUpdate() {
        // Cleared at each step, so a name never outlives the step in which the animal was in view.
        seen.clear();
        // The 0.1 lift puts the rays at the height of the animals' centres, which AnimalAt raises
        // by the same amount.
        const glm::vec3 origin = GetTransform().Position() + glm::vec3(0, 0.1f, 0);
        // Scaled by the sight distance, so the direction is not of unit length. Hit distances are
        // still world units: the wall below is met at 0.95, not at 0.475 of a ray two units long.
        const glm::vec3 forward = GetTransform().Forward() * sightDistance;
        for (int k = 0; k <= sightAngle / 2; ++k) {
            // Integer halves give the alternating order: k = 24 looks at +12 degrees and k = 25 at
            // -12. With sightAngle 90, k ends at 45, so the last rays are +22 and -22 and the
            // whole fan spans 44 degrees, about half of sightAngle.
            const float angle = static_cast<float>(k % 2 == 0 ? k / 2 : -(k / 2));
            RaycastHit hit;
            const glm::vec3 direction = glm::angleAxis(glm::radians(angle), glm::vec3(0, 1, 0)) * forward;
            if (!Physics::Raycast(GetWorld(), origin, direction, sightDistance, hit)) continue;
            if (k == 0) straightAhead = hit;
            // A hit without an Animal hides what is behind it on this ray only; the fan goes on to
            // the next angle.
            if (hit.gameObject->GetComponent<Animal>()) {
                seen = hit.gameObject->Name();
                return;
            }
        }
    }
};

class ComponentColliders : public ComponentScene {
protected:
    // Yaw turns from +z toward +x, the same sense as the eye's ray angles, so an animal at yaw -15
    // lies on the eye's -15 degree ray. At distance 1.5 that is about (-0.39, 0.1, 1.45).
    GameObject& AnimalAt(const char* name, float yaw, float distance) {
        GameObject& o = At(name, glm::vec3(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))) * distance +
                                     glm::vec3(0, 0.1f, 0));
        o.AddComponent<Animal>();
        o.AddComponent<SphereCollider>().radius = 0.1f;
        return o;
    }
};

// Each object guards one rule of the fan, and the angles are chosen so that breaking a rule
// changes the name seen. Moving or resizing one of them means working out again which ray reaches
// what first.
TEST_F(ComponentColliders, HunterFanHitsTheWallBeforeTheAnimalBehindItAndMissesADisabledCollider) {
    GameObject& hunter = At("Hunter", glm::vec3(0));
    auto& eye = hunter.AddComponent<HunterEye>();
    // Wide enough to hide the whole of the animal behind it.
    GameObject& wall = StaticBox("Wall", glm::vec3(0, 0.1f, 1), glm::vec3(0.14f, 0.4f, 0.1f));
    // Seen from the hunter, this ball of radius 0.1 at 1.5 covers about 3.8 degrees to each side.
    // The wall's front face, 0.07 half wide at 0.95, covers about 4.2, so the rays up to 4 degrees
    // stop at the wall and those at 5 pass both.
    GameObject& hidden = AnimalAt("Hidden", 0, 1.5f);
    // It would cover about 5.2 to 14.8 degrees, so the +6 ray (k = 12) would find it well before
    // the fan reaches Seen. Only the disabled collider keeps its name out of the result.
    AnimalAt("Caged", 10, 1.2f).GetComponent<SphereCollider>()->SetEnabled(false);
    // Covers about -11.2 to -18.8 degrees, so the -12 ray (k = 25) is the first to meet it.
    GameObject& seen = AnimalAt("Seen", -15, 1.5f);
    auto& seenBody = seen.AddComponent<Rigidbody>();
    seenBody.isKinematic = true;
    // A trigger volume across the line to Seen: it spans x -0.3 to -0.1 and z 0.67 to 0.87, and
    // the -12 and -15 degree rays both pass through it. The eye's casts do not ask for triggers,
    // so it must not block them.
    GameObject& field = StaticBox("Field", glm::vec3(-0.2f, 0.1f, 0.77f), glm::vec3(0.2f), true);

    RunFrames(2);
    EXPECT_EQ(eye.seen, "Seen");
    const RaycastHit& h = eye.straightAhead;
    EXPECT_EQ(h.gameObject, &wall);
    EXPECT_EQ(h.collider, wall.GetComponent<BoxCollider>());
    // The wall has a collider but no Rigidbody, so the hit names no body.
    EXPECT_EQ(h.rigidbody, nullptr);
    EXPECT_NEAR(h.distance, 0.95f, 1e-4f);
    EXPECT_NEAR(glm::length(h.point - glm::vec3(0, 0.1f, 0.95f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(h.normal - glm::vec3(0, 0, -1)), 0.0f, 1e-4f);

    // The eye's own origin, so that these casts repeat its line to Seen.
    const glm::vec3 origin(0, 0.1f, 0);
    const glm::vec3 towardSeen = seen.GetTransform().Position() - origin;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world_, origin, towardSeen, 2.0f, hit));
    EXPECT_EQ(hit.rigidbody, &seenBody);
    ASSERT_TRUE(Physics::Raycast(world_, origin, towardSeen, 2.0f, hit, true));
    EXPECT_EQ(hit.gameObject, &field) << "trigger volumes when asked";
    // The ball's near surface is 1.5 - 0.1 = 1.4 away, just beyond the limit of 1.3.
    EXPECT_FALSE(Physics::Raycast(world_, origin, towardSeen, 1.3f, hit)) << "short of it";

    // Moved by its transform in front of the wall: seen from the next physics step on.
    hidden.GetTransform().SetPosition(glm::vec3(0, 0.1f, 0.5f));
    RunFrames(2);
    EXPECT_EQ(eye.seen, "Hidden");
    // Destroyed since the last sync: looked past at once.
    ASSERT_TRUE(Physics::Raycast(world_, origin, glm::vec3(0, 0, 1), 2.0f, hit));
    EXPECT_EQ(hit.gameObject, &hidden);
    // No frame runs between this and the next cast, so the cast itself has to skip the destroyed
    // object and go on to the wall behind it.
    world_.Destroy(hidden);
    ASSERT_TRUE(Physics::Raycast(world_, origin, glm::vec3(0, 0, 1), 2.0f, hit));
    EXPECT_EQ(hit.gameObject, &wall);
}

// The cast must answer false in a world that has no physics yet, leave the hit empty and not
// create the physics as a side effect.
TEST_F(ComponentColliders, RaycastWithoutPhysicsMissesQuietly) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(world_, glm::vec3(0), glm::vec3(0, 0, 1), 10.0f, hit));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(ScenePhysics::Find(world_), nullptr) << "a cast makes no physics";
}

// Both worlds have something on the same line. The wall's face is at 0.5 and the ball's surface at
// 0.6, so a cast that mixed the worlds would name the wall both times, and one that took the
// newest world would name the ball both times.
TEST_F(ComponentColliders, RaycastLooksIntoTheWorldItIsGivenNotTheNewestOne) {
    GameObject& wall = StaticBox("Wall", glm::vec3(0, 0, 1), glm::vec3(1));
    World newer;
    GameObject& near = newer.CreateGameObject("Near");
    near.GetTransform().SetPosition(glm::vec3(0, 0, 0.7f));
    near.AddComponent<SphereCollider>().radius = 0.1f;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world_, glm::vec3(0), glm::vec3(0, 0, 1), 5.0f, hit));
    EXPECT_EQ(hit.gameObject, &wall);
    ASSERT_TRUE(Physics::Raycast(newer, glm::vec3(0), glm::vec3(0, 0, 1), 5.0f, hit));
    EXPECT_EQ(hit.gameObject, &near);
}

// Declared ahead because ShapeCase names the fixture in its builder's signature, while the
// fixture's base needs ShapeCase as its parameter type.
class ComponentShape;

struct ShapeCase {
    const char* name;
    std::function<void(ComponentShape&, GameObject&)> build;  // given an object at (0, 0, 5)
    glm::vec3 origin;
    glm::vec3 direction;
    float distance;
};

// The builders are lambdas outside the class, so the helpers they call have to be public here.
class ComponentShape : public ComponentScene, public ::testing::WithParamInterface<ShapeCase> {
public:
    BoxCollider& Box(GameObject& o, glm::vec3 size) { return AddBox(o, size); }
    GameObject& Child(GameObject& parent, glm::vec3 local) {
        GameObject& child = Make("Child", &parent);
        child.GetTransform().SetLocalPosition(local);
        return child;
    }
};

// The cast follows the build directly, with no frame between, so it also needs colliders just
// added to be found at once.
TEST_P(ComponentShape, RayMeetsTheScaledPlacedSurface) {
    const ShapeCase& c = GetParam();
    GameObject& o = At("Thing", glm::vec3(0, 0, 5));
    c.build(*this, o);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world_, c.origin, c.direction, 20.0f, hit));
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, ComponentShape,
                         ::testing::Values(ShapeCase{"BoxUnderAScaledParent",
                                                     [](ComponentShape& s, GameObject& o) {
                                                         // The parent's scale doubles the child's unit box,
                                                         // so its front face stands at 5 - 1 = 4.
                                                         o.GetTransform().SetLocalScale(glm::vec3(2));
                                                         s.Box(s.Child(o, glm::vec3(0)), glm::vec3(1));
                                                     },
                                                     {0, 0, 0},
                                                     {0, 0, 1},
                                                     4.0f},
                                           ShapeCase{"BoxCentreTurnsWithTheObject",
                                                     [](ComponentShape& s, GameObject& o) {
                                                         o.GetTransform().SetEulerAngles(
                                                             glm::vec3(0, 90, 0));  // local z is world +x
                                                         // After the turn the centre lies at world x = 1 and
                                                         // the size of 4 runs along world z, which puts the
                                                         // face at 5 - 2 = 3. A centre that did not turn
                                                         // would leave the box around x = 0, and the ray at x
                                                         // = 1 would miss it.
                                                         s.Box(o, glm::vec3(4, 1, 0.5f)).center = glm::vec3(0, 0, 1);
                                                     },
                                                     {1, 0, 0},
                                                     {0, 0, 1},
                                                     3.0f},
                                           ShapeCase{"SphereTakesTheLargestScaleAxis",
                                                     [](ComponentShape&, GameObject& o) {
                                                         o.GetTransform().SetLocalScale(glm::vec3(1, 3, 1));
                                                         // A sphere cannot be stretched, so the factor 3 of
                                                         // the y axis applies in every direction: the radius
                                                         // is 1.5, and the ray along z meets it at 5 - 1.5 =
                                                         // 3.5.
                                                         o.AddComponent<SphereCollider>().radius = 0.5f;
                                                     },
                                                     {0, 0, 0},
                                                     {0, 0, 1},
                                                     3.5f},
                                           ShapeCase{"CapsuleAlongX",
                                                     [](ComponentShape&, GameObject& o) {
                                                         auto& c = o.AddComponent<CapsuleCollider>();
                                                         c.radius = 0.25f;
                                                         // The height counts the rounded ends: lying along x
                                                         // the capsule reaches from -1 to 1, so a ray from x
                                                         // = -5 meets it after 4. Ends added on top would be
                                                         // met at 3.75.
                                                         c.height = 2.0f;
                                                         c.direction = CapsuleDirection::X;
                                                     },
                                                     {-5, 0, 5},
                                                     {1, 0, 0},
                                                     4.0f},
                                           ShapeCase{"CapsuleAlongZScaledAlongZ",
                                                     [](ComponentShape&, GameObject& o) {
                                                         // The scale along the capsule's axis stretches its
                                                         // height from 2 to 4, so its near end stands at 5 -
                                                         // 2 = 3.
                                                         o.GetTransform().SetLocalScale(glm::vec3(1, 1, 2));
                                                         auto& c = o.AddComponent<CapsuleCollider>();
                                                         c.radius = 0.25f;
                                                         c.height = 2.0f;
                                                         c.direction = CapsuleDirection::Z;
                                                     },
                                                     {0, 0, 0},
                                                     {0, 0, 1},
                                                     3.0f},
                                           ShapeCase{"ChildColliderOfABody",
                                                     [](ComponentShape& s, GameObject& o) {
                                                         o.AddComponent<Rigidbody>().useGravity = false;
                                                         // The collider sits on a child of the body's object
                                                         // and keeps its offset: centre at z = 4, face at
                                                         // 3.5.
                                                         s.Box(s.Child(o, glm::vec3(0, 0, -1)), glm::vec3(1));
                                                     },
                                                     {0, 0, 0},
                                                     {0, 0, 1},
                                                     3.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A shape field written once the collider stands in the physics world.
struct WrittenFieldCase {
    const char* name;
    // Adds a collider that meets a ray along +z from the origin at 4.5; returns the write.
    std::function<std::function<void()>(GameObject&)> addAndWrite;
    float distance;  // where the ray meets it after the write
};

class ComponentWrittenField : public ComponentScene, public ::testing::WithParamInterface<WrittenFieldCase> {};

// The first cast puts the shape into the physics world with its old field value; only then is the
// field written. One frame has to be enough to replace that shape, with no call that announces the
// change.
TEST_P(ComponentWrittenField, TakesEffectAtTheNextFramesRay) {
    GameObject& o = At("Thing", glm::vec3(0, 0, 5));
    const std::function<void()> write = GetParam().addAndWrite(o);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world_, glm::vec3(0), glm::vec3(0, 0, 1), 20.0f, hit));
    ASSERT_NEAR(hit.distance, 4.5f, 1e-3f);
    write();
    RunFrames(1);
    ASSERT_TRUE(Physics::Raycast(world_, glm::vec3(0), glm::vec3(0, 0, 1), 20.0f, hit));
    EXPECT_NEAR(hit.distance, GetParam().distance, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, ComponentWrittenField,
                         ::testing::Values(WrittenFieldCase{"BoxSize",
                                                            [](GameObject& o) -> std::function<void()> {
                                                                auto& c = o.AddComponent<BoxCollider>();
                                                                // The component belongs to the object, not to this
                                                                // function, so the reference in the returned write
                                                                // still holds when the test runs it. A depth of 3
                                                                // then moves the face from 4.5 to 5 - 1.5 = 3.5.
                                                                return [&c] { c.size = glm::vec3(1, 1, 3); };
                                                            },
                                                            3.5f},
                                           WrittenFieldCase{"SphereRadius",
                                                            [](GameObject& o) -> std::function<void()> {
                                                                auto& c = o.AddComponent<SphereCollider>();
                                                                return [&c] { c.radius = 2.0f; };
                                                            },
                                                            3.0f},
                                           WrittenFieldCase{"CapsuleDirection",
                                                            [](GameObject& o) -> std::function<void()> {
                                                                auto& c = o.AddComponent<CapsuleCollider>();
                                                                // Set before the first cast without changing its
                                                                // result: the ray meets the upright capsule on its
                                                                // side, at its radius. Once the capsule lies along z
                                                                // the height counts, and its end is met at 5 - 1.5 =
                                                                // 3.5.
                                                                c.height = 3.0f;
                                                                return [&c] { c.direction = CapsuleDirection::Z; };
                                                            },
                                                            3.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComponentColliders, ColliderAddedBeforeItsBodyJoinsTheBodyOnceItAppears) {
    Floor();
    GameObject& crate = At("Crate", glm::vec3(0, 2, 0));
    BoxCollider& box = AddBox(crate, glm::vec3(0.5f));
    RunFrames(10);
    EXPECT_EQ(box.AttachedRigidbody(), nullptr);
    // Compared exactly: without a body nothing may move the crate, not even by a rounding step.
    EXPECT_EQ(crate.GetTransform().Position().y, 2.0f);
    auto& body = crate.AddComponent<Rigidbody>();
    RunFrames(120);
    EXPECT_EQ(box.AttachedRigidbody(), &body);
    // Half of the box's 0.5 above the floor, so the crate rests on the collider that was there
    // before the body.
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.25f, 0.02f) << "fell and landed on its collider";
}

TEST_F(ComponentColliders, DestroyingTheBodyLeavesItsCollidersStaticWhereTheyStand) {
    GameObject& crate = At("Crate", glm::vec3(0, 0, 5));
    BoxCollider& box = AddBox(crate, glm::vec3(1));
    auto& body = crate.AddComponent<Rigidbody>();
    body.useGravity = false;
    // Given before any frame has run, so the velocity has to last until the body first moves. At 1
    // unit per second, 60 frames take the crate to about x = 1.
    body.SetVelocity(glm::vec3(1, 0, 0));
    RunFrames(60);
    world_.Destroy(body);
    // Had the crate kept its motion, these frames would carry it on to about x = 2.
    RunFrames(60);
    EXPECT_EQ(box.AttachedRigidbody(), nullptr);
    const float x = crate.GetTransform().Position().x;
    EXPECT_NEAR(x, 1.0f, 0.05f);
    RaycastHit hit;
    // Cast from the crate's own x, so a hit shows that the collider stayed where the object
    // stopped and not where it started.
    ASSERT_TRUE(Physics::Raycast(world_, glm::vec3(x, 0, 0), glm::vec3(0, 0, 1), 10.0f, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

// Values in the template are chosen to be told apart after loading, and the casts at the end show
// that the loaded components also work in the physics world.
TEST_F(ComponentColliders, FieldsComeFromATemplate) {
    const char* text = R"({"root": {"id": "door", "name": "Door", "position": [0, 0.5, 0],
      "components": [
        {"type": "BoxCollider", "fields": {"size": [1, 1, 0.1], "center": [0.5, 0, 0], "isTrigger": false,
                                           "dynamicFriction": 0.2, "bounciness": 0.1}},
        {"type": "Rigidbody", "fields": {"mass": 2, "drag": 1.5, "useGravity": false, "isKinematic": false,
                                         "constraints": {"freezePositionY": true, "freezeRotationX": true,
                                                         "freezeRotationY": false, "freezeRotationZ": true}}},
        {"type": "HingeJoint", "fields": {"anchor": [0, 0, 0], "axis": [0, 1, 0], "limits": {"min": -80, "max": 70},
                                          "spring": 3, "damper": 1}}],
      "children": [{"id": "knob", "position": [0.9, 0, -0.1], "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.05, "isTrigger": true}},
        {"type": "CapsuleCollider", "enabled": false,
         "fields": {"radius": 0.1, "height": 0.5, "direction": "Z"}}]}]}})";
    Resources resources;
    LoadResult loaded = resources.LoadText(text, "door.json", "Props/Door");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    GameObject& door = loaded->Instantiate(world_);

    auto* box = door.GetComponent<BoxCollider>();
    auto* body = door.GetComponent<Rigidbody>();
    auto* hinge = door.GetComponent<HingeJoint>();
    // Stops the test here if a component is missing, since the checks below read through these
    // pointers.
    ASSERT_TRUE(box && body && hinge);
    EXPECT_EQ(box->size, glm::vec3(1, 1, 0.1f));
    EXPECT_EQ(box->center, glm::vec3(0.5f, 0, 0));
    EXPECT_FLOAT_EQ(box->dynamicFriction, 0.2f);
    EXPECT_FLOAT_EQ(box->bounciness, 0.1f);
    EXPECT_EQ(body->mass, 2.0f);
    EXPECT_EQ(body->drag, 1.5f);
    EXPECT_FALSE(body->useGravity);
    // The parentheses keep the commas inside the braces from splitting the macro's argument.
    EXPECT_TRUE(body->constraints == (RigidbodyConstraints{true, true, false, true}));
    EXPECT_EQ(hinge->limits, (JointLimits{-80, 70}));
    EXPECT_EQ(hinge->spring, 3.0f);
    EXPECT_EQ(hinge->damper, 1.0f);
    GameObject& knob = door.Child(0);
    auto* sphere = knob.GetComponent<SphereCollider>();
    auto* capsule = knob.GetComponent<CapsuleCollider>();
    ASSERT_TRUE(sphere && capsule);
    EXPECT_TRUE(sphere->isTrigger);
    EXPECT_EQ(sphere->radius, 0.05f);
    EXPECT_EQ(capsule->direction, CapsuleDirection::Z);
    EXPECT_FALSE(capsule->Enabled());

    RunFrames(1);
    EXPECT_EQ(sphere->AttachedRigidbody(), body) << "the child belongs to the door's body";
    RaycastHit hit;
    // Triggers are asked for because the knob's sphere is one. The sphere is met at 0.85, before
    // the door's face at 0.95; the capsule, 0.5 long along z at the same place, would be met
    // first, at 0.65, if it were enabled.
    ASSERT_TRUE(Physics::Raycast(world_, glm::vec3(0.9f, 0.5f, -1), glm::vec3(0, 0, 1), 2.0f, hit, true));
    EXPECT_EQ(hit.collider, sphere) << "the disabled capsule is not there";
    ASSERT_TRUE(Physics::Raycast(world_, glm::vec3(0.5f, 0.5f, -1), glm::vec3(0, 0, 1), 2.0f, hit));
    EXPECT_EQ(hit.collider, box);
    // The door is 0.1 thick, so its face is at z = -0.05, which is 0.95 from the ray's start at
    // -1.
    EXPECT_NEAR(hit.distance, 0.95f, 1e-3f) << "centred half a unit along x";
}

struct BadCase {
    const char* name;
    std::function<void(GameObject&)> build;
    // The whole error text, compared exactly; it names the value refused and the one used instead.
    const char* line;
};

class ComponentBadInput : public ComponentScene, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ComponentBadInput, IsNamedOnceAndFallsBack) {
    GameObject& crate = At("Crate", glm::vec3(0, 0, 5));
    GetParam().build(crate);
    for (int i = 0; i < 30; ++i) {
        // A new scale in each frame, from 1.00 to 1.29, keeps the shape changing while the bad
        // value stays, so an error logged at each rebuild would be counted more than once.
        crate.GetTransform().SetLocalScale(glm::vec3(1.0f + 0.01f * i));
        RunFrames(1);
    }
    const auto errors = log_.Texts(LogLevel::Error);
    // Counts only lines equal to the expected one; the full list is printed when the count is
    // wrong.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), GetParam().line), 1) << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComponentBadInput,
    ::testing::Values(
        BadCase{"BoxSize", [](GameObject& o) { o.AddComponent<BoxCollider>().size = glm::vec3(-1, 1, 1); },
                "BoxCollider on Crate: size (-1, 1, 1) must be finite and not negative; using (1, 1, 1)"},
        BadCase{"SphereRadius", [](GameObject& o) { o.AddComponent<SphereCollider>().radius = -0.5f; },
                "SphereCollider on Crate: radius -0.5 must be finite and not negative; using 0.5"},
        BadCase{"CapsuleHeight", [](GameObject& o) { o.AddComponent<CapsuleCollider>().height = -2.0f; },
                "CapsuleCollider on Crate: height -2 must be finite and not negative; using 2"},
        BadCase{"Friction", [](GameObject& o) { o.AddComponent<BoxCollider>().dynamicFriction = -1.0f; },
                "BoxCollider on Crate: dynamicFriction -1 must be finite and not negative; using 0"},
        BadCase{"Mass",
                [](GameObject& o) {
                    o.AddComponent<BoxCollider>();
                    o.AddComponent<Rigidbody>().mass = 0.0f;
                },
                "Rigidbody on Crate: mass 0 must be a positive number; using 1"},
        BadCase{"Drag", [](GameObject& o) { o.AddComponent<Rigidbody>().drag = -1.0f; },
                "Rigidbody on Crate: drag -1 must be finite and not negative; using 0"},
        BadCase{"HingeWithoutBody", [](GameObject& o) { o.AddComponent<HingeJoint>(); },
                "HingeJoint on Crate: needs a Rigidbody on its own object; the door does not turn"},
        BadCase{"HingeLimits",
                [](GameObject& o) {
                    // A hinge needs a Rigidbody on its own object, as the case above shows, so the
                    // body is added first and only the limits are wrong here.
                    o.AddComponent<Rigidbody>();
                    // Minimum above maximum. The error comes from PhysicsWorld::CreateHinge, so
                    // unlike the other lines it names no component or object.
                    o.AddComponent<HingeJoint>().limits = {50, -50};
                },
                "PhysicsWorld::CreateHinge: angle limits 50..-50 must be ordered within -180..180; using -90..90"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace herd
