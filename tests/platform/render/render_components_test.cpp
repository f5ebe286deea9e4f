// Animators, mesh renderers and their materials, particle effects and trails on scene
// objects, driven by the headless clock.
#include <gtest/gtest.h>

#include "platform/core/resources.h"
#include "platform/core/template.h"
#include "platform/render/particle_effect.h"
#include "platform/render/trail_renderer.h"
#include "render_scene.h"

namespace herd {
namespace {

using testing::RenderTest;

class AnimatorTest : public RenderTest {
protected:
    // The model is on the object before the animator, which can then find its controller through
    // it.
    Animator& AnimatedCat() {
        MeshRenderer& cat = Model("Cat", "Cat");
        return cat.GetGameObject().AddComponent<Animator>();
    }
};

TEST_F(AnimatorTest, UsesTheControllerOfItsModelAndAnswersClipLengths) {
    Animator& animator = AnimatedCat();
    EXPECT_TRUE(animator.HasController());
    EXPECT_EQ(animator.CurrentState(), "Idle");  // the first state of the layer
    animator.Play("Jump");
    EXPECT_EQ(animator.CurrentState(), "Idle") << "a request waits for the controller to advance";
    // A step of zero carries out the waiting request without moving the clip on.
    animator.Advance(0.0f);
    EXPECT_TRUE(animator.IsInState("Jump"));
    EXPECT_FLOAT_EQ(animator.GetCurrentClipLength(), 0.6f);
    EXPECT_FLOAT_EQ(animator.ClipLength("Run"), 0.42f);
    // An unknown state has length 0, so a caller that waits for it does not wait at all.
    EXPECT_FLOAT_EQ(animator.ClipLength("NoSuchState"), 0.0f);
}

// The animator is added first and the model arrives later, on a child object. The controller
// therefore cannot be settled when the component is added; it has to be looked up when it is
// needed.
TEST_F(AnimatorTest, FindsTheModelAddedAfterIt) {
    GameObject& cage = Make("Cage");
    Animator& animator = cage.AddComponent<Animator>();
    Model("Bars", "Cage", glm::vec3(0.0f), &cage);
    animator.Play("OpenCage", 0, 0.0f);
    animator.Advance(0.0f);
    EXPECT_EQ(animator.CurrentState(), "OpenCage");
    EXPECT_FLOAT_EQ(animator.GetCurrentClipLength(0), 0.4f);
}

TEST_F(AnimatorTest, ANamedControllerNeedsNoModel) {
    Animator& animator = Make("Key").AddComponent<Animator>();
    // Naming the controller replaces the lookup through a model, so an object without a mesh can
    // be animated.
    animator.controller = "Key";
    animator.Play("KeyGet");
    animator.Advance(0.0f);
    EXPECT_EQ(animator.CurrentState(), "KeyGet");
}

// Each layer keeps its own state and clip. Both requests wait side by side and are carried out by
// the same Advance.
TEST_F(AnimatorTest, LayersPlayTheirOwnStates) {
    MeshRenderer& chest = Model("Chest", "TreasureChest");
    Animator& animator = chest.GetGameObject().AddComponent<Animator>();
    animator.Play("Open", 0, 0.0f);
    animator.Play("Attack", 1, 0.0f);
    animator.Advance(0.0f);
    EXPECT_EQ(animator.LayerCount(), 2);
    EXPECT_EQ(animator.CurrentState(0), "Open");
    EXPECT_EQ(animator.CurrentState(1), "Attack");
    EXPECT_FLOAT_EQ(animator.GetCurrentClipLength(1), 0.35f);
}

TEST_F(AnimatorTest, AdvancesWithGameTimeAndSpeed) {
    Animator& animator = AnimatedCat();
    animator.Play("Jump", -1, 0.0f);
    // 18 frames at 60 a second are 0.3 s, half of the 0.6 s clip.
    RunFrames(18);  // 0.3 s of a 0.6 s clip
    EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 1e-4f);
    animator.SetSpeed(2.0f);
    // 9 frames are 0.15 s, or 0.3 s of clip at double speed: the remaining half.
    RunFrames(9);  // 0.15 s at double speed
    EXPECT_NEAR(animator.NormalizedTime(), 1.0f, 1e-4f);
    EXPECT_TRUE(animator.IsFinished());
}

TEST_F(AnimatorTest, StandsStillAtTimeScaleZeroAndWhileDisabled) {
    Animator& animator = AnimatedCat();
    animator.Play("Run", -1, 0.0f);
    RunFrames(6);
    const float before = animator.NormalizedTime();
    // The clip must be under way first, or a standstill would look the same as never having
    // started.
    ASSERT_GT(before, 0.0f);

    world_.Time().timeScale = 0.0f;
    RunFrames(30);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), before);
    world_.Time().timeScale = 1.0f;

    animator.SetEnabled(false);
    RunFrames(30);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), before);
    // The run pose scales its leg swing by the speed, so a zero here stops the legs as well as the
    // clock.
    EXPECT_FLOAT_EQ(animator.Pose().layers[0].speed, 0.0f) << "a disabled animator holds its limbs still";

    animator.SetEnabled(true);
    RunFrames(1);
    // Seven frames of running are about 0.12 s of a 0.42 s clip, so the time has not wrapped round
    // and a plain comparison works.
    EXPECT_GT(animator.NormalizedTime(), before);
}

// With no model and no controller name, the request is dropped with a log message and the state
// stays empty.
TEST_F(AnimatorTest, WithoutAControllerARequestIsLogged) {
    Animator& animator = Make("Nothing").AddComponent<Animator>();
    animator.Play("Run");
    EXPECT_FALSE(animator.HasController());
    EXPECT_TRUE(log_.Contains("animation: no controller to play \"Run\""));
    EXPECT_EQ(animator.CurrentState(), "");
}

class MeshRendererTest : public RenderTest {};

TEST_F(MeshRendererTest, MaterialIsAPrivateCopyAndSharedMaterialIsTheCatalogues) {
    MeshRenderer& a = Model("A", "Cat");
    MeshRenderer& b = Model("B", "Cat");
    const MaterialPtr catalogue = Art::Catalogue().SharedMaterial("CatOrange");
    ASSERT_EQ(a.SharedMaterial(), catalogue);
    // Taken by value before the change, since the catalogue's material is shared and this is what
    // it is compared with later.
    const glm::vec4 original = catalogue->Color();

    // The first call to Material() is what makes the copies, and from then on the renderer no
    // longer follows the catalogue. Code that only wants to read should use SharedMaterial().
    MaterialPtr own = a.Material();
    ASSERT_NE(own, catalogue);
    EXPECT_EQ(a.Material(), own) << "the copy is made once";
    EXPECT_EQ(a.Materials().size(), a.Model().materials.size()) << "every slot gets its copy";
    own->SetColor({1, 0, 0, 1});
    own->EnableKeyword(kEmissionKeyword);
    EXPECT_EQ(catalogue->Color(), original);
    EXPECT_EQ(b.SharedMaterial(), catalogue);
    EXPECT_EQ(a.SharedMaterial(), own) << "after the copy, the renderer draws with it";
    EXPECT_EQ(a.DrawMaterials()[0], own);
}

// The opposite of the private copy: both renderers hold the same object, so a change made through
// one is seen through the other.
TEST_F(MeshRendererTest, SharedMaterialsChangeTogether) {
    MeshRenderer& a = Model("A", "Switch");
    MeshRenderer& b = Model("B", "Switch");
    auto shared = std::make_shared<Material>("Lit", glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    a.SharedMaterial()->SetColor(kEmissionColorProperty, {1, 1, 0, 1});
    EXPECT_EQ(b.SharedMaterial()->GetColor(kEmissionColorProperty), glm::vec4(1, 1, 0, 1));
}

TEST_F(MeshRendererTest, SetMaterialsReplacesEverySlot) {
    MeshRenderer& hunter = Model("Hunter", "Hunter");
    const MaterialPtr burnt = Art::Catalogue().SharedMaterial("Burnt");
    const size_t slots = hunter.Model().materials.size();
    // With a single slot the test could not tell replacing one material from replacing them all.
    ASSERT_GT(slots, 1u);
    hunter.SetMaterials(std::vector<MaterialPtr>(slots, burnt));
    for (const MaterialPtr& m : hunter.SharedMaterials()) EXPECT_EQ(m, burnt);
}

TEST_F(MeshRendererTest, BoundsAreInWorldSpace) {
    MeshRenderer& cat = Model("Cat", "Cat", {2.0f, 0.0f, 3.0f});
    // Scale applies before position, so the left edge is 2 + 2 * min.x. The size only doubles, as
    // the position does not enter into it.
    cat.GetTransform().SetLocalScale(glm::vec3(2.0f));
    const Bounds local = cat.Model().bounds;
    const Bounds world = cat.Bounds();
    EXPECT_NEAR(world.min.x, 2.0f + 2.0f * local.min.x, 1e-4f);
    EXPECT_NEAR(world.max.z, 3.0f + 2.0f * local.max.z, 1e-4f);
    EXPECT_NEAR(world.Size().y, 2.0f * local.Size().y, 1e-4f);
}

TEST_F(MeshRendererTest, AnUnknownModelIsThePlaceholder) {
    MeshRenderer& odd = Model("Odd", "NoSuchModel");
    // Compares addresses: an unknown name gives the catalogue's one placeholder, not a copy. An
    // error is logged as well, so the wrong name is noticed.
    EXPECT_EQ(&odd.Model(), &Art::Catalogue().Placeholder());
    EXPECT_FALSE(log_.Texts(LogLevel::Error).empty());
}

TEST_F(MeshRendererTest, TemplatesNameTheModelAndItsMaterials) {
    Resources resources;
    // The list of materials goes by slot: the first entry replaces slot 0, the second belongs to
    // slot 1.
    const LoadResult loaded = resources.LoadText(R"({"root": {"id": "hunter", "components": [
        {"type": "MeshRenderer", "fields": {"model": "Hunter", "materials": ["Burnt", ""], "castShadow": true}}]}})",
                                                 "hunter.json", "Test/Hunter");
    // An ASSERT, because the loaded template is used through the result on the next line.
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    GameObject& hunter = loaded->Instantiate(world_);
    const MeshRenderer* renderer = hunter.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->ModelName(), "Hunter");
    EXPECT_TRUE(renderer->castShadow);
    const std::vector<MaterialPtr> materials = renderer->SharedMaterials();
    EXPECT_EQ(materials[0], Art::Catalogue().SharedMaterial("Burnt"));
    EXPECT_EQ(materials[1], renderer->Model().materials[1]) << "an empty name keeps the model's own";
}

class ParticleEffectTest : public RenderTest {};

// The effect starts as soon as it is added to a shown object, with its burst of 6 already there
// before a frame has run.
TEST_F(ParticleEffectTest, PlaysEmitsAndClearsAtItsObject) {
    GameObject& chest = Place("Chest", {3.0f, 0.5f, 5.0f});
    ParticleEffect& coins = chest.AddComponent<ParticleEffect>("CoinBurst");
    ASSERT_TRUE(coins.IsPlaying()) << "plays on awake";
    EXPECT_EQ(coins.ParticleCount(), 6);  // the effect's burst
    coins.Emit(1);
    EXPECT_EQ(coins.ParticleCount(), 7);
    // The newest particle is last in the list, and with no frame run since Emit it is still at the
    // object's position.
    EXPECT_EQ(coins.System().Particles().back().position, glm::vec3(3.0f, 0.5f, 5.0f));
    coins.Clear();
    EXPECT_EQ(coins.ParticleCount(), 0);
    coins.Emit(2);
    RunFrames(90);  // longer than any coin lives
    EXPECT_EQ(coins.ParticleCount(), 0);
}

TEST_F(ParticleEffectTest, StandsStillAtTimeScaleZero) {
    ParticleEffect& coins = Place("Chest", {0, 0, 0}).AddComponent<ParticleEffect>("CoinBurst");
    // A few frames first, so that the particles are in motion when time stops.
    RunFrames(3);
    const glm::vec3 before = coins.System().Particles()[0].position;
    world_.Time().timeScale = 0.0f;
    RunFrames(30);
    EXPECT_EQ(coins.System().Particles()[0].position, before);
    // Particles do not age at time scale zero either: 30 frames later the burst is still complete.
    EXPECT_EQ(coins.ParticleCount(), 6);
}

TEST_F(ParticleEffectTest, HidingTheObjectRemovesItsParticlesAndShowingItPlaysAgain) {
    GameObject& door = Place("Door", {0, 0, 0});
    // Hidden while the component is added, so that playOnAwake can be switched off before showing
    // the door would start the effect.
    door.SetActive(false);
    ParticleEffect& ready = door.AddComponent<ParticleEffect>("DoorReady");
    ready.playOnAwake = false;
    door.SetActive(true);
    EXPECT_FALSE(ready.IsPlaying()) << "this one waits to be played";
    ready.Play();
    RunFrames(30);
    ASSERT_GT(ready.ParticleCount(), 0);
    // Hiding stops the effect and removes its particles at once, without waiting for a frame.
    door.SetActive(false);
    EXPECT_EQ(ready.ParticleCount(), 0);
    EXPECT_FALSE(ready.IsPlaying());

    // The same order with playOnAwake left at its default: nothing plays while the object is
    // hidden, and showing it starts the effect.
    GameObject& smoke = Place("Smoke", {0, 0, 0});
    smoke.SetActive(false);
    ParticleEffect& puff = smoke.AddComponent<ParticleEffect>("Smoke");
    EXPECT_FALSE(puff.IsPlaying());
    smoke.SetActive(true);
    EXPECT_TRUE(puff.IsPlaying());
}

TEST_F(ParticleEffectTest, StartRotationReachesNewParticles) {
    ParticleEffect& prints = Place("Feet", {0, 0, 0}).AddComponent<ParticleEffect>("FootPrint");
    // Set before Emit, because the rotation is given to a particle when it starts.
    prints.SetStartRotation(1.5f);
    prints.Emit(1);
    EXPECT_FLOAT_EQ(prints.System().Particles().back().rotation, 1.5f);
}

TEST_F(ParticleEffectTest, AnUnknownEffectIsLoggedAndStillPlays) {
    ParticleEffect& odd = Place("Odd", {0, 0, 0}).AddComponent<ParticleEffect>("NoSuchEffect");
    EXPECT_FALSE(log_.Texts(LogLevel::Error).empty());
    odd.Emit(2);
    // Exactly the 2 emitted here: the effect that stands in for an unknown one brings no burst of
    // its own.
    EXPECT_EQ(odd.ParticleCount(), 2);
}

class TrailRendererTest : public RenderTest {};

TEST_F(TrailRendererTest, FollowsItsObjectAndStartsAfreshWhenShownAgain) {
    GameObject& head = Place("Trail", {0, 0, 0});
    TrailRenderer& trail = head.AddComponent<TrailRenderer>();
    // Moves 0.1 a frame to z = 1.0. The newest point is at the back of the list and the oldest at
    // the front.
    for (int i = 1; i <= 10; ++i) {
        head.GetTransform().SetPosition({0.0f, 0.0f, 0.1f * i});
        RunFrames(1);
    }
    ASSERT_GE(trail.Points().size(), 5u);
    EXPECT_EQ(trail.Points().back(), glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_LT(trail.Points().front().z, 0.5f);

    // Hidden and shown again with no frame in between; the points must be gone even so. If they
    // stayed, the jump to x = 5 would draw a line across the scene.
    head.SetActive(false);
    head.SetActive(true);
    EXPECT_TRUE(trail.Points().empty());
    head.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    RunFrames(1);
    ASSERT_EQ(trail.Points().size(), 1u) << "no streak from the old place";
    EXPECT_EQ(trail.Points()[0], glm::vec3(5.0f, 0.0f, 0.0f));
}

TEST_F(TrailRendererTest, OldPointsFadeOut) {
    GameObject& head = Place("Trail", {0, 0, 0});
    TrailRenderer& trail = head.AddComponent<TrailRenderer>();
    // The trail's time is how long a point lasts, in seconds.
    trail.time = 0.2f;
    for (int i = 1; i <= 30; ++i) {
        head.GetTransform().SetPosition({0.0f, 0.0f, 0.2f * i});
        RunFrames(1);
    }
    // 0.2 s at 60 frames a second keeps about 12 points of the 30 laid.
    EXPECT_LE(trail.Points().size(), 14u);
    // At 0.2 a frame the head ends at z = 6.0. About 12 points reach back some 2.4 from there, so
    // the oldest is near 3.6 and the early ones are gone.
    EXPECT_GT(trail.Points().front().z, 3.0f);
    trail.Clear();
    EXPECT_TRUE(trail.Points().empty());
}

}  // namespace
}  // namespace herd
