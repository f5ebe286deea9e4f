#pragma once
// The share of the window's width and height the 3D view is drawn at, and its automatic
// choice: a governor fed with each frame's work time that lowers the scale while frames
// run over their budget and raises it once there is clear room again. It moves in steps
// of 0.05 and judges the median of a batch of frames, so one slow frame changes nothing
// and a scale that sits near the budget does not flicker between two steps.
#include <array>

namespace herd {

// Below this the picture turns to mush at the window sizes the game runs at.
inline constexpr float kLowestRenderScale = 0.5f;
// The automatic mode never goes below this: past it, edges visibly smear.
inline constexpr float kLowestAutomaticRenderScale = 0.7f;

class RenderScaleGovernor {
public:
    // budgetSeconds: the longest a frame may take (e.g. 1/120 s).
    explicit RenderScaleGovernor(float budgetSeconds);

    // One frame's work time in seconds, without the loop's rest between frames; returns
    // the scale for the next frame.
    float AddFrame(float seconds);
    float Scale() const;

    static constexpr int kBatch = 30;

private:
    float budget_;
    int step_;  // the scale in steps of 0.05
    std::array<float, kBatch> frames_{};
    int count_ = 0;
};

}  // namespace herd
