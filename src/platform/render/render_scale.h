#pragma once
// The share of the window's width and height the 3D view is drawn at, and its automatic
// choice: a governor fed with each frame's work time that lowers the scale while frames
// run over their budget and raises it once there is clear room again. It moves in steps
// of 0.05 and judges the median of a batch of frames, so one slow frame changes nothing
// and a scale that sits near the budget does not flicker between two steps. It remembers
// the median each scale gave: a lower scale that did not make frames faster (on a
// software rasteriser, stretching the picture can cost what the smaller one saved) is
// left for a higher one that was as fast, and no step down is tried again for a while.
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
    // Batches after which what a scale gave is forgotten, so a change of load is seen.
    static constexpr int kForgetAfter = 240;

private:
    static constexpr int kSteps = 21;  // 0, 0.05, ... 1

    float budget_;
    int step_;  // the scale in steps of 0.05
    std::array<float, kBatch> frames_{};
    int count_ = 0;
    std::array<float, kSteps> seen_{};  // the median last measured at each step; 0: none
    std::array<int, kSteps> seenAt_{};  // the batch it was measured in
    int batch_ = 0;
    int holdUntil_ = 0;  // no step down before this batch: the last one brought nothing
};

}  // namespace herd
