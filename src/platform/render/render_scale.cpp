#include "platform/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace herd {

namespace {

constexpr float kStep = 0.05f;
constexpr int kHighestStep = 20;
constexpr int kLowestStep = 14;
static_assert(kLowestStep * kStep > kLowestAutomaticRenderScale - 1e-4f &&
              kLowestStep * kStep < kLowestAutomaticRenderScale + 1e-4f);
// A step up is taken only when the frame, grown as the pixel count grows, would still
// be this far under budget: the room that keeps the scale from flickering.
constexpr float kRoomToGrow = 0.8f;
// Medians this close count as the same speed.
constexpr float kSameSpeed = 0.03f;

}  // namespace

RenderScaleGovernor::RenderScaleGovernor(float budgetSeconds) : budget_(budgetSeconds), step_(kHighestStep) {}

float RenderScaleGovernor::Scale() const { return step_ * kStep; }

float RenderScaleGovernor::AddFrame(float seconds) {
    // A clock that goes backwards or a NaN counts as a frame over budget, never as room.
    frames_[count_++] = std::isfinite(seconds) && seconds >= 0.0f ? seconds : budget_ * 2.0f;
    if (count_ < kBatch) return Scale();
    count_ = 0;
    std::nth_element(frames_.begin(), frames_.begin() + kBatch / 2, frames_.end());
    const float median = frames_[kBatch / 2];
    ++batch_;
    for (int i = 0; i < kSteps; ++i) {
        if (seen_[i] > 0.0f && batch_ - seenAt_[i] > kForgetAfter) seen_[i] = 0.0f;
    }
    seen_[step_] = median;
    seenAt_[step_] = batch_;
    // A higher scale that was as fast wins back at once.
    for (int higher = kHighestStep; higher > step_; --higher) {
        if (seen_[higher] > 0.0f && seen_[higher] <= median * (1.0f + kSameSpeed)) {
            step_ = higher;
            holdUntil_ = batch_ + kForgetAfter;
            return Scale();
        }
    }
    // Fill grows with the square of the scale; the rest of the frame does not, so this
    // guess errs toward taking more steps down and fewer up.
    const float scale = Scale();
    if (median > budget_ && batch_ >= holdUntil_) {
        const float wanted = scale * std::sqrt(budget_ / median);
        const int step = std::clamp(std::min(static_cast<int>(std::floor(wanted / kStep + 1e-3f)), step_ - 1),
                                    kLowestStep, kHighestStep);
        const bool knownNoFaster = seen_[step] > 0.0f && seen_[step] >= median * (1.0f - kSameSpeed);
        if (!knownNoFaster) step_ = step;
    } else if (step_ < kHighestStep) {
        const float grown = (step_ + 1) * kStep / scale;
        if (median * grown * grown < budget_ * kRoomToGrow) ++step_;
    }
    return Scale();
}

}  // namespace herd
