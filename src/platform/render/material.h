#pragma once
// A material at run time: the main colour, named colour properties such as
// "_EmissionColor", and keywords such as "_EMISSION". The catalogue's materials are
// shared (changing one changes every model that uses it); Clone makes a private copy.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace herd {

inline constexpr std::string_view kMainColorProperty = "_Color";
inline constexpr std::string_view kEmissionColorProperty = "_EmissionColor";
inline constexpr std::string_view kEmissionKeyword = "_EMISSION";
// A sky material's colour at the horizon (its main colour is the top of the sky).
inline constexpr std::string_view kHorizonColorProperty = "_HorizonColor";

// What the renderer needs of a material for one draw.
struct MaterialSample {
    glm::vec4 color{1.0f};
    glm::vec3 emission{0.0f};
};

class Material {
public:
    Material() = default;
    explicit Material(std::string name, const glm::vec4& color = glm::vec4(1.0f));

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const glm::vec4& Color() const { return color_; }
    void SetColor(const glm::vec4& color) { color_ = color; }

    // Named colour properties; "_Color" is the main colour. Reading one that was never
    // set gives black (transparent black for alpha).
    glm::vec4 GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const glm::vec4& value);
    bool HasProperty(std::string_view property) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    // Emission counts only while "_EMISSION" is enabled, as a lit shader would see it.
    glm::vec3 EffectiveEmission() const;
    MaterialSample Sample() const { return {color_, EffectiveEmission()}; }

    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

private:
    struct Property {
        std::string name;
        glm::vec4 value;
    };

    std::string name_;
    glm::vec4 color_{1.0f};
    std::vector<Property> properties_;
    std::vector<std::string> keywords_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace herd
