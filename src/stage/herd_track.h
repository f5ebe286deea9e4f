#pragma once
// The leader's recorded track, one point a physics step, which the followers walk in
// single file: each stands at the newest point far enough behind the one ahead of it.
#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace herd {

struct TrackPoint {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The newest index below `before` whose point lies farther than `interval` from `from`,
// the interval compared with the squared distance as the herd always has; -1 for none.
// `longestStep` is at least the distance between any two neighbouring points of the
// track (0 when unknown): points that cannot be far enough yet are passed over untested,
// and the answer is the one a walk testing every point gives.
int FindTrackIndex(std::span<const TrackPoint> track, float longestStep, int before, glm::vec3 from, float interval);

}  // namespace herd
