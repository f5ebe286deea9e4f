// Filling the scene draw list from a world: what is drawn, in which pose, with shadows,
// sight sectors, particles, trails, sky, and bodies drawn between physics steps.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/particle_effect.h"
#include "platform/render/render_settings.h"
#include "platform/render/scene_camera.h"
#include "platform/render/scene_walk.h"
#include "platform/render/sight_sector.h"
#include "platform/render/trail_renderer.h"
#include "render_scene.h"

namespace herd {
namespace {

using testing::RenderTest;

// The smaller turn between two headings, in degrees.
float Gap(float a, float b) {
    // fmod keeps the sign of its first argument, so a negative difference is lifted by a full turn
    // before the shorter way round is picked. Gap(10, 350) goes from -340 to 20, and the smaller
    // of 20 and 340 is 20.
    float d = std::fmod(a - b, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return std::min(d, 360.0f - d);
}

class SceneWalkTest : public RenderTest {
protected:
    // Every test of this fixture starts with a camera above and behind the origin, looking down at
    // the ground ahead.
    SceneWalkTest() {
        GameObject& camera = Place("Camera", {0.0f, 10.0f, -6.0f});
        camera.GetTransform().LookAt({0.0f, 0.0f, 4.0f});
        camera.AddComponent<SceneCamera>();
    }

    size_t CountModel(const char* name) const {
        size_t n = 0;
        for (const ModelDraw& d : list_.Models()) n += d.model->name == name;
        return n;
    }

    SceneWalk walk_;
    SceneDrawList list_;
};

// Covers the separate reasons for not being drawn: Dog is enabled but sits under an inactive
// parent, while Pig is on an active object with its renderer switched off. Coin checks that
// objects kept across scene loads are walked too.
TEST_F(SceneWalkTest, DrawsEnabledRenderersOfActiveObjectsOnly) {
    Model("Shown", "Cat", {1.0f, 0.0f, 2.0f});
    GameObject& hidden = Place("Hidden", {0, 0, 0});
    Model("Under hidden", "Dog", {0, 0, 0}, &hidden);
    hidden.SetActive(false);
    Model("Switched off", "Pig").SetEnabled(false);
    GameObject& kept = Place("Kept", {0, 0, 0});
    world_.DontDestroyOnLoad(kept);
    Model("Persistent", "Coin", {0, 0, 0}, &kept);

    ASSERT_TRUE(walk_.Collect(world_, list_));
    EXPECT_EQ(list_.Models().size(), 2u);
    EXPECT_EQ(CountModel("Cat"), 1u);
    EXPECT_EQ(CountModel("Coin"), 1u);
    EXPECT_EQ(CountModel("Dog") + CountModel("Pig"), 0u);
    // The draws are found by model name, so the test does not depend on the order of the walk.
    // Column 3 of the world matrix is the position.
    for (const ModelDraw& d : list_.Models()) {
        if (d.model->name == "Cat") {
            EXPECT_EQ(glm::vec3(d.world[3]), glm::vec3(1.0f, 0.0f, 2.0f));
        }
    }

    hidden.SetActive(true);
    walk_.Collect(world_, list_);
    // Cat, Coin and now Dog make 3; appending to the first result would have given 5.
    EXPECT_EQ(list_.Models().size(), 3u) << "the list is refilled, not appended to";
}

// The animator sits on the parent and the renderer on its child, so the pose has to be found by
// looking upward. Floor has no animator above it and must come out without any pose layer.
TEST_F(SceneWalkTest, ModelsTakeThePoseOfTheNearestAnimatorAboveThem) {
    GameObject& cage = Place("Cage", {0, 0, 0});
    Animator& animator = cage.AddComponent<Animator>();
    Model("Bars", "Cage", {0, 0, 0}, &cage);
    animator.Play("OpenCage", 0, 0.5f);
    // Advancing by zero seconds leaves the phase at the 0.5 that Play started from.
    animator.Advance(0.0f);
    Model("Still", "Floor");

    walk_.Collect(world_, list_);
    ASSERT_EQ(list_.Models().size(), 2u);
    for (const ModelDraw& d : list_.Models()) {
        if (d.model->name == "Cage") {
            EXPECT_EQ(d.pose.layers[0].motion, Motion::Open);
            EXPECT_NEAR(d.pose.layers[0].phase, 0.5f, 1e-4f);
        } else {
            EXPECT_EQ(d.pose.layerCount, 0);
        }
    }
}

TEST_F(SceneWalkTest, ShadowsLieOnTheGroundUnderRenderersThatCastThem) {
    MeshRenderer& cat = Model("Cat", "Cat", {2.0f, 0.0f, 3.0f});
    // Floor does not set this flag, so exactly one shadow is expected although two models are
    // drawn.
    cat.castShadow = true;
    Model("Floor", "Floor");
    walk_.Collect(world_, list_);
    ASSERT_EQ(list_.BlobShadows().size(), 1u);
    // Held by value, because the next Collect refills the list and a reference would no longer
    // show the standing shadow.
    const BlobShadowDraw standing = list_.BlobShadows()[0];
    // The shadow lies under the centre of the bounds, which need not be the position of the
    // transform.
    EXPECT_NEAR(standing.centre.x, cat.Bounds().Center().x, 1e-4f);
    EXPECT_NEAR(standing.centre.z, cat.Bounds().Center().z, 1e-4f);
    EXPECT_NEAR(standing.centre.y, 0.0f, 1e-4f);
    EXPECT_GT(standing.radius, 0.1f);

    // Jumping: the shadow stays on the ground, smaller and fainter.
    cat.GetTransform().SetPosition({2.0f, 0.5f, 3.0f});
    walk_.Collect(world_, list_);
    const BlobShadowDraw jumping = list_.BlobShadows()[0];
    EXPECT_NEAR(jumping.centre.y, 0.0f, 1e-4f);
    EXPECT_LT(jumping.radius, standing.radius);
    EXPECT_LT(jumping.opacity, standing.opacity);
}

TEST_F(SceneWalkTest, ParticlesTrailsAndSectorsAreIncluded) {
    Place("Sparkle", {0, 1, 0}).AddComponent<ParticleEffect>("CoinBurst");
    GameObject& trailHead = Place("Trail", {0, 0, 0});
    TrailRenderer& trail = trailHead.AddComponent<TrailRenderer>();
    trail.color = Color(0.2f, 0.4f, 1.0f, 1.0f);
    // One frame records the starting point and the next one the moved head. Both are needed, since
    // a trail of a single point is not drawn.
    RunFrames(1);
    trailHead.GetTransform().SetPosition({0, 0, 1});
    RunFrames(1);
    Place("Sight", {0, 0, 0}).AddComponent<SightSector>();
    GameObject& empty = Place("Empty sight", {0, 0, 0});
    empty.AddComponent<SightSector>().SetFillAmount(0.0f);

    walk_.Collect(world_, list_);
    EXPECT_EQ(list_.Particles().size(), 6u);
    ASSERT_EQ(list_.Trails().size(), 1u);
    EXPECT_EQ(list_.Trails()[0].color, glm::vec4(0.2f, 0.4f, 1.0f, 1.0f));
    EXPECT_EQ(list_.Sectors().size(), 1u) << "an empty fill draws nothing";
}

// The hunter's marker: a child laid flat on the ground, rolled by half the opening, with
// a fill of opening / 360 and scaled by the sight distance.
TEST_F(SceneWalkTest, ASightSectorIsCentredOnItsHuntersForward) {
    struct Case {
        float hunterYaw;
        float opening;
        float distance;
    };
    // The headings include a negative one and one beyond 180, so a sector that is right only near
    // zero would fail.
    const Case cases[] = {{0.0f, 90.0f, 1.0f}, {90.0f, 90.0f, 2.0f}, {-90.0f, 60.0f, 1.5f}, {200.0f, 120.0f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hunterYaw);
        GameObject& hunter = Place("Hunter", {3.0f, 0.0f, 4.0f}, c.hunterYaw);
        GameObject& flat = Place("Sight root", {0.0f, 0.02f, 0.0f}, 0.0f, &hunter);
        flat.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        GameObject& marker = Place("Sight", {0, 0, 0}, 0.0f, &flat);
        SightSector& sight = marker.AddComponent<SightSector>();
        // Multiplying keeps the scale the marker already has, and the radius checked below must
        // then equal the distance.
        marker.GetTransform().SetLocalScale(marker.GetTransform().LocalScale() * c.distance);
        sight.SetFillAmount(c.opening / 360.0f);
        // An unrolled fill starts at forward and runs clockwise, so its middle lies half the
        // opening too far right. For a yaw of 90 and an opening of 90 it would be at 135; rolling
        // by 45 brings it back to 90.
        marker.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, c.opening * 0.5f});

        const SectorDraw s = sight.Sector();
        // Compared through Gap because one heading has several values: 200 and -160 are the same
        // direction.
        EXPECT_LT(Gap(s.yaw, c.hunterYaw), 1e-2f);
        EXPECT_NEAR(s.angle, c.opening, 1e-3f);
        EXPECT_NEAR(s.radius, c.distance, 1e-4f);
        EXPECT_NEAR(s.centre.x, 3.0f, 1e-4f);
        EXPECT_NEAR(s.centre.z, 4.0f, 1e-4f);
        world_.Destroy(hunter);
        RunFrames(1);
    }
}

TEST_F(SceneWalkTest, AnUnturnedSightFillsClockwiseFromForwardSeenFromAbove) {
    GameObject& flat = Place("Flat", {0, 0, 0});
    flat.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    SightSector& sight = Place("Sight", {0, 0, 0}, 0.0f, &flat).AddComponent<SightSector>();
    // A quarter of the circle is 90 degrees, and yaw names the middle of the sector, hence 45 to
    // one side or the other.
    sight.SetFillAmount(0.25f);
    EXPECT_NEAR(sight.Sector().yaw, 45.0f, 1e-3f) << "from forward toward the right";
    sight.fillClockwise = false;
    // Compared without Gap, so the result has to be -45 itself and not 315.
    EXPECT_NEAR(sight.Sector().yaw, -45.0f, 1e-3f);
}

TEST_F(SceneWalkTest, TheSkyComesFromTheRenderSettings) {
    walk_.Collect(world_, list_);
    EXPECT_EQ(list_.sky.top, Sky{}.top) << "nothing set: the default sky";
    RenderSettings::SetSky(Sky::Solid({0.1f, 0.2f, 0.3f, 1.0f}));
    walk_.Collect(world_, list_);
    EXPECT_EQ(list_.sky.bottom, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));

    const MaterialPtr dusk = Art::Catalogue().SharedMaterial("SkyDusk");
    // A skybox material takes precedence over the sky set above: its main colour becomes the top
    // and its horizon colour the bottom.
    RenderSettings::SetSkybox(dusk);
    walk_.Collect(world_, list_);
    EXPECT_EQ(list_.sky.top, dusk->Color());
    EXPECT_EQ(list_.sky.bottom, dusk->GetColor(kHorizonColorProperty));

    auto plain = std::make_shared<Material>("Plain", glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    RenderSettings::SetSkybox(plain);
    walk_.Collect(world_, list_);
    // The top has no red at all, so red in the bottom shows that it was mixed toward a lighter
    // colour.
    EXPECT_GT(list_.sky.bottom.r, 0.3f) << "without a horizon colour the bottom is a paler top";
    // Removing the skybox must bring back the solid sky set earlier, not the default one.
    RenderSettings::SetSkybox(nullptr);
    walk_.Collect(world_, list_);
    EXPECT_EQ(list_.sky.top, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
}

TEST_F(SceneWalkTest, WithoutACameraTheWalkSaysSo) {
    SceneCamera::Main(world_)->GetGameObject().SetActive(false);
    Model("Cat", "Cat");
    EXPECT_FALSE(walk_.Collect(world_, list_));
    // The models are collected even though Collect returns false, so a caller has to check the
    // result and cannot take an empty list as the sign of a missing camera.
    EXPECT_EQ(list_.Models().size(), 1u);
}

TEST_F(SceneWalkTest, TheCameraIsTheSceneCamerasView) {
    walk_.Collect(world_, list_);
    EXPECT_EQ(list_.camera.position, glm::vec3(0.0f, 10.0f, -6.0f));
    EXPECT_FLOAT_EQ(list_.camera.fovY, SceneCamera::Main(world_)->fieldOfView);
}

// Says "Body" trails its transform by one unit along x at the previous step.
class TrailingPhysics : public PhysicsSystem {
public:
    // Simulating does nothing, so the body's transform stays where the test put it and any shift
    // in the drawing comes from InterpolatedPose.
    void Simulate(float) override {}
    void DispatchContacts() override {}
    bool InterpolatedPose(const GameObject& object, float alpha, glm::vec3& position,
                          glm::quat& rotation) const override {
        // Returning false means physics has no pose for this object, and the walk then draws it at
        // its own transform.
        if (object.Name() != "Body") return false;
        seenAlpha = alpha;
        // At alpha 0 the body is a full unit behind its transform and at alpha 1 right on it. For
        // the body at x = 5, alpha 0.5 gives 4.5.
        position = object.GetTransform().Position() - glm::vec3(1.0f, 0.0f, 0.0f) * (1.0f - alpha);
        rotation = object.GetTransform().Rotation();
        return true;
    }
    // Mutable because the const InterpolatedPose records into it. It starts at -1, outside the
    // range of a real alpha, so a walk that never asks is noticed.
    mutable float seenAlpha = -1.0f;
};

TEST_F(SceneWalkTest, BodiesAreDrawnWhereThePhysicsPutsThemWithTheirChildren) {
    TrailingPhysics physics;
    world_.SetPhysics(&physics);
    GameObject& body = Place("Body", {5.0f, 0.0f, 0.0f});
    Model("Rider", "Cat", {0.0f, 1.0f, 0.0f}, &body);
    Model("Bystander", "Dog", {-5.0f, 0.0f, 0.0f});
    world_.Frame(0.03f);  // one physics step of 0.02 s and 0.01 s over: halfway to the next

    walk_.Collect(world_, list_);
    // The physics object is local to this test while world_ belongs to the fixture and outlives
    // it, so the pointer is cleared before the test ends, but only after Collect has used it.
    world_.SetPhysics(nullptr);
    EXPECT_NEAR(physics.seenAlpha, 0.5f, 1e-3f);
    for (const ModelDraw& d : list_.Models()) {
        const glm::vec3 p(d.world[3]);
        if (d.model->name == "Cat") {
            // Only the parent has a physics pose. The child sits at x = 0 in it and so lands on
            // 4.5, keeping its own height of 1.
            EXPECT_NEAR(p.x, 4.5f, 1e-3f) << "the child moves with its body";
            EXPECT_NEAR(p.y, 1.0f, 1e-4f);
        } else {
            EXPECT_NEAR(p.x, -5.0f, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace herd
