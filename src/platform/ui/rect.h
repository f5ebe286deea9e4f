#pragma once
// An axis-aligned rectangle by its corners. Used in canvas units, screen pixels and
// texture coordinates alike; each use says which.
#include <glm/glm.hpp>

namespace herd {

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    static Rect FromPositionSize(glm::vec2 position, glm::vec2 size) { return {position, position + size}; }
    static Rect FromCenter(glm::vec2 centre, glm::vec2 size) { return {centre - 0.5f * size, centre + 0.5f * size}; }
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return 0.5f * (min + max); }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    // Edges count as inside, so neighbouring elements both claim the shared edge; the
    // topmost wins in hit tests.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const Rect&) const = default;
};

}  // namespace herd
