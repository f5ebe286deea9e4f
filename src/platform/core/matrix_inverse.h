#pragma once
// Inverses of 4x4 matrices, kept by the matrix's bits. A frame asks for the inverses of
// the same few matrices again and again (an interface element's at every pointer event, a
// parent's at every placement of a child in world space), and a kept answer is exactly
// what working it out again would give. Main thread only, as every scene is.
#include <glm/glm.hpp>

namespace herd {

struct KeptInverse {
    glm::mat4 inverse{0.0f};  // glm::inverse of the matrix, whatever its determinant
    float determinant = 0.0f;
};

const KeptInverse& InverseKept(const glm::mat4& m);

}  // namespace herd
