#pragma once
// The recent path of a moving object, for drawing as a ribbon: a point is kept when the
// object has moved far enough, and points fade out after a lifetime.
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace herd {

class RibbonTrail {
public:
    explicit RibbonTrail(int maxPoints = 48, float minDistance = 0.08f, float lifetime = 0.6f);

    void Clear();
    // The current position of the object at game time `now`.
    void Update(const glm::vec3& position, float now);

    // Oldest first; the last point is the object's current position.
    std::span<const glm::vec3> Points() const { return points_; }

private:
    std::vector<glm::vec3> points_;
    std::vector<float> times_;
    size_t maxPoints_;
    float minDistance_;
    float lifetime_;
};

}  // namespace herd
