/*
 * Flattens a frame's drawing into plain arrays. Models and trails refer to their materials and
 * points by index into shared arrays, so the offsets hold while those arrays grow and lose their
 * meaning at Clear.
 */
#include "platform/render/scene_draw_list.h"

namespace herd {

void SceneDrawList::Clear() {
    models_.clear();
    materials_.clear();
    primitives_.clear();
    shadows_.clear();
    sectors_.clear();
    particles_.clear();
    trails_.clear();
    trailPoints_.clear();
}

void SceneDrawList::DrawModel(const ModelDef& model, const glm::mat4& world, std::span<const MaterialPtr> materials,
                              const AnimationPose* pose) {
    ModelDraw draw;
    draw.model = &model;
    draw.world = world;
    draw.firstMaterial = static_cast<uint32_t>(materials_.size());
    if (pose) draw.pose = *pose;
    for (size_t slot = 0; slot < model.materials.size(); ++slot) {
        // The loop runs over the model's slots, so surplus materials are ignored and a slot with
        // no material at all still gets a default sample. That keeps firstMaterial + slot valid
        // for each slot.
        const Material* m =
            slot < materials.size() && materials[slot] ? materials[slot].get() : model.materials[slot].get();
        materials_.push_back(m ? m->Sample() : MaterialSample{});
    }
    models_.push_back(draw);
}

void SceneDrawList::DrawPrimitive(PrimitiveShape shape, const glm::mat4& world, const MaterialSample& material) {
    primitives_.push_back({shape, world, material});
}

void SceneDrawList::DrawBlobShadow(const glm::vec3& centre, float radius, float opacity) {
    shadows_.push_back({centre, radius, opacity});
}

void SceneDrawList::DrawSector(const SectorDraw& sector) { sectors_.push_back(sector); }

void SceneDrawList::DrawParticles(const ParticleSystem& system) {
    const ParticleSettings& s = system.Settings();
    for (const Particle& p : system.Particles()) {
        particles_.push_back({s.shape, s.alignment, p.position, system.SizeOf(p), p.rotation, system.ColorOf(p)});
    }
}

void SceneDrawList::DrawTrail(std::span<const glm::vec3> points, float width, const glm::vec4& color) {
    // A ribbon needs at least two points.
    if (points.size() < 2) return;
    // The offset is taken before the points are appended: with 10 stored, a trail of 4 gets first
    // point 10 and count 4.
    trails_.push_back({static_cast<uint32_t>(trailPoints_.size()), static_cast<uint32_t>(points.size()), width, color});
    trailPoints_.insert(trailPoints_.end(), points.begin(), points.end());
}

}  // namespace herd
