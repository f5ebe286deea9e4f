// Meshes, materials, particles, cameras, trails and the draw lists.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/ribbon_trail.h"
#include "platform/render/scene_draw_list.h"
#include "platform/render/shape_draw_list.h"

namespace herd {
namespace {

// Round-trips each shape's name through the parser, then checks the built mesh: bounds of half a
// unit either side of the origin, unit normals and outward winding. SCOPED_TRACE names the shape
// in a failure, since the loop covers all of them.
TEST(PrimitiveMesh, EveryShapeFillsTheUnitCubeAndFacesOutward) {
    for (int i = 0; i < kPrimitiveShapeCount; ++i) {
        const auto shape = static_cast<PrimitiveShape>(i);
        SCOPED_TRACE(PrimitiveShapeName(shape));
        EXPECT_EQ(ParsePrimitiveShape(PrimitiveShapeName(shape)), shape);
        const MeshData mesh = BuildPrimitive(shape);
        ASSERT_GT(mesh.TriangleCount(), 0u);
        ASSERT_EQ(mesh.positions.size(), mesh.normals.size());
        // The bounds start inside out, so the first vertex replaces both.
        glm::vec3 lo(1e9f);
        glm::vec3 hi(-1e9f);
        for (size_t v = 0; v < mesh.positions.size(); ++v) {
            lo = glm::min(lo, mesh.positions[v]);
            hi = glm::max(hi, mesh.positions[v]);
            EXPECT_NEAR(glm::length(mesh.normals[v]), 1.0f, 1e-4f);
        }
        EXPECT_NEAR(lo.y, -0.5f, 1e-4f);
        EXPECT_NEAR(hi.y, 0.5f, 1e-4f);
        // Low-poly rounds stay a little inside the cube where no ring reaches it.
        EXPECT_NEAR(hi.x, 0.5f, 0.02f);
        EXPECT_NEAR(lo.z, -0.5f, 0.02f);
        // All shapes are convex around the origin, so an outward face points away from it.
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            const glm::vec3 a = mesh.positions[mesh.indices[t]];
            const glm::vec3 b = mesh.positions[mesh.indices[t + 1]];
            const glm::vec3 c = mesh.positions[mesh.indices[t + 2]];
            // The cross product follows the index order of the triangle, so swapping two indices
            // flips its sign. A positive dot with the triangle's centre means the winding faces
            // away from the origin, which the stored normals alone would not show.
            const glm::vec3 face = glm::cross(b - a, c - a);
            ASSERT_GT(glm::dot(face, (a + b + c) / 3.0f), 0.0f) << "triangle " << t / 3;
        }
    }
    // A string that names no shape gives nullopt instead of falling back to some default shape.
    EXPECT_EQ(ParsePrimitiveShape("cube"), std::nullopt);
}

TEST(Material, ColoursPropertiesAndTheEmissionKeyword) {
    Material m("Button", {1, 0, 0, 1});
    EXPECT_EQ(m.GetColor(kMainColorProperty), glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(m.HasProperty(kEmissionColorProperty));
    // Reading a colour that was never set gives zeros rather than failing, so only HasProperty
    // tells an unset colour from a transparent black one.
    EXPECT_EQ(m.GetColor(kEmissionColorProperty), glm::vec4(0));
    m.SetColor(kEmissionColorProperty, {0, 0.5f, 0, 1});
    EXPECT_EQ(m.EffectiveEmission(), glm::vec3(0));  // not until the keyword is on
    m.EnableKeyword(kEmissionKeyword);
    // Enabling twice must count as once, because the single DisableKeyword further down has to
    // switch the keyword off.
    m.EnableKeyword(kEmissionKeyword);
    EXPECT_EQ(m.EffectiveEmission(), glm::vec3(0, 0.5f, 0));
    m.SetColor(kMainColorProperty, {0, 0, 1, 1});
    EXPECT_EQ(m.Color(), glm::vec4(0, 0, 1, 1));
    // The copy is taken while the keyword is on. Switching it off in the original afterwards must
    // leave the copy still emitting, so the two may not share keyword state.
    const MaterialPtr copy = m.Clone();
    m.DisableKeyword(kEmissionKeyword);
    EXPECT_FALSE(m.IsKeywordEnabled(kEmissionKeyword));
    EXPECT_TRUE(copy->IsKeywordEnabled(kEmissionKeyword));
    EXPECT_EQ(copy->Sample().emission, glm::vec3(0, 0.5f, 0));
}

// Settings with countable results: 4 particles at once, then 10 a second for half a second, with
// room for 10. Equal lifetime bounds make each particle live exactly 1 s, whatever the random
// numbers are.
ParticleSettings Burst() {
    ParticleSettings s;
    s.maxParticles = 10;
    s.burst = 4;
    s.rate = 10.0f;
    s.duration = 0.5f;
    s.lifetimeMin = s.lifetimeMax = 1.0f;
    s.gravity = 10.0f;
    return s;
}

TEST(ParticleSystem, BurstThenRateForTheDurationThenPlaysOut) {
    ParticleSystem ps(Burst());
    ps.SetPosition({1, 2, 3});
    ps.Play();
    EXPECT_EQ(ps.Count(), 4);
    EXPECT_EQ(ps.Particles()[0].position, glm::vec3(1, 2, 3));
    ps.Advance(0.25f);  // 2.5 particles due: 2 now, the half carried over
    EXPECT_EQ(ps.Count(), 6);
    // These 0.15 s add 1.5 to the carried half, so exactly 2 more are due and 6 becomes 8.
    ps.Advance(0.15f);
    EXPECT_EQ(ps.Count(), 8);
    // The clock goes from 0.4 to 0.6 s, past the duration of 0.5 s, and no particle is expected
    // from this step. The burst is only 0.6 s old by now, so emission ends while all 8 live on.
    ps.Advance(0.2f);  // the emission time is over
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_EQ(ps.Count(), 8);
    EXPECT_LT(ps.Particles()[0].position.y, 2.0f + 0.6f);  // gravity pulls them down
    // The youngest particles were born by 0.4 s and the clock now stands at 1.6 s, so all have
    // outlived their 1 s.
    ps.Advance(1.0f);
    EXPECT_EQ(ps.Count(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystem, CapacityStopClearAndStartRotation) {
    ParticleSystem ps(Burst());
    const size_t capacity = ps.Particles().size();
    // Asking for more than maxParticles fills the system to 10 and drops the other 15.
    ps.Emit(25);
    EXPECT_EQ(ps.Count(), 10);
    ps.Clear();
    EXPECT_EQ(ps.Count(), 0);
    ps.SetStartRotation(1.5f);
    ps.Play();
    // Stop ends the emission but keeps what is out: 0.3 s at 10 a second would have added 3, yet
    // only the burst of 4 remains.
    ps.Stop();
    ps.Advance(0.3f);
    EXPECT_EQ(ps.Count(), 4);
    EXPECT_FLOAT_EQ(ps.Particles()[0].rotation, 1.5f);
    EXPECT_GE(capacity, 0u);
    ParticleSettings grow = Burst();
    grow.sizeStart = 1.0f;
    grow.sizeEnd = 0.0f;
    grow.colorStart = {1, 1, 1, 1};
    grow.colorEnd = {1, 1, 1, 0};
    ParticleSystem fade(grow);
    fade.Emit(1);
    // Half of the 1 s lifetime, so size and alpha, both running from 1 to 0, stand at 0.5.
    fade.Advance(0.5f);
    EXPECT_NEAR(fade.SizeOf(fade.Particles()[0]), 0.5f, 1e-5f);
    EXPECT_NEAR(fade.ColorOf(fade.Particles()[0]).a, 0.5f, 1e-5f);
}

TEST(ParticleSystem, SameSeedSameParticles) {
    ParticleSettings s = Burst();
    s.spread = 90.0f;
    s.speedMin = 1.0f;
    s.speedMax = 3.0f;
    ParticleSystem a(s, 42);
    ParticleSystem b(s, 42);
    a.Play();
    b.Play();
    // Nothing is advanced before the comparison, so gravity has not changed the velocities and
    // their lengths can be held against speedMin and speedMax directly.
    for (int i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(a.Particles()[i].velocity, b.Particles()[i].velocity);
        const float speed = glm::length(a.Particles()[i].velocity);
        EXPECT_GE(speed, 1.0f - 1e-4f);
        EXPECT_LE(speed, 3.0f + 1e-4f);
        EXPECT_GE(a.Particles()[i].velocity.y, -1e-4f);  // within 90 degrees of up
    }
}

TEST(Camera, LeftHandedWorldShowsPlusXOnTheRight) {
    Camera cam;
    cam.position = {0, 0, 0};
    cam.LookAt({0, 0, 10});
    const glm::vec2 viewport(720, 1280);
    glm::vec2 s;
    ASSERT_TRUE(cam.WorldToScreen({0, 0, 10}, viewport, s));
    EXPECT_NEAR(s.x, 360.0f, 0.01f);
    EXPECT_NEAR(s.y, 640.0f, 0.01f);
    ASSERT_TRUE(cam.WorldToScreen({2, 1, 10}, viewport, s));
    EXPECT_GT(s.x, 360.0f);
    // A point higher in the world gets a larger y, so screen y counts upward from the bottom edge.
    EXPECT_GT(s.y, 640.0f);
    // A point behind the camera is refused. The ray below still uses s from the point (2, 1, 10),
    // so a refused call must leave its output untouched.
    EXPECT_FALSE(cam.WorldToScreen({0, 0, -5}, viewport, s));
    // The ray through a pixel passes through the point drawn there.
    const ViewRay ray = cam.ScreenPointToRay(s, viewport);
    // Dividing by direction.z makes the ray advance 10 along z, to the depth of the point s came
    // from, whatever the length of direction.
    const glm::vec3 hit = ray.origin + ray.direction * (10.0f / ray.direction.z);
    EXPECT_NEAR(hit.x, 2.0f, 1e-3f);
    EXPECT_NEAR(hit.y, 1.0f, 1e-3f);
    // Looking down from above and behind keeps +x on the right.
    cam.position = {0, 8, -6};
    cam.LookAt({0, 0, 4});
    ASSERT_TRUE(cam.WorldToScreen({3, 0, 4}, viewport, s));
    EXPECT_GT(s.x, 360.0f);
    EXPECT_NEAR(glm::length(cam.Forward() - glm::normalize(glm::vec3(0, -8, 10))), 0.0f, 1e-4f);
}

TEST(RibbonTrail, LaysPointsAsTheObjectMovesAndForgetsOldOnes) {
    RibbonTrail trail(4, 0.5f, 1.0f);
    trail.Update({0, 0, 0}, 0.0f);
    trail.Update({0, 0, 0.2f}, 0.1f);
    trail.Update({0, 0, 0.4f}, 0.2f);  // too close to lay a new point: the head moves
    ASSERT_EQ(trail.Points().size(), 2u);
    EXPECT_EQ(trail.Points().back(), glm::vec3(0, 0, 0.4f));
    // Every step moves a whole unit and lays a point, so six of them overflow the 4 that are kept.
    // The oldest go and the newest position stays at the back.
    for (int i = 1; i <= 6; ++i) trail.Update({0, 0, 0.4f + i}, 0.2f + 0.1f * i);
    EXPECT_EQ(trail.Points().size(), 4u);  // capped
    EXPECT_EQ(trail.Points().back(), glm::vec3(0, 0, 6.4f));
    // The previous update was at 0.8 s, so 4.2 s pass without any movement.
    trail.Update({0, 0, 6.4f}, 5.0f);  // long still: everything but the head fades
    EXPECT_EQ(trail.Points().size(), 1u);
    trail.Clear();
    EXPECT_TRUE(trail.Points().empty());
}

TEST(SceneDrawList, CopiesWhatItIsGiven) {
    ModelDef model;
    model.parts.resize(2);
    model.parts[1].materialSlot = 1;
    model.materials = {std::make_shared<Material>("A", glm::vec4(1, 0, 0, 1)),
                       std::make_shared<Material>("B", glm::vec4(0, 1, 0, 1))};
    model.materialNames = {"A", "B"};
    const MaterialPtr burnt = std::make_shared<Material>("Burnt", glm::vec4(0.1f));
    SceneDrawList list;
    const AnimationPose pose = AnimationPose::Of(Motion::Run, 0.3f);
    // An override applies slot by slot: the null entry keeps the model's own material A, while
    // slot 1 takes burnt instead of B.
    list.DrawModel(model, glm::mat4(1.0f), std::vector<MaterialPtr>{nullptr, burnt}, &pose);
    list.DrawModel(model, glm::mat4(2.0f));
    model.materials[0]->SetColor({0, 0, 1, 1});  // after submission: the list keeps what it saw
    ASSERT_EQ(list.Models().size(), 2u);
    // Two draws of two slots each are stored in one flat list, so the second draw starts at index
    // 2.
    ASSERT_EQ(list.Materials().size(), 4u);
    EXPECT_EQ(list.Materials()[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(list.Materials()[1].color, glm::vec4(0.1f));
    EXPECT_EQ(list.Models()[1].firstMaterial, 2u);
    EXPECT_EQ(list.Models()[0].pose.layers[0].motion, Motion::Run);
    EXPECT_EQ(list.Models()[1].pose.layerCount, 0);
    const std::vector<glm::vec3> points{{0, 0, 0}, {0, 0, 1}, {1, 0, 2}};
    list.DrawTrail(points, 0.3f, glm::vec4(1));
    list.DrawTrail(std::span<const glm::vec3>(points.data(), 1), 0.3f, glm::vec4(1));  // too short to draw
    EXPECT_EQ(list.Trails().size(), 1u);
    // The refused trail must not leave its single point behind, or this would be 4.
    EXPECT_EQ(list.TrailPoints().size(), 3u);
    ParticleSystem ps(Burst());
    ps.Play();
    list.DrawParticles(ps);
    EXPECT_EQ(list.Particles().size(), 4u);
    list.Clear();
    EXPECT_TRUE(list.Models().empty());
    EXPECT_TRUE(list.Particles().empty());
}

TEST(ShapeDrawList, KeepsCallOrderAndTexts) {
    ShapeDrawList ui;
    ui.FillRect({{0, 0}, {10, 10}}, glm::vec4(1), 4.0f);
    ui.Text({5, 5}, "LEVEL 1", 48.0f, glm::vec4(1), {0.5f, 0.5f});
    ui.FillImage({{0, 0}, {10, 10}}, glm::vec4(1), {FillMethod::Radial360, 1.7f});
    ui.Text({5, 5}, "+10", 32.0f, glm::vec4(1));
    ASSERT_EQ(ui.Commands().size(), 4u);
    EXPECT_EQ(ui.Commands()[0].kind, ShapeCommandKind::Rect);
    // Each text is looked up through its own command, so the two strings must stay apart although
    // an image was added between them.
    EXPECT_EQ(ui.TextOf(ui.Commands()[1]), "LEVEL 1");
    EXPECT_EQ(ui.TextOf(ui.Commands()[3]), "+10");
    // The fill amount was given as 1.7 and is clamped to a full circle.
    EXPECT_FLOAT_EQ(ui.Commands()[2].fill.amount, 1.0f);
    ui.Clear();
    EXPECT_TRUE(ui.Commands().empty());
}

}  // namespace
}  // namespace herd
