#include <array>
#include <functional>
#include <tuple>
#include <utility>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "physics_scene.h"

namespace herd {
namespace {

using namespace physics_scene;

// The hunter's sight: 0, 0, +1, -1, +2, -2 ... degrees about y.
float FanAngle(int k) { return k % 2 == 0 ? static_cast<float>(k / 2) : -static_cast<float>(k / 2); }

TEST(RayCast, FanHitsTheWallBeforeTheSphereBehindItAndMissesADisabledCollider) {
    PhysicsWorld world;
    // The hunter's own body: the rays start inside it and must not see it.
    BodyDesc hd;
    hd.kinematic = true;
    BodyId hunter = world.CreateBody(hd);
    ColliderDesc own = ColliderDesc::Capsule(glm::vec3(0, 0.2f, 0), 0.2f, 0.6f);
    own.body = hunter;
    world.CreateCollider(own);
    // A narrow wall straight ahead (about +-5 degrees) and a sphere behind it (about +-9.6).
    ColliderId wall = StaticBox(world, glm::vec3(0, 0.1f, 3.05f), glm::vec3(0.52f, 1, 0.1f), 1);
    ColliderDesc sd = ColliderDesc::Sphere(glm::vec3(0), 1);
    sd.pose.position = glm::vec3(0, 0.1f, 6);
    sd.user = 2;
    ColliderId sphere = world.CreateCollider(sd);
    // A disabled post at +15 degrees and a trigger at -15 degrees.
    glm::vec3 post = Yaw(15) * glm::vec3(0, 0, 2) + glm::vec3(0, 0.1f, 0);
    ColliderId disabled = StaticBox(world, post, glm::vec3(0.2f));
    world.SetColliderEnabled(disabled, false);
    glm::vec3 field = Yaw(-15) * glm::vec3(0, 0, 2) + glm::vec3(0, 0.1f, 0);
    ColliderId trigger = StaticBox(world, field, glm::vec3(0.2f), 3, true);

    const glm::vec3 origin(0, 0.1f, 0);
    int wallHits = 0;
    int sphereHits = 0;
    for (int k = 0; k <= 45; ++k) {
        const float angle = FanAngle(k);
        const glm::vec3 direction = Yaw(angle) * glm::vec3(0, 0, 1);
        std::optional<RayHit> hit = world.RayCast(origin, direction, 10);
        SCOPED_TRACE(angle);
        if (std::abs(angle) <= 4) {
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider, wall);
            EXPECT_EQ(hit->user, 1u);
            ++wallHits;
        } else if (std::abs(angle) >= 6 && std::abs(angle) <= 9) {
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider, sphere);
            ++sphereHits;
        } else if (std::abs(angle) >= 11) {
            EXPECT_FALSE(hit) << "nothing else but the disabled post and the trigger out there";
        }
    }
    EXPECT_EQ(wallHits, 10);  // 0 twice, then +-1 .. +-4
    EXPECT_EQ(sphereHits, 8);

    std::optional<RayHit> ahead = world.RayCast(origin, glm::vec3(0, 0, 1), 10);
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->distance, 3.0f, 1e-5f);
    EXPECT_NEAR(ahead->point.z, 3.0f, 1e-5f);
    EXPECT_NEAR(ahead->normal.z, -1.0f, 1e-5f);
    EXPECT_FALSE(world.RayCast(origin, glm::vec3(0, 0, 1), 2.9f)) << "beyond the ray's length";

    const glm::vec3 towardField = Yaw(-15) * glm::vec3(0, 0, 1);
    EXPECT_FALSE(world.RayCast(origin, towardField, 10));
    std::optional<RayHit> seen = world.RayCast(origin, towardField, 10, QueryTriggers::Include);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->collider, trigger);
    EXPECT_FALSE(world.RayCast(origin, Yaw(15) * glm::vec3(0, 0, 1), 10, QueryTriggers::Include));

    world.SetColliderEnabled(disabled, true);
    std::optional<RayHit> post15 = world.RayCast(origin, Yaw(15) * glm::vec3(0, 0, 1), 10);
    ASSERT_TRUE(post15);
    EXPECT_EQ(post15->collider, disabled);
}

TEST(RayCast, ATriggerTestPicksTheTriggerVolumesMetAndTheRayLooksThroughTheRest) {
    PhysicsWorld world;
    // Along +z: a refused trigger, an accepted one, a wall, another accepted trigger.
    StaticBox(world, glm::vec3(0, 0, 2), glm::vec3(1), 10, true);
    const ColliderId accepted = StaticBox(world, glm::vec3(0, 0, 4), glm::vec3(1), 11, true);
    StaticBox(world, glm::vec3(0, 0, 6), glm::vec3(1), 1);
    StaticBox(world, glm::vec3(0, 0, 8), glm::vec3(1), 12, true);
    std::vector<uint64_t> asked;
    auto meets = [&asked](ColliderId, uint64_t user) {
        asked.push_back(user);
        return user != 10;
    };
    const glm::vec3 origin(0);
    const glm::vec3 ahead(0, 0, 1);

    std::optional<RayHit> hit = world.RayCast(origin, ahead, 20, TriggerQuery(meets));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, accepted);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-5f);
    for (uint64_t user : asked) EXPECT_NE(user, 1u) << "solid colliders are never asked about";

    std::array<RayHit, 4> hits;
    const size_t count = world.RayCastAll(origin, ahead, 20, hits, TriggerQuery(meets));
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(hits[0].user, 11u);
    EXPECT_EQ(hits[1].user, 1u);
    EXPECT_EQ(hits[2].user, 12u);

    // Without a test: no trigger volume, or every one.
    EXPECT_EQ(world.RayCast(origin, ahead, 20)->user, 1u);
    EXPECT_EQ(world.RayCast(origin, ahead, 20, QueryTriggers::Include)->user, 10u);
}

TEST(RayCast, AllHitsComeNearestFirstAndFitTheBuffer) {
    PhysicsWorld world;
    ColliderId far = StaticBox(world, glm::vec3(0, 0, 6), glm::vec3(1));
    ColliderId near = StaticBox(world, glm::vec3(0, 0, 2), glm::vec3(1));
    ColliderId middle = StaticBox(world, glm::vec3(0, 0, 4), glm::vec3(1));
    std::array<RayHit, 4> hits;
    ASSERT_EQ(world.RayCastAll(glm::vec3(0), glm::vec3(0, 0, 1), 10, hits), 3u);
    EXPECT_EQ(hits[0].collider, near);
    EXPECT_EQ(hits[1].collider, middle);
    EXPECT_EQ(hits[2].collider, far);
    std::array<RayHit, 2> two;
    ASSERT_EQ(world.RayCastAll(glm::vec3(0), glm::vec3(0, 0, 1), 10, two), 2u);
    EXPECT_EQ(two[0].collider, near);
    EXPECT_EQ(two[1].collider, middle);
}

struct ShapeCase {
    const char* name;
    ColliderDesc desc;
    bool onBody;  // the collider's pose is then relative to a body at (0, 0, 5) yawed 90
    glm::vec3 origin;
    glm::vec3 direction;
    bool hits;
    float distance;
    glm::vec3 normal;
};

ColliderDesc Posed(ColliderDesc d, glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0),
                   glm::vec3 scale = glm::vec3(1)) {
    d.pose = {position, rotation};
    d.scale = scale;
    return d;
}

class RayShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RayShape, MeetsTheSurfaceExactly) {
    const ShapeCase& c = GetParam();
    PhysicsWorld world;
    ColliderDesc d = c.desc;
    if (c.onBody) {
        BodyDesc b;
        b.useGravity = false;
        b.pose = {glm::vec3(0, 0, 5), Yaw(90)};
        d.body = world.CreateBody(b);
    }
    ColliderId id = world.CreateCollider(d);
    std::optional<RayHit> hit = world.RayCast(c.origin, c.direction, 20);
    ASSERT_EQ(hit.has_value(), c.hits);
    if (!hit) return;
    EXPECT_EQ(hit->collider, id);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-4f);
    EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-4f);
}

const glm::vec3 kForward(0, 0, 1);

const glm::quat kNoTurn(1, 0, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Table, RayShape,
    ::testing::Values(
        ShapeCase{
            "BoxFace", Posed(ColliderDesc::Box({}, {2, 2, 2}), {0, 0, 5}), false, {}, kForward, true, 4, {0, 0, -1}},
        ShapeCase{"BoxFromInsideMisses",
                  Posed(ColliderDesc::Box({}, {2, 2, 2}), {0, 0, 0.5f}),
                  false,
                  {},
                  kForward,
                  false,
                  0,
                  {}},
        ShapeCase{"BoxScaledAndCentred",
                  Posed(ColliderDesc::Box({0, 0, 1}, {1, 1, 1}), {0, 0, 5}, kNoTurn, {1, 1, 2}),
                  false,
                  {},
                  kForward,
                  true,
                  6,
                  {0, 0, -1}},
        // Yawed 30 degrees: the ray meets the face that looks along -z turned by 30.
        ShapeCase{"BoxRotated",
                  Posed(ColliderDesc::Box({}, {2, 2, 2}), {0, 0, 5}, Yaw(30)),
                  false,
                  {},
                  kForward,
                  true,
                  5 - 2 / std::sqrt(3.0f),
                  {-0.5f, 0, -0.8660254f}},
        ShapeCase{"SphereScaledByLargestAxis",
                  Posed(ColliderDesc::Sphere({}, 0.5f), {0, 0, 5}, kNoTurn, {1, 3, 2}),
                  false,
                  {},
                  kForward,
                  true,
                  3.5f,
                  {0, 0, -1}},
        ShapeCase{
            "SphereGrazedMisses", Posed(ColliderDesc::Sphere({}, 1), {1.01f, 0, 5}), false, {}, kForward, false, 0, {}},
        ShapeCase{"CapsuleSide",
                  Posed(ColliderDesc::Capsule({}, 0.5f, 3), {0, 0, 5}),
                  false,
                  {0, 1, 0},
                  kForward,
                  true,
                  4.5f,
                  {0, 0, -1}},
        ShapeCase{"CapsuleCapFromAbove",
                  Posed(ColliderDesc::Capsule({}, 0.5f, 3), {0, 0, 5}),
                  false,
                  {0, 5, 5},
                  {0, -1, 0},
                  true,
                  3.5f,
                  {0, 1, 0}},
        ShapeCase{"CapsuleFromInsideMisses",
                  Posed(ColliderDesc::Capsule({}, 0.5f, 3), {0, 0, 0}),
                  false,
                  {0, 1.2f, 0},
                  kForward,
                  false,
                  0,
                  {}},
        // Relative to the body: 1 along the body's forward, which is world +x.
        ShapeCase{"OnABody",
                  Posed(ColliderDesc::Box({}, {1, 1, 1}), {0, 0, 1}),
                  true,
                  {5, 0, 5},
                  {-1, 0, 0},
                  true,
                  3.5f,
                  {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two shapes met at the same distance: the lower collider id comes first, whichever the
// search meets first, also once the buffer is full and farther shapes are passed over.
TEST(RayCast, EqualDistancesGoByColliderId) {
    for (bool shortFirst : {true, false}) {
        PhysicsWorld world;
        StaticBox(world, glm::vec3(0, 0, 8), glm::vec3(1));  // farther, never kept
        // Both begin 2 ahead; one is short, the other long, created in either order.
        ColliderId a = StaticBox(world, glm::vec3(0, 0, shortFirst ? 3 : 4), glm::vec3(2, 2, shortFirst ? 2 : 4));
        ColliderId b = StaticBox(world, glm::vec3(0, 0, shortFirst ? 4 : 3), glm::vec3(2, 2, shortFirst ? 4 : 2));
        const ColliderId lower = a < b ? a : b;
        const ColliderId higher = a < b ? b : a;
        SCOPED_TRACE(shortFirst ? "the short box first" : "the long box first");
        const std::optional<RayHit> hit = world.RayCast(glm::vec3(0), kForward, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, lower);
        EXPECT_FLOAT_EQ(hit->distance, 2);
        std::array<RayHit, 2> two;
        ASSERT_EQ(world.RayCastAll(glm::vec3(0), kForward, 10, two), 2u);
        EXPECT_EQ(two[0].collider, lower);
        EXPECT_EQ(two[1].collider, higher);
    }
}

// The rays of a fan reuse what the first ray from their origin gathered; each must still
// see what it would see alone. Shapes stand all around, across the +x axis, beside and
// above the origin, one reaching over it; rays go level, rising and falling.
TEST(RayCast, RaysOfAFanSeeWhatEachSeesAlone) {
    PhysicsWorld world;
    for (int i = 0; i < 24; ++i) {
        const float distance = 1.5f + 0.35f * static_cast<float>(i % 5);
        const glm::vec3 at = Yaw(15.0f * static_cast<float>(i) + 3.0f) * glm::vec3(0, 0, distance);
        if (i % 3 == 0) {
            world.CreateCollider(Posed(ColliderDesc::Sphere({}, 0.25f), at + glm::vec3(0, 0.1f, 0)));
        } else {
            StaticBox(world, at + glm::vec3(0, 0.1f * static_cast<float>(i % 4), 0),
                      glm::vec3(0.3f + 0.1f * static_cast<float>(i % 3), 0.4f, 0.2f));
        }
    }
    StaticBox(world, glm::vec3(2.0f, 0.1f, 0.0f), glm::vec3(0.2f, 0.5f, 0.6f));   // across +x
    StaticBox(world, glm::vec3(0.0f, 1.5f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));   // over the origin
    StaticBox(world, glm::vec3(0.0f, -0.2f, 0.0f), glm::vec3(9.0f, 0.2f, 9.0f));  // the floor
    const glm::vec3 origin(0.05f, 0.1f, -0.02f);
    const float rises[] = {0.0f, 0.15f, -0.05f, 0.7f};
    for (float rise : rises) {
        for (int step = 0; step < 720; ++step) {
            const glm::vec3 direction = Yaw(0.5f * static_cast<float>(step)) * glm::vec3(0, rise, 1);
            // Alternating with another origin makes each ray the first from its origin.
            world.RayCast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), 1);
            const std::optional<RayHit> alone = world.RayCast(origin, direction, 4);
            world.RayCast(origin, glm::vec3(0, 0, 1), 4);
            const std::optional<RayHit> inFan = world.RayCast(origin, direction, 4);
            SCOPED_TRACE(testing::Message() << "rise " << rise << ", " << 0.5f * step << " degrees");
            ASSERT_EQ(alone.has_value(), inFan.has_value());
            if (!alone) continue;
            EXPECT_EQ(alone->collider, inFan->collider);
            EXPECT_EQ(alone->distance, inFan->distance);
        }
    }
    // Straight down and straight up from the fan's origin.
    EXPECT_TRUE(world.RayCast(origin, glm::vec3(0, -1, 0), 4));
    EXPECT_TRUE(world.RayCast(origin, glm::vec3(0, 1, 0), 4));
}

// Shapes all around the origin, beside, above and across it, triggers among them.
void SurroundingShapes(PhysicsWorld& world) {
    for (int i = 0; i < 36; ++i) {
        const float distance = 0.6f + 0.3f * static_cast<float>(i % 5);
        const glm::vec3 at = Yaw(10.0f * static_cast<float>(i) + 3.0f) * glm::vec3(0, 0, distance);
        if (i % 3 == 0) {
            ColliderDesc ball = Posed(ColliderDesc::Sphere({}, 0.15f), at + glm::vec3(0, 0.1f, 0));
            ball.trigger = i % 2 == 0;
            world.CreateCollider(ball);
        } else {
            StaticBox(world, at + glm::vec3(0, 0.1f * static_cast<float>(i % 4), 0),
                      glm::vec3(0.1f + 0.05f * static_cast<float>(i % 3), 0.4f, 0.1f), 0, i % 4 == 1);
        }
    }
    StaticBox(world, glm::vec3(0.0f, 1.5f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));   // over the origin
    StaticBox(world, glm::vec3(0.0f, -0.2f, 0.0f), glm::vec3(9.0f, 0.2f, 9.0f));  // the floor
}

// A fan cast as one meets with each ray what that ray meets alone, however wide the
// angle it sweeps, whichever way it rises, and with rays unfit to cast among the others.
TEST(RayCast, AFanCastAsOneMeetsWithEachRayWhatItMeetsAlone) {
    struct Case {
        const char* name;
        float heading;  // degrees about y of the first ray
        float step;     // degrees between rays, alternating sides as a hunter's sight does
        int rays;
        float rise;
        bool zeroAmong;  // a ray of no direction in the middle
    };
    const Case cases[] = {
        {"a hunter's sight", 0, 1, 46, 0, false},
        {"a hunter's sight turned", 137, 1, 46, 0, false},
        {"a narrow fan", 200, 0.1f, 20, 0, false},
        {"nearly a half turn", 30, 4, 44, 0, false},
        {"more than a half turn", 300, 7, 40, 0, false},
        {"all the way round", 10, 9, 41, 0, false},
        {"rising", 45, 2, 30, 0.3f, false},
        {"falling onto the floor", 90, 2, 30, -0.2f, false},
        {"one ray of no direction among them", 250, 1, 46, 0, true},
    };
    PhysicsWorld world;
    SurroundingShapes(world);
    const glm::vec3 origin(0.05f, 0.1f, -0.02f);
    for (const QueryTriggers which : {QueryTriggers::Ignore, QueryTriggers::Include}) {
        for (const Case& c : cases) {
            std::vector<glm::vec3> fan;
            for (int k = 0; k < c.rays; ++k) {
                const float turn = c.step * static_cast<float>((k + 1) / 2) * (k % 2 == 0 ? 1.0f : -1.0f);
                fan.push_back(Yaw(c.heading + turn) * glm::vec3(0, c.rise, 1));
            }
            if (c.zeroAmong) fan[fan.size() / 2] = glm::vec3(0);
            std::vector<std::optional<RayHit>> inFan(fan.size());
            EXPECT_FALSE(world.RayFan(
                origin, fan, 2.0f,
                [&](size_t k, const RayHit& hit) {
                    EXPECT_FALSE(inFan[k]) << c.name << ": ray " << k << " heard twice";
                    inFan[k] = hit;
                    return false;
                },
                which));
            int hits = 0;
            for (size_t k = 0; k < fan.size(); ++k) {
                const std::optional<RayHit> alone = world.RayCast(origin, fan[k], 2.0f, which);
                SCOPED_TRACE(testing::Message() << c.name << ", ray " << k);
                ASSERT_EQ(alone.has_value(), inFan[k].has_value());
                if (!alone) continue;
                ++hits;
                EXPECT_EQ(alone->collider, inFan[k]->collider);
                EXPECT_EQ(alone->distance, inFan[k]->distance);
                EXPECT_EQ(alone->normal, inFan[k]->normal);
            }
            EXPECT_GT(hits, 0) << c.name << ": the fan meets something";
        }
    }
}

// What a fan's listener does between two rays is seen by the next: a shape moved or made,
// rays cast from elsewhere, a fan of its own. Stopping the fan hears no more rays.
TEST(RayCast, AFansNextRaySeesWhatItsListenerDid) {
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld&)> act;
        uint64_t secondRaySees;
    };
    const glm::vec3 origin(0);
    const std::array<glm::vec3, 2> fan = {glm::vec3(0, 0, 1), glm::vec3(0.02f, 0, 1)};
    const Case cases[] = {
        {"a wall made in front", [](PhysicsWorld& w) { StaticBox(w, glm::vec3(0, 0, 1), glm::vec3(2, 1, 0.2f), 2); },
         2},
        {"rays cast from elsewhere",
         [](PhysicsWorld& w) { w.RayCast(glm::vec3(5, 0, 5), glm::vec3(0, 0, -1), 20, QueryTriggers::Include); }, 1},
        {"a fan of its own, sweeping elsewhere",
         [](PhysicsWorld& w) {
             const std::array<glm::vec3, 1> back = {glm::vec3(0, 0, -1)};
             w.RayFan(glm::vec3(0), back, 10, [](size_t, const RayHit&) { return false; });
         },
         1},
    };
    for (const Case& c : cases) {
        PhysicsWorld world;
        StaticBox(world, glm::vec3(0, 0, 4), glm::vec3(2, 1, 0.2f), 1);
        StaticBox(world, glm::vec3(0, 0, -4), glm::vec3(2, 1, 0.2f), 3);
        std::vector<uint64_t> seen;
        EXPECT_FALSE(world.RayFan(origin, fan, 10, [&](size_t k, const RayHit& hit) {
            seen.push_back(hit.user);
            if (k == 0) c.act(world);
            return false;
        })) << c.name;
        EXPECT_EQ(seen, (std::vector<uint64_t>{1, c.secondRaySees})) << c.name;
        size_t heard = 0;
        EXPECT_TRUE(world.RayFan(origin, fan, 10, [&](size_t, const RayHit&) { return ++heard == 1; })) << c.name;
        EXPECT_EQ(heard, 1u) << c.name;
    }
}

// A fan that looks only for some colliders casts no ray unless one of them stands where
// its rays could meet it: within their reach and the angle they sweep, and a trigger
// volume only when the rays meet trigger volumes.
TEST(RayCast, AFanLookingForSomeCastsNoRayUnlessOneStandsWhereItsRaysCouldMeetIt) {
    struct Case {
        const char* name;
        uint64_t wanted;
        QueryTriggers which;
        bool cast;
    };
    const Case cases[] = {
        {"a wall ahead", 1, QueryTriggers::Ignore, true},
        {"a wall behind", 2, QueryTriggers::Ignore, false},
        {"a wall beside, beyond the angle", 3, QueryTriggers::Ignore, false},
        {"a wall beyond the reach", 4, QueryTriggers::Ignore, false},
        {"a trigger volume ahead, met", 5, QueryTriggers::Include, true},
        {"a trigger volume ahead, looked through", 5, QueryTriggers::Ignore, false},
    };
    PhysicsWorld world;
    StaticBox(world, glm::vec3(0, 0, 3), glm::vec3(1, 1, 0.2f), 1);
    StaticBox(world, glm::vec3(0, 0, -3), glm::vec3(1, 1, 0.2f), 2);
    StaticBox(world, glm::vec3(3, 0, 0), glm::vec3(0.2f, 1, 1), 3);
    StaticBox(world, glm::vec3(0, 0, 9), glm::vec3(1, 1, 0.2f), 4);
    StaticBox(world, glm::vec3(0.5f, 0, 1.5f), glm::vec3(0.3f), 5, true);
    std::vector<glm::vec3> fan;
    for (int k = 0; k < 46; ++k) fan.push_back(Yaw(FanAngle(k)) * kForward);
    for (const Case& c : cases) {
        int heard = 0;
        world.RayFan(
            glm::vec3(0), fan, 5,
            [&](size_t, const RayHit&) {
                ++heard;
                return false;
            },
            c.which, [&](ColliderId, uint64_t user) { return user == c.wanted; });
        EXPECT_EQ(heard > 0, c.cast) << c.name;
    }
}

// A fan of rays is left uncast when no collider within its reach passes the test, so the
// answer must never be false for something a ray of that length can meet.
TEST(RayCast, AnythingWithinReachIsFoundBeforeTheRaysAreCast) {
    struct Case {
        const char* name;
        glm::vec3 centre;
        glm::vec3 size;
        bool trigger;
        float reach;
        bool found;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"ahead", {0, 0.1f, 2}, glm::vec3(0.4f), false, 3, true},
        {"behind, a trigger", {-1, 0.1f, -1.5f}, glm::vec3(0.4f), true, 3, true},
        {"across the diagonal, within the reach", {1.2f, 0.1f, 1.2f}, glm::vec3(0.4f), false, 2, true},
        {"a corner of the cube about the reach, out of it", {2.1f, 2.1f, 2.1f}, glm::vec3(0.4f), false, 2, false},
        {"beyond the reach", {0, 0.1f, 3}, glm::vec3(0.4f), false, 2, false},
        {"high above", {0, 5, 0}, glm::vec3(0.4f), false, 3, false},
        {"around the origin", {0, 0.1f, 0}, glm::vec3(2), false, 3, false},
        {"no reach, the ray says why", {0, 0.1f, 9}, glm::vec3(0.4f), false, 0, true},
        {"a reach that is no number", {0, 0.1f, 9}, glm::vec3(0.4f), false, nan, true},
    };
    const glm::vec3 origin(0, 0.1f, 0);
    for (const Case& c : cases) {
        PhysicsWorld world;
        StaticBox(world, glm::vec3(0, -5, 0), glm::vec3(1));  // out of every reach, never the one
        const ColliderId wanted = StaticBox(world, c.centre, c.size, 7, c.trigger);
        const bool found = world.AnyWithinReach(origin, c.reach, [&](ColliderId id, uint64_t user) {
            EXPECT_NE(user == 7, id != wanted) << c.name;
            return id == wanted;
        });
        EXPECT_EQ(found, c.found) << c.name;
        if (c.found || !(c.reach > 0)) continue;
        // Nothing found: no ray of that length meets it either.
        for (int step = 0; step < 72; ++step) {
            for (float rise : {-1.0f, 0.0f, 1.0f}) {
                const glm::vec3 direction = Yaw(5.0f * static_cast<float>(step)) * glm::vec3(0, rise, 1);
                const std::optional<RayHit> hit = world.RayCast(origin, direction, c.reach, QueryTriggers::Include);
                EXPECT_FALSE(hit && hit->collider == wanted) << c.name;
            }
        }
    }
}

// Rays that ignore trigger volumes leave them out of what they gather: whatever query
// from the same origin comes first, the next one still sees all it asks for.
TEST(RayCast, AQuerySeesWhatItAsksForWhateverTheQueryBeforeFromThereGathered) {
    using Query = std::function<uint64_t(PhysicsWorld&)>;  // what the query saw, as a user value
    const glm::vec3 origin(0);
    const Query plain = [&](PhysicsWorld& w) { return w.RayCast(origin, kForward, 10)->user; };
    const Query withTriggers = [&](PhysicsWorld& w) {
        return w.RayCast(origin, kForward, 10, QueryTriggers::Include)->user;
    };
    const Query allWithTriggers = [&](PhysicsWorld& w) {
        std::array<RayHit, 4> hits;
        const size_t count = w.RayCastAll(origin, kForward, 10, hits, QueryTriggers::Include);
        uint64_t users = 0;
        for (size_t i = 0; i < count; ++i) users += hits[i].user;
        return users;
    };
    const Query triggerWithinReach = [&](PhysicsWorld& w) {
        return uint64_t{w.AnyWithinReach(origin, 10, [](ColliderId, uint64_t user) { return user == 2; })};
    };
    struct Case {
        const char* name;
        Query first;
        Query second;
        uint64_t seen;
    };
    const Case cases[] = {
        {"a plain ray, then one meeting triggers", plain, withTriggers, 2},
        {"a plain ray, then all hits with triggers", plain, allWithTriggers, 1 + 2 + 3},
        {"a plain ray, then a look for a trigger within reach", plain, triggerWithinReach, 1},
        {"a ray meeting triggers, then a plain one", withTriggers, plain, 1},
        {"a look within reach, then a ray meeting triggers", triggerWithinReach, withTriggers, 2},
    };
    for (const Case& c : cases) {
        PhysicsWorld world;
        StaticBox(world, glm::vec3(0, 0, 4), glm::vec3(1), 1);
        StaticBox(world, glm::vec3(0, 0, 2), glm::vec3(1), 2, true);
        ColliderDesc ball = Posed(ColliderDesc::Sphere({}, 0.5f), {0, 0, 6});
        ball.user = 3;
        world.CreateCollider(ball);
        c.first(world);
        EXPECT_EQ(c.second(world), c.seen) << c.name;
    }
}

// A shape resized where it stands is met at its new size, also where it did not reach
// before, by the next ray from the origin the last one came from and by one from elsewhere.
TEST(RayCast, AShapeResizedWhereItStandsIsMetAtItsNewSize) {
    for (const glm::vec3 origin : {glm::vec3(1.5f, 0, 0), glm::vec3(1.5f, 0, 0.5f)}) {
        PhysicsWorld world;
        const ColliderId box = StaticBox(world, glm::vec3(0, 0, 5), glm::vec3(1));
        ASSERT_FALSE(world.RayCast(glm::vec3(1.5f, 0, 0), kForward, 10)) << "beside the box at first";
        world.SetColliderScale(box, glm::vec3(4));
        const std::optional<RayHit> hit = world.RayCast(origin, kForward, 10);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, 3.0f - origin.z, 1e-4f);
    }
}

TEST(RayCast, ScaleChangeTakesEffectAtOnce) {
    PhysicsWorld world;
    ColliderId ball = world.CreateCollider(Posed(ColliderDesc::Sphere({}, 0.5f), {0, 0, 5}));
    world.SetColliderScale(ball, glm::vec3(4));
    std::optional<RayHit> hit = world.RayCast(glm::vec3(0), kForward, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.0f, 1e-4f);
    world.SetColliderPose(ball, {glm::vec3(0, 0, 8), glm::quat(1, 0, 0, 0)});
    hit = world.RayCast(glm::vec3(0), kForward, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 6.0f, 1e-4f);
}

TEST(RayCast, SeesBodiesWhereTheyAreAfterAStep) {
    PhysicsWorld world;
    BodyDesc d;
    d.useGravity = false;
    BoxBody box = AddBoxBody(world, glm::vec3(0, 0, 5), 1, 0, d);
    world.SetVelocity(box.body, glm::vec3(0, 0, 50));  // one step: 1 further
    world.Step();
    std::optional<RayHit> hit = world.RayCast(glm::vec3(0), kForward, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.5f, 1e-4f);
    world.SetPose(box.body, {glm::vec3(0, 0, 2), glm::quat(1, 0, 0, 0)});
    hit = world.RayCast(glm::vec3(0), kForward, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);
}

TEST(RayCast, MeetsEachShapeOfABodyPosedSinceTheStepOnceWhereItNowStands) {
    PhysicsWorld world;
    BodyDesc d;
    d.useGravity = false;
    d.kinematic = true;
    auto add = [&] {
        BoxBody b = AddBoxBody(world, glm::vec3(3, 0, 0), 1, 0, d);
        ColliderDesc volume = Posed(ColliderDesc::Sphere({}, 0.5f), {0, 0, -2});
        volume.body = b.body;
        volume.trigger = true;
        return std::pair{b, world.CreateCollider(volume)};
    };
    auto [box, volume] = add();
    world.Step();
    auto expectFound = [&](const char* when) {
        std::array<RayHit, 4> hits;
        ASSERT_EQ(world.RayCastAll(glm::vec3(0), kForward, 20, hits, QueryTriggers::Include), 2u) << when;
        EXPECT_EQ(hits[0].collider, volume) << when;
        EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f) << when;
        EXPECT_EQ(hits[1].collider, box.collider) << when;
        EXPECT_NEAR(hits[1].distance, 4.5f, 1e-4f) << when;
    };
    world.SetPose(box.body, {glm::vec3(0, 0, 8), glm::quat(1, 0, 0, 0)});
    world.SetPose(box.body, {glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0)});
    expectFound("posed twice");
    world.Step();
    expectFound("after the step");
    // A body made in the slot of one destroyed while posed is met once.
    world.SetPose(box.body, {glm::vec3(6, 0, 0), glm::quat(1, 0, 0, 0)});
    world.DestroyCollider(volume);
    world.DestroyCollider(box.collider);
    world.DestroyBody(box.body);
    std::tie(box, volume) = add();
    world.SetPose(box.body, {glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0)});
    expectFound("in a slot used again");
}

TEST(RayCast, MeetsAPosedBodysShapeResizedBeforeTheStepAtItsNewSize) {
    PhysicsWorld world;
    BodyDesc d;
    d.useGravity = false;
    d.kinematic = true;
    BoxBody box = AddBoxBody(world, glm::vec3(3, 0, 0), 1, 0, d);
    world.Step();
    world.SetPose(box.body, {glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0)});
    std::optional<RayHit> hit = world.RayCast(glm::vec3(0), kForward, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    world.SetColliderScale(box.collider, glm::vec3(3));
    // Within reach only at its new size.
    hit = world.RayCast(glm::vec3(0, 0, 2.1f), kForward, 1.5f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 1.4f, 1e-4f);
}

TEST(RayCast, SeesABodyPushedOutOfAWallWhereThePushLeftIt) {
    // At rest, the step predicts no move; pushing it out of the wall carries it elsewhere.
    PhysicsWorld world;
    BodyDesc d;
    d.useGravity = false;
    StaticBox(world, glm::vec3(0.6f, 0, 5), glm::vec3(1));
    BoxBody box = AddBoxBody(world, glm::vec3(0, 0, 5), 1, 0, d);
    world.Step();
    const glm::vec3 at = world.GetPose(box.body).position;
    ASSERT_LT(at.x, -0.05f) << "pushed out to the left";
    // A ray that ends just past its left face, short of where the box stood before the step.
    const glm::vec3 origin(at.x - 1.49f, 0, at.z);
    std::optional<RayHit> hit = world.RayCast(origin, glm::vec3(1, 0, 0), 1);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, box.collider);
    EXPECT_NEAR(hit->distance, 0.99f, 1e-3f);
}

}  // namespace
}  // namespace herd
