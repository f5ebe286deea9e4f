#pragma once
// An RGBA colour with components in 0..1. It is a glm::vec4, so it goes wherever one
// does; the distinct type lets templates write it as "#RRGGBB" instead of a vector.
#include <glm/glm.hpp>

namespace herd {

struct Color : glm::vec4 {
    constexpr Color() : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f) {}
    constexpr Color(float r, float g, float b, float a = 1.0f) : glm::vec4(r, g, b, a) {}
    constexpr Color(const glm::vec4& v) : glm::vec4(v) {}  // NOLINT: a colour is a vec4
};

}  // namespace herd
