#include "platform/render/ribbon_trail.h"

#include <algorithm>

namespace herd {

RibbonTrail::RibbonTrail(int maxPoints, float minDistance, float lifetime) :
    maxPoints_(static_cast<size_t>(std::max(maxPoints, 2))), minDistance_(minDistance), lifetime_(lifetime) {
    points_.reserve(maxPoints_);
    times_.reserve(maxPoints_);
}

void RibbonTrail::Clear() {
    points_.clear();
    times_.clear();
}

void RibbonTrail::Update(const glm::vec3& position, float now) {
    // The head follows the object; a new head is laid once the old one is far enough
    // behind, so the ribbon stays smooth without a point per frame.
    if (points_.size() < 2 || glm::distance(points_[points_.size() - 2], position) >= minDistance_) {
        if (points_.size() == maxPoints_) {
            points_.erase(points_.begin());
            times_.erase(times_.begin());
        }
        points_.push_back(position);
        times_.push_back(now);
    } else {
        points_.back() = position;
        times_.back() = now;
    }
    size_t expired = 0;
    while (expired + 1 < times_.size() && now - times_[expired] > lifetime_) ++expired;
    if (expired > 0) {
        points_.erase(points_.begin(), points_.begin() + static_cast<long>(expired));
        times_.erase(times_.begin(), times_.begin() + static_cast<long>(expired));
    }
}

}  // namespace herd
