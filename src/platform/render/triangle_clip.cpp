#include "platform/render/triangle_clip.h"

#include <cmath>

namespace herd {
namespace {

uint32_t LerpColor(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFFu);
        const float cb = static_cast<float>((b >> shift) & 0xFFu);
        out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

// Keeps the side of the line position[axis] == bound where (position[axis] - bound) * sign
// is not negative.
int ClipBySide(const ClippedPolygon& in, int count, int axis, float bound, float sign, ClippedPolygon& out) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const ClipVertex& prev = in[(i + count - 1) % count];
        const ClipVertex& cur = in[i];
        const float dPrev = (prev.position[axis] - bound) * sign;
        const float dCur = (cur.position[axis] - bound) * sign;
        // A corner on the line is kept as it is, so only a strict crossing adds one.
        if ((dPrev < 0.0f && dCur > 0.0f) || (dPrev > 0.0f && dCur < 0.0f)) {
            const float t = dPrev / (dPrev - dCur);
            ClipVertex& v = out[n++];
            v.position = prev.position + (cur.position - prev.position) * t;
            v.position[axis] = bound;  // exactly on the side, whatever the rounding
            v.uv = prev.uv + (cur.uv - prev.uv) * t;
            v.color = LerpColor(prev.color, cur.color, t);
        }
        if (dCur >= 0.0f) out[n++] = cur;
    }
    return n;
}

}  // namespace

int ClipTriangle(const std::array<ClipVertex, 3>& triangle, glm::vec2 lo, glm::vec2 hi, ClippedPolygon& out) {
    ClippedPolygon scratch;
    out[0] = triangle[0];
    out[1] = triangle[1];
    out[2] = triangle[2];
    int count = 3;
    count = ClipBySide(out, count, 0, lo.x, 1.0f, scratch);
    count = ClipBySide(scratch, count, 0, hi.x, -1.0f, out);
    count = ClipBySide(out, count, 1, lo.y, 1.0f, scratch);
    count = ClipBySide(scratch, count, 1, hi.y, -1.0f, out);
    return count >= 3 ? count : 0;
}

}  // namespace herd
