#pragma once
// Cuts a 2D triangle to an axis-aligned rectangle on the processor, carrying its texture
// coordinates and colour along, so that an interface list drawn under many clip rectangles
// can go to the driver as one draw: each scissor change costs the software rasteriser a
// copy of its whole pipeline state (tens of kB) for the rest of the frame. A cut edge lies
// exactly on the rectangle's side, so with sides on whole pixels the pixels drawn are those
// a scissor would keep.
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

namespace herd {

struct ClipVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    uint32_t color = 0;  // four 8-bit channels, interpolated each on its own
};

// A triangle cut by the four sides of a rectangle has at most seven corners.
inline constexpr int kMaxClippedCorners = 7;
using ClippedPolygon = std::array<ClipVertex, kMaxClippedCorners>;

// The part of the triangle inside [lo, hi] as a convex polygon in the triangle's winding;
// returns its corner count: 0 when nothing of it is inside, else 3 to 7.
int ClipTriangle(const std::array<ClipVertex, 3>& triangle, glm::vec2 lo, glm::vec2 hi, ClippedPolygon& out);

}  // namespace herd
