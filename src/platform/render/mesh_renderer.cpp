/*
 * Finds the catalogue model on demand and lays this renderer's materials over the model's own,
 * slot by slot. An empty or missing entry means the model's material, so replacements can be
 * sparse. Materials fills the slots with private copies, and setting materials ends that private
 * state.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/transform.h"

namespace herd {

void MeshRenderer::SetModel(std::string modelName) {
    model_ = std::move(modelName);
    resolved_ = nullptr;
}

const ModelDef& MeshRenderer::Model() const {
    // The pointer is looked up again after SetModel or a change of generation, so one from an
    // earlier catalogue generation is not followed.
    if (!resolved_ || resolvedGeneration_ != Art::Generation()) {
        ArtCatalogue& art = Art::Catalogue();
        resolved_ = &art.Model(model_);
        resolvedGeneration_ = Art::Generation();
    }
    return *resolved_;
}

std::vector<MaterialPtr> MeshRenderer::SharedMaterials() const {
    const ModelDef& model = Model();
    std::vector<MaterialPtr> out(model.materials.size());
    for (size_t slot = 0; slot < out.size(); ++slot) {
        out[slot] = slot < materials_.size() && materials_[slot] ? materials_[slot] : model.materials[slot];
    }
    return out;
}

MaterialPtr MeshRenderer::SharedMaterial() const {
    const ModelDef& model = Model();
    if (model.materials.empty()) return nullptr;
    return !materials_.empty() && materials_[0] ? materials_[0] : model.materials[0];
}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    if (materials.size() < materials_.size()) {
        for (size_t i = 0; i < materials.size(); ++i) materials_[i] = std::move(materials[i]);
    } else {
        materials_ = std::move(materials);
    }
    // Makes the next Materials call copy what was given, so that edits do not reach a material
    // shared with others.
    instanced_ = false;
}

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = std::move(material);
    instanced_ = false;
}

const std::vector<MaterialPtr>& MeshRenderer::Materials() {
    if (!instanced_) {
        std::vector<MaterialPtr> shared = SharedMaterials();
        // Only ever grows, so replacements beyond this model's slots survive.
        materials_.resize(std::max(materials_.size(), shared.size()));
        for (size_t slot = 0; slot < shared.size(); ++slot) {
            // The full name is needed because Material alone means the member function here.
            materials_[slot] = shared[slot] ? shared[slot]->Clone() : std::make_shared<::herd::Material>();
        }
        instanced_ = true;
    }
    return materials_;
}

MaterialPtr MeshRenderer::Material() {
    const std::vector<MaterialPtr>& all = Materials();
    // The model's slots are checked too, since the list may still hold entries set for another
    // model.
    return Model().materials.empty() || all.empty() ? nullptr : all[0];
}

::herd::Bounds MeshRenderer::Bounds() const { return TransformBounds(Model().bounds, GetTransform().LocalToWorld()); }

HERD_COMPONENT(MeshRenderer) {
    r.Field("model", &MeshRenderer::model_);
    r.Field("materials", &MeshRenderer::materials_);
    r.Field("castShadow", &MeshRenderer::castShadow);
}

}  // namespace herd
