#pragma once
// Draws a frame into the window: the sky, the scene's models (instanced, one draw per
// primitive shape), ground decals, trails and particles, then the interface's 2D list
// on top, rasterised through Dear ImGui's draw lists and font atlas. The 3D view can be
// drawn at a render scale below 1 and stretched over the window; the interface list is
// always drawn at the window's full resolution (anything drawn through it, overlays
// included, stays sharp whatever the scale).
#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/render_scale.h"
#include "platform/render/scene_draw_list.h"
#include "platform/render/shape_draw_list.h"

namespace herd {

class Window;

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
    int uiCommands = 0;
};

class Renderer {
public:
    // Null when the shaders cannot be built or no font loads; the reason is logged. The
    // window's GL context must stay current while the renderer lives.
    static std::unique_ptr<Renderer> Create(Window& window);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws into the back buffer (the caller swaps, after a screenshot if it wants one).
    void Render(const SceneDrawList& scene, const ShapeDrawList& ui);

    // The share of the window's width and height the 3D view is drawn at, clamped to
    // [kLowestRenderScale, 1]; 1 (the default) draws straight into the window.
    void SetRenderScale(float scale);
    float RenderScale() const;

    // The box a text takes at that pixel size (same font as Render).
    glm::vec2 MeasureText(std::string_view text, float size) const;
    const RenderStats& Stats() const { return stats_; }

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace herd
