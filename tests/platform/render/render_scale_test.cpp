#include "platform/render/render_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace herd {
namespace {

constexpr float kBudget = 1.0f / 120.0f;

// A frame's work time from its number and the scale it was drawn at.
using FrameCost = std::function<float(int frame, float scale)>;

struct GovernorCase {
    const char* name;
    FrameCost cost;
    int frames;
    float finalScale;
    int mostChanges;  // how often the scale may move over the whole run
};

// Fill-bound frames: a fixed part and a part that grows with the pixel count.
FrameCost Fill(float fixedMs, float fillMsAtFull) {
    return [=](int, float s) { return (fixedMs + fillMsAtFull * s * s) / 1000.0f; };
}

class RenderScaleGovernorTest : public testing::TestWithParam<GovernorCase> {};

TEST_P(RenderScaleGovernorTest, SettlesWithinItsRangeWithoutFlicker) {
    const GovernorCase& c = GetParam();
    RenderScaleGovernor governor(kBudget);
    float scale = governor.Scale();
    int changes = 0;
    for (int i = 0; i < c.frames; ++i) {
        const float next = governor.AddFrame(c.cost(i, scale));
        EXPECT_GE(next, kLowestAutomaticRenderScale - 1e-4f) << "frame " << i;
        EXPECT_LE(next, 1.0f + 1e-4f) << "frame " << i;
        if (next != scale) ++changes;
        scale = next;
    }
    EXPECT_NEAR(scale, c.finalScale, 1e-4f);
    EXPECT_LE(changes, c.mostChanges);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderScaleGovernorTest,
    testing::Values(
        GovernorCase{"FastFramesKeepFullScale", Fill(1.0f, 3.0f), 600, 1.0f, 0},
        GovernorCase{"HopelessFramesStopAtTheFloor", Fill(20.0f, 20.0f), 600, 0.7f, 6},
        // 1 + 10 s^2 ms is under 8.33 ms up to s = 0.856.
        GovernorCase{"FillBoundFramesSettleUnderBudget", Fill(1.0f, 10.0f), 1200, 0.85f, 3},
        GovernorCase{"OneSlowFrameInTenChangesNothing", [](int i, float) { return i % 10 == 0 ? 0.05f : 0.004f; }, 600,
                     1.0f, 0},
        GovernorCase{"ScaleComesBackWhenTheLoadGoes",
                     [](int i, float s) { return (i < 300 ? 20.0f : 1.0f) * s * s / 1000.0f; }, 900, 1.0f, 12},
        // Stretching the smaller picture costs what it saves: the full scale is kept.
        GovernorCase{"ScaleThatBringsNothingIsLeft", [](int, float) { return 0.012f; }, 1200, 1.0f, 2},
        GovernorCase{"SmallerButSlowerIsLeft", [](int, float s) { return s < 1.0f ? 0.013f : 0.012f; }, 1200, 1.0f, 2},
        // Frames that vary from batch to batch on a busy machine, whatever the scale.
        GovernorCase{"NoisyFramesThatNoScaleHelpsKeepFullScale",
                     [](int i, float) { return static_cast<float>(11 + (i / 30 * 7) % 5) / 1000.0f; }, 2400, 1.0f, 2},
        // A clock that cannot be read counts as slow, and no scale helps that.
        GovernorCase{"BrokenClockReadingsStayInRange",
                     [](int, float) { return std::numeric_limits<float>::quiet_NaN(); }, 600, 1.0f, 2}),
    [](const testing::TestParamInfo<GovernorCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace herd
