#include "stage/herd_track.h"

#include <algorithm>
#include <cmath>

namespace herd {

int FindTrackIndex(std::span<const TrackPoint> track, float longestStep, int before, glm::vec3 from, float interval) {
    // By the triangle inequality, k points on from one at distance r lie within r + k *
    // longestStep. The margins (a thousandth of the reach, a thousandth more step) dwarf
    // the rounding of the distances, so a point passed over is never one the full walk
    // would stop at.
    const float reach = interval > 0.0f ? std::sqrt(interval) * 0.999f : 0.0f;
    const float step = longestStep * 1.001f;
    for (int i = std::min(before, static_cast<int>(track.size())) - 1; i >= 0; --i) {
        const glm::vec3 d = track[static_cast<size_t>(i)].position - from;
        const float squared = glm::dot(d, d);
        if (squared > interval) return i;
        const float room = reach - std::sqrt(squared);
        if (step > 0.0f && room > step) i -= static_cast<int>(std::min(room / step, static_cast<float>(i)));
    }
    return -1;
}

}  // namespace herd
