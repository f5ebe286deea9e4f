#pragma once
// The art catalogue: models built from primitive parts, their materials, animation
// controllers and particle effects, loaded from the JSON files of a folder (data/art).
// Faults are logged with the file and the JSON path; a model that cannot be built is a
// magenta box, so that it shows up on screen instead of vanishing.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/render/animation_playback.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitive_mesh.h"

namespace herd {

// Tags of parts that motions move. Ears and the neck move with the head.
enum class PartRole {
    None,
    Body,
    Head,
    Neck,
    Tail,
    EarL,
    EarR,
    LegFL,
    LegFR,
    LegBL,
    LegBR,
    LegL,
    LegR,
    ArmL,
    ArmR,
    WingL,
    WingR,
    Lid,
    Door,
};
inline constexpr int kPartRoleCount = 19;

std::optional<PartRole> ParsePartRole(std::string_view name);
const char* PartRoleName(PartRole role);

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 Center() const { return 0.5f * (min + max); }
    glm::vec3 Extents() const { return 0.5f * (max - min); }
    glm::vec3 Size() const { return max - min; }
};

// The axis-aligned box around a local box placed by a matrix.
Bounds TransformBounds(const Bounds& local, const glm::mat4& matrix);

struct ModelPart {
    PrimitiveShape shape = PrimitiveShape::Box;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler degrees: roll (z), then pitch (x), then yaw (y)
    glm::vec3 scale{1.0f};
    int materialSlot = 0;
    PartRole role = PartRole::None;
    glm::mat4 local{1.0f};  // position * rotation * scale, computed at load
};

struct ModelDef {
    std::string name;
    std::vector<ModelPart> parts;
    std::vector<std::string> materialNames;          // one per slot
    std::vector<MaterialPtr> materials;              // the shared catalogue materials, one per slot
    std::string controller;                          // animation controller name, may be empty
    std::array<glm::vec3, kPartRoleCount> pivots{};  // where each role turns, model space
    Bounds bounds;
    bool placeholder = false;
};

class ArtCatalogue {
public:
    ArtCatalogue();

    // Loads every *.json file of the folder, in name order. Each file may hold any of the
    // sections "models", "materials", "controllers", "effects". Returns false when any
    // fault was logged; whatever was sound is still there.
    bool LoadDirectory(const std::string& folder);
    // One document, as if read from a file of that name (tests, tools).
    bool LoadDocument(const std::string& fileName, std::string_view jsonText);

    // Never null: an unknown name logs one error and gives the placeholder.
    const ModelDef& Model(std::string_view name) const;
    bool HasModel(std::string_view name) const;
    const ModelDef& Placeholder() const { return *placeholder_; }
    std::vector<std::string> ModelNames() const;

    // The shared material of that name; an unknown name logs one error and gives magenta.
    MaterialPtr SharedMaterial(std::string_view name) const;
    bool HasMaterial(std::string_view name) const;

    // Null for an unknown name (logged once).
    const AnimationControllerDef* Controller(std::string_view name) const;
    const AnimationControllerDef* ControllerOf(const ModelDef& model) const;

    // Default settings for an unknown name (logged once).
    const ParticleSettings& Effect(std::string_view name) const;
    bool HasEffect(std::string_view name) const;

private:
    struct Document;
    bool LoadDocuments(std::vector<Document>& documents);
    bool LoadMaterials(const std::string& file, const nlohmann::json& section);
    bool LoadControllers(const std::string& file, const nlohmann::json& section);
    bool LoadEffects(const std::string& file, const nlohmann::json& section);
    bool LoadModels(const std::string& file, const nlohmann::json& section);
    void ReportMissing(std::string_view kind, std::string_view name) const;

    std::map<std::string, std::unique_ptr<ModelDef>, std::less<>> models_;
    std::map<std::string, MaterialPtr, std::less<>> materials_;
    std::map<std::string, std::unique_ptr<AnimationControllerDef>, std::less<>> controllers_;
    std::map<std::string, ParticleSettings, std::less<>> effects_;
    std::unique_ptr<ModelDef> placeholder_;
    MaterialPtr placeholderMaterial_;
    ParticleSettings defaultEffect_;
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace herd
