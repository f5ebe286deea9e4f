#pragma once
// What one frame draws in 3D, collected by the game (headless or not) and handed to the
// front-end's Renderer. Clearing keeps the capacity, so a running game fills it without
// allocating. Entries hold copies, so their sources may change or die after submission.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/animation_playback.h"
#include "platform/render/art_catalogue.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitive_mesh.h"

namespace herd {

// The backdrop: a vertical gradient (equal colours for a plain sky).
struct Sky {
    glm::vec4 top{0.45f, 0.75f, 0.98f, 1.0f};
    glm::vec4 bottom{0.85f, 0.95f, 1.0f, 1.0f};

    static Sky Solid(const glm::vec4& color) { return {color, color}; }
};

struct Lighting {
    glm::vec3 direction{-0.35f, -1.0f, 0.45f};  // the way the sunlight travels
    glm::vec3 color{0.78f, 0.74f, 0.66f};
    glm::vec3 ambientSky{0.58f, 0.62f, 0.72f};
    glm::vec3 ambientGround{0.38f, 0.34f, 0.30f};
};

struct ModelDraw {
    const ModelDef* model = nullptr;
    glm::mat4 world{1.0f};
    uint32_t firstMaterial = 0;  // into Materials(), one per model slot
    AnimationPose pose;
};

struct PrimitiveDraw {
    PrimitiveShape shape = PrimitiveShape::Box;
    glm::mat4 world{1.0f};
    MaterialSample material;
};

struct BlobShadowDraw {
    glm::vec3 centre{0.0f};
    float radius = 0.5f;
    float opacity = 0.3f;
};

struct SectorDraw {
    glm::vec3 centre{0.0f};
    float yaw = 0.0f;     // degrees; 0 faces +z, 90 faces +x
    float angle = 60.0f;  // full opening, degrees
    float radius = 3.0f;
    glm::vec4 color{1.0f, 0.3f, 0.2f, 0.35f};
    float fill = 1.0f;  // the inner part out to fill * radius is drawn stronger
};

struct ParticleDraw {
    ParticleShape shape = ParticleShape::Disc;
    ParticleAlignment alignment = ParticleAlignment::Billboard;
    glm::vec3 position{0.0f};
    float size = 0.2f;
    float rotation = 0.0f;
    glm::vec4 color{1.0f};
};

struct TrailDraw {
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
    float width = 0.3f;
    glm::vec4 color{1.0f};
};

class SceneDrawList {
public:
    Camera camera;
    Sky sky;
    Lighting lighting;

    // Forgets the entries, keeps camera, sky and lighting.
    void Clear();

    // materials: one per slot of the model; missing or null entries use the model's own.
    void DrawModel(const ModelDef& model, const glm::mat4& world, std::span<const MaterialPtr> materials = {},
                   const AnimationPose* pose = nullptr);
    void DrawPrimitive(PrimitiveShape shape, const glm::mat4& world, const MaterialSample& material);
    // A soft dark disc lying on the ground at centre.
    void DrawBlobShadow(const glm::vec3& centre, float radius, float opacity = 0.3f);
    void DrawSector(const SectorDraw& sector);
    void DrawParticles(const ParticleSystem& particles);
    // A flat ribbon along the ground through the points, fading toward the first point.
    void DrawTrail(std::span<const glm::vec3> points, float width, const glm::vec4& color);

    std::span<const ModelDraw> Models() const { return models_; }
    std::span<const MaterialSample> Materials() const { return materials_; }
    std::span<const PrimitiveDraw> Primitives() const { return primitives_; }
    std::span<const BlobShadowDraw> BlobShadows() const { return shadows_; }
    std::span<const SectorDraw> Sectors() const { return sectors_; }
    std::span<const ParticleDraw> Particles() const { return particles_; }
    std::span<const TrailDraw> Trails() const { return trails_; }
    std::span<const glm::vec3> TrailPoints() const { return trailPoints_; }

private:
    std::vector<ModelDraw> models_;
    std::vector<MaterialSample> materials_;
    std::vector<PrimitiveDraw> primitives_;
    std::vector<BlobShadowDraw> shadows_;
    std::vector<SectorDraw> sectors_;
    std::vector<ParticleDraw> particles_;
    std::vector<TrailDraw> trails_;
    std::vector<glm::vec3> trailPoints_;
};

}  // namespace herd
