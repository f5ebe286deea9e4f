#include "platform/render/triangle_clip.h"

#include <gtest/gtest.h>

namespace herd {
namespace {

ClipVertex At(float x, float y) { return {{x, y}, {x / 100.0f, y / 100.0f}, 0xFF00FF00u}; }

float SignedArea(const ClipVertex* corners, int count) {
    float twice = 0.0f;
    for (int i = 0; i < count; ++i) {
        const glm::vec2 a = corners[i].position;
        const glm::vec2 b = corners[(i + 1) % count].position;
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5f * twice;
}

struct ClipCase {
    const char* name;
    std::array<ClipVertex, 3> triangle;
    int corners;
    float area;  // of what is kept, signed as the triangle's winding
};

// Every case is cut to the rectangle [10, 20] x [10, 30].
constexpr glm::vec2 kLo{10.0f, 10.0f};
constexpr glm::vec2 kHi{20.0f, 30.0f};

class TriangleClipTest : public testing::TestWithParam<ClipCase> {};

TEST_P(TriangleClipTest, KeepsExactlyThePartInside) {
    const ClipCase& c = GetParam();
    ClippedPolygon out;
    const int n = ClipTriangle(c.triangle, kLo, kHi, out);
    ASSERT_EQ(n, c.corners);
    EXPECT_NEAR(SignedArea(out.data(), n), c.area, 1e-3f);
    for (int i = 0; i < n; ++i) {
        const glm::vec2 p = out[i].position;
        EXPECT_TRUE(p.x >= kLo.x && p.x <= kHi.x && p.y >= kLo.y && p.y <= kHi.y)
            << "corner " << i << " at " << p.x << ", " << p.y;
        // Texture coordinates follow the position they were made for.
        EXPECT_NEAR(out[i].uv.x, p.x / 100.0f, 1e-5f) << "corner " << i;
        EXPECT_NEAR(out[i].uv.y, p.y / 100.0f, 1e-5f) << "corner " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleClipTest,
    testing::Values(ClipCase{"Inside", {At(12, 12), At(18, 12), At(12, 28)}, 3, 48.0f},
                    ClipCase{"InsideClockwise", {At(12, 12), At(12, 28), At(18, 12)}, 3, -48.0f},
                    ClipCase{"OutsideToTheLeft", {At(0, 12), At(9, 12), At(0, 28)}, 0, 0.0f},
                    ClipCase{"AroundTheWholeRectangle", {At(0, 0), At(100, 0), At(0, 100)}, 4, 200.0f},
                    // The tip beyond x = 20, a triangle of 12.5, is cut off.
                    ClipCase{"OneCornerThroughASide", {At(10, 10), At(25, 10), At(10, 25)}, 4, 112.5f - 12.5f},
                    ClipCase{"TouchingASideFromOutside", {At(20, 12), At(25, 12), At(20, 20)}, 0, 0.0f},
                    ClipCase{"CornersOnTheSides", {At(10, 10), At(20, 10), At(10, 30)}, 3, 100.0f},
                    // All three corners outside, every side of the rectangle cutting two edges.
                    ClipCase{"ThroughEverySide", {At(15, 4), At(24, 26), At(6, 34)}, 7, 169.45859f}),
    [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST(TriangleClip, InterpolatesEachColourChannelAtTheCut) {
    const std::array<ClipVertex, 3> triangle = {
        ClipVertex{{0, 20}, {0, 0}, 0x00000000u},
        ClipVertex{{40, 20}, {1, 0}, 0xFF8040FFu},
        ClipVertex{{0, 40}, {0, 1}, 0x00000000u},
    };
    ClippedPolygon out;
    const int n = ClipTriangle(triangle, {0, 0}, {20, 100}, out);
    ASSERT_EQ(n, 4);
    // The edge from (0, 20) to (40, 20) is cut half way, at x = 20.
    bool found = false;
    for (int i = 0; i < n; ++i) {
        if (out[i].position != glm::vec2(20, 20)) continue;
        found = true;
        EXPECT_FLOAT_EQ(out[i].uv.x, 0.5f);
        EXPECT_EQ(out[i].color, 0x80402080u);
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace herd
