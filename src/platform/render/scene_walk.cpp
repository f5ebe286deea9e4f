/*
 * Walks the object trees of the persistent and the active scene and turns components into draw
 * entries. Collect first settles what the whole walk shares: the step fraction, the physics
 * system, the view and the ground height. Visit then goes down from each root, carrying the
 * uncorrected parent matrix, the physics correction and the animator as arguments.
 */
#include "platform/render/scene_walk.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_settings.h"
#include "platform/render/scene_camera.h"
#include "platform/render/sight_sector.h"
#include "platform/render/trail_renderer.h"

namespace herd {
namespace {

// Scaling the rotation's columns and then setting the last one gives translation * rotation *
// scale without multiplying full matrices.
glm::mat4 LocalMatrix(const Transform& t) {
    glm::mat4 m = glm::mat4_cast(t.LocalRotation());
    const glm::vec3& s = t.LocalScale();
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(t.LocalPosition(), 1.0f);
    return m;
}

glm::mat4 RigidMatrix(const glm::vec3& position, const glm::quat& rotation) {
    glm::mat4 m = glm::mat4_cast(rotation);
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

}  // namespace

bool SceneWalk::Collect(World& world, SceneDrawList& out) {
    out.Clear();
    const TimeState& time = world.Time();
    // How far the frame stands past the last physics step, as a fraction of a step: time 1.015,
    // fixedTime 1.0 and a step of 0.02 give 0.75. A step length of 0 avoids the division and gives
    // 1.
    alpha_ = time.fixedDeltaTime > 0.0f
                 ? std::clamp(static_cast<float>((time.time - time.fixedTime) / time.fixedDeltaTime), 0.0f, 1.0f)
                 : 1.0f;
    physics_ = world.Physics();

    bool hasCamera = false;
    if (SceneCamera* camera = SceneCamera::Main(world)) {
        out.camera = camera->EvaluateFrame();
        hasCamera = true;
    }
    if (const RenderSettings* settings = RenderSettings::Find(world)) {
        out.sky = settings->CurrentSky();
        out.lighting = settings->lighting;
        ground_ = settings->groundHeight;
    } else {
        out.sky = Sky{};
        out.lighting = Lighting{};
        ground_ = 0.0f;
    }

    const glm::mat4 identity(1.0f);
    for (const Scene* scene : {&world.PersistentScene(), &world.ActiveScene()}) {
        for (size_t i = 0; i < scene->RootCount(); ++i) Visit(scene->Root(i), identity, nullptr, nullptr, out);
    }
    return hasCamera;
}

void SceneWalk::Visit(const GameObject& object, const glm::mat4& parentWorld, const glm::mat4* correction,
                      const Animator* animator, SceneDrawList& out) {
    if (!object.ActiveInHierarchy() || object.IsBeingDestroyed()) return;
    const Transform& transform = object.GetTransform();
    const glm::mat4 world = parentWorld * LocalMatrix(transform);

    // A body's correction moves its whole subtree from where the last step left it to
    // where it stands between the steps.
    glm::mat4 own(1.0f);
    glm::vec3 position;
    glm::quat rotation;
    if (physics_ && physics_->InterpolatedPose(object, alpha_, position, rotation)) {
        // Undoes the pose the body has now, then applies the interpolated one. A body at x = 2
        // that should be drawn at 1.5 shifts its subtree by -0.5. Both matrices leave scale out,
        // so the scale in world survives. A body below another replaces the inherited correction
        // instead of adding to it.
        own = RigidMatrix(position, rotation) * glm::inverse(RigidMatrix(glm::vec3(world[3]), transform.Rotation()));
        correction = &own;
    }
    const glm::mat4 drawn = correction ? *correction * world : world;

    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        const Component& c = object.ComponentAt(i);
        if (c.IsDestroyed()) continue;
        if (const auto* a = ComponentCast<Animator>(c)) {
            if (!animator) animator = a;
        }
    }
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        const Component& c = object.ComponentAt(i);
        if (c.IsDestroyed() || !c.Enabled()) continue;
        if (const auto* renderer = ComponentCast<MeshRenderer>(c)) {
            const ModelDef& model = renderer->Model();
            if (animator) {
                const AnimationPose pose = animator->Pose();
                out.DrawModel(model, drawn, renderer->DrawMaterials(), &pose);
            } else {
                out.DrawModel(model, drawn, renderer->DrawMaterials(), nullptr);
            }
            if (renderer->castShadow) {
                const Bounds box = TransformBounds(model.bounds, drawn);
                // The shadow shrinks and fades over the first unit above the ground. A box 2 wide
                // floating at 0.5 gets radius 0.55 * 2 * 0.85 = 0.935 and opacity 0.3 * 0.75 =
                // 0.225.
                const float height = std::clamp(box.min.y - ground_, 0.0f, 1.0f);
                const glm::vec3 size = box.Size();
                const glm::vec3 centre{box.Center().x, std::min(box.min.y, ground_), box.Center().z};
                out.DrawBlobShadow(centre, 0.55f * std::max(size.x, size.z) * (1.0f - 0.3f * height),
                                   0.3f * (1.0f - 0.5f * height));
            }
        } else if (const auto* effect = ComponentCast<ParticleEffect>(c)) {
            out.DrawParticles(effect->System());
        } else if (const auto* trail = ComponentCast<TrailRenderer>(c)) {
            out.DrawTrail(trail->Points(), trail->width, trail->color);
        } else if (const auto* sight = ComponentCast<SightSector>(c)) {
            if (sight->fillAmount > 0.0f) out.DrawSector(sight->Sector());
        }
    }
    // Children get the uncorrected world matrix with the correction beside it; passing drawn would
    // apply the correction twice. The pointer may refer to the local own, which outlives the
    // recursion.
    for (size_t i = 0; i < object.ChildCount(); ++i) Visit(object.Child(i), world, correction, animator, out);
}

}  // namespace herd
