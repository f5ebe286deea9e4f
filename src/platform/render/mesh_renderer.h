#pragma once
// Draws a catalogue model at its object's placement, with one material per slot of the
// model. The materials are the catalogue's shared ones unless replaced; Material() and
// Materials() give this renderer private copies on first use, so that changing them
// changes only this renderer (as an engine's renderer.material does).
#include <span>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/render/art.h"
#include "platform/render/art_catalogue.h"
#include "platform/render/material.h"

namespace herd {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::string modelName) : model_(std::move(modelName)) {}

    // Draw a soft round shadow on the ground under the model.
    bool castShadow = false;

    const std::string& ModelName() const { return model_; }
    // Keeps the materials set so far (slots beyond the new model's are not drawn).
    void SetModel(std::string modelName);
    // The catalogue model (its placeholder when the name is unknown).
    const ModelDef& Model() const;

    // One per slot of the model: the replacements set, the model's own elsewhere.
    std::vector<MaterialPtr> SharedMaterials() const;
    MaterialPtr SharedMaterial() const;  // slot 0; null for a model without slots
    // Replaces the slots (a shorter list leaves the rest as they are, null entries too).
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    void SetSharedMaterial(MaterialPtr material);
    // Private copies, made once for every slot on first use.
    const std::vector<MaterialPtr>& Materials();
    MaterialPtr Material();  // slot 0; null for a model without slots
    // The same as SetSharedMaterials: the list is used as given.
    void SetMaterials(std::vector<MaterialPtr> materials) { SetSharedMaterials(std::move(materials)); }

    // The model's box as placed in the world (as authored, without the animation pose).
    ::herd::Bounds Bounds() const;

    // What to draw with: one entry per slot set, null entries for the model's own.
    std::span<const MaterialPtr> DrawMaterials() const { return materials_; }

private:
    HERD_FIELD_ACCESS(MeshRenderer);

    std::string model_;
    std::vector<MaterialPtr> materials_;
    bool instanced_ = false;
    mutable const ModelDef* resolved_ = nullptr;
    mutable uint32_t resolvedGeneration_ = 0;
};

}  // namespace herd
