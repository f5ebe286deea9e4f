#pragma once
// Folds the clip rectangles of an ImGui draw list into its triangles (see
// platform/render/triangle_clip.h) so that the list draws in one call per texture instead of
// one per clip change. The pixels kept are those the OpenGL backend's scissors would keep:
// each rectangle is rounded to whole pixels as the backend rounds it.
#include <imgui.h>

namespace herd {

// The buffers a fold builds the list's new indices and draws in, kept from frame to frame:
// the list's old ones come back in their place, so a warm frame allocates nothing.
struct ClipFoldBuffers {
    ImVector<ImDrawIdx> indices;
    ImVector<ImDrawCmd> cmds;
};

// Rewrites the list in place for a framebuffer of that size in pixels (the list's units).
// A list it cannot fold (a callback, more vertices than its indices reach) is left as it is.
void FoldClipRects(ImDrawList& list, int framebufferWidth, int framebufferHeight, ClipFoldBuffers& buffers);

}  // namespace herd
