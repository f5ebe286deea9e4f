#pragma once
// Triangle meshes of the primitive shapes that art models are built from. Every shape
// fits the cube [-0.5, 0.5]^3, so a part's scale is its size. Triangles wind
// counter-clockwise seen from outside (the outward normal is cross(b - a, c - a)).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace herd {

enum class PrimitiveShape { Box, Sphere, Cylinder, Cone, Capsule };
inline constexpr int kPrimitiveShapeCount = 5;

std::optional<PrimitiveShape> ParsePrimitiveShape(std::string_view name);
const char* PrimitiveShapeName(PrimitiveShape shape);

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> indices;

    size_t TriangleCount() const { return indices.size() / 3; }
};

MeshData BuildBox();
MeshData BuildSphere(int segments, int rings);
// Axis along y; caps are flat.
MeshData BuildCylinder(int segments);
// Base at y = -0.5, apex at y = +0.5.
MeshData BuildCone(int segments);
// Axis along y. The rounded ends are half-ellipsoids a quarter of the height tall, so a
// capsule scaled to (d, 2d, d) has exactly hemispherical ends.
MeshData BuildCapsule(int segments, int ringsPerCap);
// A flat disc in the xz plane facing +y (radius 0.5), for ground decals.
MeshData BuildDisc(int segments);

// The resolution the renderer uses for each shape: low-poly, but round enough to read.
// The coarse version is for parts too small on screen for the difference to show
// (eyes, noses, feet), which are many.
MeshData BuildPrimitive(PrimitiveShape shape, bool coarse = false);

}  // namespace herd
