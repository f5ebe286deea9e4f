// The hit test's quick rejection by an element's screen box must never change an answer:
// every point near an element, on its edges and just past them, is judged as the plain
// inverse would judge it, for turned, mirrored, squashed and vanished elements alike.
#include <cmath>
#include <ostream>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "platform/ui/element_walk.h"

namespace herd {
namespace {

struct FrameCase {
    const char* name;
    glm::vec2 size;
    glm::vec2 pivot;
    glm::vec2 position;
    float degrees;
    glm::vec2 scale;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class HitBoundsTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(HitBoundsTest, AgreesWithThePlainInverseAroundTheElement) {
    const FrameCase& c = GetParam();
    ElementWalk::Frame frame;
    frame.size = c.size;
    frame.pivot = c.pivot;
    frame.world = glm::translate(glm::mat4(1.0f), glm::vec3(c.position, 0.0f));
    frame.world = glm::rotate(frame.world, glm::radians(c.degrees), glm::vec3(0.0f, 0.0f, 1.0f));
    frame.world = glm::scale(frame.world, glm::vec3(c.scale, 1.0f));
    const Rect local = frame.LocalRect();
    int inside = 0;
    // Local points from well outside to well inside, through both edges on each axis,
    // with the edges themselves and their nearest floats among them.
    const float steps[] = {-0.5f, -0.01f, -1e-6f,       0.0f, 1e-6f,        0.3f,
                           0.5f,  0.99f,  1.0f - 1e-6f, 1.0f, 1.0f + 1e-6f, 1.5f};
    for (float u : steps) {
        for (float v : steps) {
            const glm::vec2 at = local.min + glm::vec2(u, v) * (local.max - local.min);
            for (const glm::vec2 screen : {glm::vec2(frame.world * glm::vec4(at, 0.0f, 1.0f)), c.position + at}) {
                const bool plain = local.Contains(frame.ScreenToLocal(screen));
                inside += plain ? 1 : 0;
                EXPECT_EQ(frame.ContainsScreenPoint(screen), plain)
                    << "local " << at.x << ", " << at.y << " screen " << screen.x << ", " << screen.y;
            }
        }
    }
    // A case that only ever asks about points off the element would not test the box.
    if (c.scale.x != 0.0f && c.scale.y != 0.0f && c.size.x > 0.0f) {
        EXPECT_GT(inside, 0);
    }
}

const FrameCase kFrames[] = {
    {"Upright", {100.0f, 40.0f}, {0.5f, 0.5f}, {360.0f, 640.0f}, 0.0f, {1.0f, 1.0f}},
    {"CornerPivotScaledUp", {100.0f, 40.0f}, {0.0f, 1.0f}, {10.0f, 1270.0f}, 0.0f, {2.5f, 2.5f}},
    {"Turned", {200.0f, 30.0f}, {0.5f, 0.5f}, {300.0f, 500.0f}, 30.0f, {1.0f, 1.0f}},
    {"TurnedAndSquashed", {200.0f, 30.0f}, {0.2f, 0.7f}, {300.0f, 500.0f}, -75.0f, {1.0f, 0.05f}},
    {"Mirrored", {80.0f, 80.0f}, {0.5f, 0.5f}, {100.0f, 100.0f}, 0.0f, {-1.0f, 1.0f}},
    {"UpsideDown", {80.0f, 20.0f}, {0.5f, 0.5f}, {100.0f, 100.0f}, 180.0f, {1.0f, -2.0f}},
    {"PoppingIn", {300.0f, 300.0f}, {0.5f, 0.5f}, {540.0f, 960.0f}, 0.0f, {1e-4f, 1e-4f}},
    {"Vanished", {300.0f, 300.0f}, {0.5f, 0.5f}, {540.0f, 960.0f}, 0.0f, {0.0f, 1.0f}},
    {"FarFromTheOrigin", {50.0f, 50.0f}, {0.5f, 0.5f}, {20000.0f, -15000.0f}, 10.0f, {1.0f, 1.0f}},
    {"NoSize", {0.0f, 0.0f}, {0.5f, 0.5f}, {200.0f, 200.0f}, 0.0f, {1.0f, 1.0f}},
};

INSTANTIATE_TEST_SUITE_P(Frames, HitBoundsTest, ::testing::ValuesIn(kFrames),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace herd
