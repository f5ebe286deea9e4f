/*
 * Builds unit-sized triangle meshes for the primitive shapes, plus a flat disc. Each builder
 * appends vertices with their normals first and then joins them by index through AddTriangle,
 * which derives the winding from those normals. Round shapes are assembled from shared pieces:
 * latitude bands for spheres and capsule ends, flat caps for cylinders, cones and discs. Vertices
 * are duplicated wherever two surfaces need different normals at the same place. BuildPrimitive
 * picks the segment counts, and the name functions convert between shapes and their text names.
 */
#include "platform/render/primitive_mesh.h"

#include <cmath>

namespace herd {
namespace {

constexpr float kPi = 3.14159265358979f;

// Callers may pass a normal of any length except zero, which cannot be normalised. The returned
// index is what the triangles refer to.
uint32_t AddVertex(MeshData& mesh, const glm::vec3& position, const glm::vec3& normal) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(glm::normalize(normal));
    return static_cast<uint32_t>(mesh.positions.size() - 1);
}

// Winds the triangle so that it faces the way its vertex normals point; the builders
// then never have to track orientation by hand.
void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
    // The face normal is compared with the sum of the three vertex normals; a negative dot product
    // means the corners run clockwise seen from outside, and swapping two of them reverses that.
    // The normals must therefore point outward before any triangle is added.
    const glm::vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    const glm::vec3 normals = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    if (glm::dot(face, normals) < 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// The corners must follow the outline in order, either way round, because the quad is split along
// the diagonal from a to c.
void AddQuad(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(mesh, a, b, c);
    AddTriangle(mesh, a, c, d);
}

glm::vec3 Ring(float angle, float radius, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

// A fan around a centre vertex. The rim gets vertices of its own with the cap's vertical normal,
// so the edge against a side wall stays sharp in shading.
void AddCap(MeshData& mesh, int segments, float y, float normalY) {
    const uint32_t centre = AddVertex(mesh, {0, y, 0}, {0, normalY, 0});
    const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    for (int i = 0; i < segments; ++i) {
        AddVertex(mesh, Ring(2 * kPi * i / segments, 0.5f, y), {0, normalY, 0});
    }
    for (int i = 0; i < segments; ++i) {
        // The modulo joins the last rim vertex back to the first; with 12 segments, i = 11
        // connects rim vertices 11 and 0.
        AddTriangle(mesh, centre, first + i, first + (i + 1) % segments);
    }
}

// Rings of an ellipsoid-like surface from latitude lat0 to lat1 (radians, -pi/2 at the
// bottom), centred at centreY with vertical radius radiusY.
void AddLatitudeBand(MeshData& mesh, int segments, int rings, float lat0, float lat1, float centreY, float radiusY) {
    const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    for (int r = 0; r <= rings; ++r) {
        const float lat = lat0 + (lat1 - lat0) * r / rings;
        const float cy = std::sin(lat);
        const float cr = std::cos(lat);
        // Each ring repeats its first position at the end, giving segments + 1 vertices, so the
        // index arithmetic below needs no wrap-around.
        for (int s = 0; s <= segments; ++s) {
            const float lon = 2 * kPi * s / segments;
            const glm::vec3 p{0.5f * cr * std::cos(lon), centreY + radiusY * cy, 0.5f * cr * std::sin(lon)};
            // The gradient of the ellipsoid gives its normal.
            const glm::vec3 n{cr * std::cos(lon) / 0.5f, cy / radiusY, cr * std::sin(lon) / 0.5f};
            AddVertex(mesh, p, n);
        }
    }
    const int stride = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Here a and b lie on the lower ring, d and c directly above them. At the bottom pole
            // a and b coincide, at the top pole c and d do, so one triangle is enough for those
            // cells. A sphere of 12 segments and 7 rings thus has 168 - 24 = 144 triangles.
            const uint32_t a = first + r * stride + s;
            const uint32_t b = a + 1;
            const uint32_t c = a + stride + 1;
            const uint32_t d = a + stride;
            // Degenerate triangles at the poles are dropped.
            if (r > 0 || std::cos(lat0) > 1e-4f) AddTriangle(mesh, a, b, c);
            if (r < rings - 1 || std::cos(lat1) > 1e-4f) AddTriangle(mesh, a, c, d);
        }
    }
}

}  // namespace

// Compares against PrimitiveShapeName for each enum value, so a new shape needs both a name there
// and a higher kPrimitiveShapeCount to be parsed. The match is exact and case-sensitive.
std::optional<PrimitiveShape> ParsePrimitiveShape(std::string_view name) {
    for (int i = 0; i < kPrimitiveShapeCount; ++i) {
        const auto shape = static_cast<PrimitiveShape>(i);
        if (name == PrimitiveShapeName(shape)) return shape;
    }
    return std::nullopt;
}

const char* PrimitiveShapeName(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box: return "box";
        case PrimitiveShape::Sphere: return "sphere";
        case PrimitiveShape::Cylinder: return "cylinder";
        case PrimitiveShape::Cone: return "cone";
        case PrimitiveShape::Capsule: return "capsule";
    }
    return "box";
}

// Each of the six faces has four vertices of its own, 24 in all, so that normals are not shared
// across edges. For the x axis, u runs along y and v along z.
MeshData BuildBox() {
    MeshData mesh;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            const glm::vec3 n = axes[axis] * sign;
            const glm::vec3 u = axes[(axis + 1) % 3] * 0.5f;
            const glm::vec3 v = axes[(axis + 2) % 3] * 0.5f;
            const glm::vec3 c = n * 0.5f;
            const uint32_t a = AddVertex(mesh, c - u - v, n);
            const uint32_t b = AddVertex(mesh, c + u - v, n);
            const uint32_t d = AddVertex(mesh, c + u + v, n);
            const uint32_t e = AddVertex(mesh, c - u + v, n);
            AddQuad(mesh, a, b, d, e);
        }
    }
    return mesh;
}

MeshData BuildSphere(int segments, int rings) {
    MeshData mesh;
    AddLatitudeBand(mesh, segments, rings, -kPi / 2, kPi / 2, 0.0f, 0.5f);
    return mesh;
}

MeshData BuildCylinder(int segments) {
    MeshData mesh;
    const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * i / segments;
        const glm::vec3 n{std::cos(a), 0, std::sin(a)};
        AddVertex(mesh, Ring(a, 0.5f, -0.5f), n);
        AddVertex(mesh, Ring(a, 0.5f, 0.5f), n);
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t a = first + 2 * i;
        // Vertices alternate bottom and top, so column i starts at 2i: a and a + 2 are at the
        // bottom, a + 1 and a + 3 above them.
        AddQuad(mesh, a, a + 2, a + 3, a + 1);
    }
    AddCap(mesh, segments, 0.5f, 1.0f);
    AddCap(mesh, segments, -0.5f, -1.0f);
    return mesh;
}

MeshData BuildCone(int segments) {
    MeshData mesh;
    // Side normal of a cone of radius 0.5 and height 1: (cos, 0.5, sin) normalised.
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments;
        const float a1 = 2 * kPi * (i + 1) / segments;
        const float am = 0.5f * (a0 + a1);
        const uint32_t b0 = AddVertex(mesh, Ring(a0, 0.5f, -0.5f), {std::cos(a0), 0.5f, std::sin(a0)});
        const uint32_t b1 = AddVertex(mesh, Ring(a1, 0.5f, -0.5f), {std::cos(a1), 0.5f, std::sin(a1)});
        // Each side has its own apex vertex, with the normal of the side's middle angle; in a
        // single shared apex the sideways parts would cancel and leave it pointing straight up.
        // With 12 segments the first side spans 0 to 30 degrees and its apex normal faces 15.
        const uint32_t apex = AddVertex(mesh, {0, 0.5f, 0}, {std::cos(am), 0.5f, std::sin(am)});
        AddTriangle(mesh, b0, b1, apex);
    }
    AddCap(mesh, segments, -0.5f, -1.0f);
    return mesh;
}

MeshData BuildCapsule(int segments, int ringsPerCap) {
    MeshData mesh;
    // The upper end covers y from 0.25 to 0.5 and the lower one mirrors it, leaving -0.25 to 0.25
    // for the wall. At the joins both have horizontal normals, so the shading runs on without a
    // crease.
    AddLatitudeBand(mesh, segments, ringsPerCap, 0.0f, kPi / 2, 0.25f, 0.25f);
    AddLatitudeBand(mesh, segments, ringsPerCap, -kPi / 2, 0.0f, -0.25f, 0.25f);
    const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * i / segments;
        const glm::vec3 n{std::cos(a), 0, std::sin(a)};
        AddVertex(mesh, Ring(a, 0.5f, -0.25f), n);
        AddVertex(mesh, Ring(a, 0.5f, 0.25f), n);
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t a = first + 2 * i;
        AddQuad(mesh, a, a + 2, a + 3, a + 1);
    }
    return mesh;
}

MeshData BuildDisc(int segments) {
    MeshData mesh;
    AddCap(mesh, segments, 0.0f, 1.0f);
    return mesh;
}

MeshData BuildPrimitive(PrimitiveShape shape, bool coarse) {
    switch (shape) {
        case PrimitiveShape::Box: return BuildBox();
        // The coarse sphere has 64 triangles against 144 for the full one.
        case PrimitiveShape::Sphere: return coarse ? BuildSphere(8, 5) : BuildSphere(12, 7);
        case PrimitiveShape::Cylinder: return BuildCylinder(coarse ? 8 : 12);
        case PrimitiveShape::Cone: return BuildCone(coarse ? 8 : 12);
        case PrimitiveShape::Capsule: return coarse ? BuildCapsule(8, 2) : BuildCapsule(12, 3);
    }
    return BuildBox();
}

}  // namespace herd
