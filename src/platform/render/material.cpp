/*
 * Keeps the main colour in its own field and other named colours in a list searched by name. The
 * property methods send the main colour's name to that field, so both ways of setting it agree and
 * it never enters the list.
 */
#include "platform/render/material.h"

#include <algorithm>

namespace herd {

Material::Material(std::string name, const glm::vec4& color) : name_(std::move(name)), color_(color) {}

glm::vec4 Material::GetColor(std::string_view property) const {
    if (property == kMainColorProperty) return color_;
    for (const Property& p : properties_) {
        if (p.name == property) return p.value;
    }
    return glm::vec4(0.0f);
}

void Material::SetColor(std::string_view property, const glm::vec4& value) {
    if (property == kMainColorProperty) {
        color_ = value;
        return;
    }
    for (Property& p : properties_) {
        if (p.name == property) {
            p.value = value;
            return;
        }
    }
    // Reached only when no entry has this name, so names stay unique.
    properties_.push_back({std::string(property), value});
}

bool Material::HasProperty(std::string_view property) const {
    if (property == kMainColorProperty) return true;
    return std::any_of(properties_.begin(), properties_.end(), [&](const Property& p) { return p.name == property; });
}

void Material::EnableKeyword(std::string_view keyword) {
    // Adding only absent keywords keeps the list free of duplicates.
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

glm::vec3 Material::EffectiveEmission() const {
    // The stored colour is kept while the keyword is off, so enabling it again restores the
    // emission.
    if (!IsKeywordEnabled(kEmissionKeyword)) return glm::vec3(0.0f);
    return glm::vec3(GetColor(kEmissionColorProperty));
}

}  // namespace herd
