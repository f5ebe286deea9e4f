/*
 * Cuts triangles to their command's clip rectangle, so that neighbouring commands with the same
 * texture can share one draw. Triangles wholly inside keep their indices, while cut ones get new
 * vertices at the end of the list's own vertex buffer. The new indices and commands gather in the
 * caller's buffers and are swapped in at the end, so giving up midway only means dropping the
 * added vertices.
 */
#include "platform/render/frontend/clip_fold.h"

#include <limits>

#include "platform/render/triangle_clip.h"

namespace herd {
namespace {

ClipVertex FromImGui(const ImDrawVert& v) { return {{v.pos.x, v.pos.y}, {v.uv.x, v.uv.y}, v.col}; }
ImDrawVert ToImGui(const ClipVertex& v) {
    return {ImVec2(v.position.x, v.position.y), ImVec2(v.uv.x, v.uv.y), v.color};
}

}  // namespace

void FoldClipRects(ImDrawList& list, int framebufferWidth, int framebufferHeight, ClipFoldBuffers& buffers) {
    if (list.CmdBuffer.Size <= 1) return;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        // Checked for the whole list before anything changes. The indices are used below as
        // positions from the start of the vertex buffer, which holds only for a zero VtxOffset.
        if (cmd.UserCallback || cmd.VtxOffset != 0) return;
    }
    const float width = static_cast<float>(framebufferWidth);
    const float height = static_cast<float>(framebufferHeight);
    const ImVec4 whole(0.0f, 0.0f, width, height);
    constexpr int kMostVertices = std::numeric_limits<ImDrawIdx>::max();
    const int firstAdded = list.VtxBuffer.Size;
    ImVector<ImDrawIdx>& indices = buffers.indices;
    indices.resize(0);
    indices.reserve(list.IdxBuffer.Size);
    ImVector<ImDrawCmd>& cmds = buffers.cmds;
    cmds.resize(0);
    ClippedPolygon polygon;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.ElemCount == 0) continue;
        const ImVec4& r = cmd.ClipRect;
        // The backend skips an empty rectangle; a scissor box is whole pixels, truncated
        // from the rectangle's corner and size, its y counted from the bottom.
        if (r.z <= r.x || r.w <= r.y) continue;
        const int x = static_cast<int>(r.x);
        const int w = static_cast<int>(r.z - r.x);
        // The y edges are truncated from the bottom: with height 100, r.y 10.5 and r.w 20.25,
        // yFromBottom is 79 and h is 9, so rows 12 to 21 are kept.
        const int yFromBottom = static_cast<int>(height - r.w);
        const int h = static_cast<int>(r.w - r.y);
        const glm::vec2 lo(static_cast<float>(x), height - static_cast<float>(yFromBottom + h));
        const glm::vec2 hi(static_cast<float>(x + w), height - static_cast<float>(yFromBottom));
        const bool everything = lo.x <= 0.0f && lo.y <= 0.0f && hi.x >= width && hi.y >= height;
        // Only a run of commands with the same texture merges; joining ones further apart would
        // change the drawing order.
        if (cmds.empty() || cmds.back().TextureId != cmd.TextureId) {
            ImDrawCmd merged;
            merged.ClipRect = whole;
            merged.TextureId = cmd.TextureId;
            merged.IdxOffset = static_cast<unsigned int>(indices.Size);
            cmds.push_back(merged);
        }
        for (unsigned int i = 0; i + 2 < cmd.ElemCount; i += 3) {
            const ImDrawIdx* tri = list.IdxBuffer.Data + cmd.IdxOffset + i;
            const ImDrawVert* v[3] = {&list.VtxBuffer[tri[0]], &list.VtxBuffer[tri[1]], &list.VtxBuffer[tri[2]]};
            bool inside = everything;
            if (!inside) {
                inside = true;
                for (const ImDrawVert* p : v) {
                    inside = inside && p->pos.x >= lo.x && p->pos.x <= hi.x && p->pos.y >= lo.y && p->pos.y <= hi.y;
                }
            }
            if (inside) {
                indices.push_back(tri[0]);
                indices.push_back(tri[1]);
                indices.push_back(tri[2]);
                continue;
            }
            const int n = ClipTriangle({FromImGui(*v[0]), FromImGui(*v[1]), FromImGui(*v[2])}, lo, hi, polygon);
            if (n == 0) continue;
            // Stops before a new vertex's index could overflow ImDrawIdx. The list's indices and
            // commands are still the old ones here.
            if (list.VtxBuffer.Size + n > kMostVertices) {
                list.VtxBuffer.resize(firstAdded);  // the indices could not reach them
                return;
            }
            const auto base = static_cast<ImDrawIdx>(list.VtxBuffer.Size);
            // Growing the buffer may move it, which leaves the pointers in v dangling; they are
            // taken anew for each triangle.
            for (int k = 0; k < n; ++k) list.VtxBuffer.push_back(ToImGui(polygon[k]));
            // A fan around the first corner, which suits a convex polygon: n = 5 gives (0,1,2),
            // (0,2,3) and (0,3,4).
            for (int k = 1; k + 1 < n; ++k) {
                indices.push_back(base);
                indices.push_back(static_cast<ImDrawIdx>(base + k));
                indices.push_back(static_cast<ImDrawIdx>(base + k + 1));
            }
        }
        // Set again after each source command, so the merged draw covers all indices added since
        // its IdxOffset.
        cmds.back().ElemCount = static_cast<unsigned int>(indices.Size) - cmds.back().IdxOffset;
    }
    list.IdxBuffer.swap(indices);
    list.CmdBuffer.swap(cmds);
}

}  // namespace herd
