#include "platform/render/view_frustum.h"

#include <algorithm>
#include <cmath>

namespace herd {

ViewFrustum::ViewFrustum(const glm::mat4& viewProj) {
    // A point is inside when -w <= x, y, z <= w: each side is row 3 plus or minus row i.
    const glm::mat4 rows = glm::transpose(viewProj);
    for (int axis = 0; axis < 3; ++axis) {
        planes_[2 * axis] = rows[3] + rows[axis];
        planes_[2 * axis + 1] = rows[3] - rows[axis];
    }
    for (glm::vec4& p : planes_) {
        const float length = glm::length(glm::vec3(p));
        // A degenerate plane (a camera with no volume) is left to keep everything.
        p = length > 1e-12f ? p / length : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

bool ViewFrustum::SeesSphere(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& p : planes_) {
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    }
    return true;
}

float UnitShapeRadius(const glm::mat4& world) {
    // The farthest corner: the cube's four diagonals as placed, the longest halved.
    const glm::vec3 x(world[0]), y(world[1]), z(world[2]);
    const float longest = std::max({glm::dot(x + y + z, x + y + z), glm::dot(x + y - z, x + y - z),
                                    glm::dot(x - y + z, x - y + z), glm::dot(x - y - z, x - y - z)});
    return 0.5f * std::sqrt(longest);
}

}  // namespace herd
