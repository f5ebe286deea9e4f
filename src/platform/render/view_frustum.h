#pragma once
// The six planes of a camera's view volume, taken from its view-projection matrix (GL's
// clip space, -w to w on every axis), to leave out on the processor what the camera cannot
// see: the renderer has no culling of its own, and on a software rasteriser every vertex
// sent is shaded and clipped by the processor anyway. The test is conservative: a sphere
// that may touch the volume counts as seen, so nothing visible is ever left out.
#include <array>

#include <glm/glm.hpp>

namespace herd {

class ViewFrustum {
public:
    explicit ViewFrustum(const glm::mat4& viewProj);

    // False only when the sphere lies wholly outside one of the planes.
    bool SeesSphere(const glm::vec3& centre, float radius) const;

private:
    // xyz: the inward normal, unit length; w: the offset, so that inside is dot + w >= 0.
    std::array<glm::vec4, 6> planes_;
};

// The smallest sphere about its centre that holds a unit primitive (every shape fits the
// cube from -0.5 to 0.5) placed by an affine matrix.
float UnitShapeRadius(const glm::mat4& world);

}  // namespace herd
