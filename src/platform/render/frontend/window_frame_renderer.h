#pragma once
// Draws a world into the window once per frame (the world calls Render in its drawing
// phase): the scene walk, the interface, then the swap. A world with nothing to show
// (no scene camera and no interface) gets a plain sky with the game's name, so the
// window is never blank. A requested screenshot is taken from the next frame, before
// its swap.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/world.h"
#include "platform/render/frontend/renderer.h"
#include "platform/render/render_scale.h"
#include "platform/render/scene_draw_list.h"
#include "platform/render/scene_walk.h"
#include "platform/render/shape_draw_list.h"
#include "platform/ui/interface_draw_list.h"

namespace herd {

class Window;

class WindowFrameRenderer : public FrameRenderer {
public:
    // Null when the renderer cannot be set up (the reason is logged).
    static std::unique_ptr<WindowFrameRenderer> Create(Window& window);
    ~WindowFrameRenderer() override;

    void Render(World& world) override;

    // The next drawn frame is written to path as a PNG.
    void RequestScreenshot(std::string path);
    // Whether the last requested screenshot was written (false after a failure, logged).
    bool ScreenshotWritten() const { return screenshotWritten_; }
    bool ScreenshotPending() const { return !screenshotPath_.empty(); }

    // The 3D view drawn at a fixed render scale (see Renderer::SetRenderScale)...
    void SetRenderScale(float scale);
    // ...or at the scale that keeps a frame's drawing, swap included, under the budget,
    // never below kLowestAutomaticRenderScale.
    void SetAutomaticRenderScale(float budgetSeconds);
    float RenderScale() const { return renderer_->RenderScale(); }

    const RenderStats& Stats() const { return renderer_->Stats(); }
    const SceneDrawList& Scene() const { return scene_; }
    const ShapeDrawList& Interface() const { return ui_; }

private:
    WindowFrameRenderer(Window& window, std::unique_ptr<Renderer> renderer);

    Window& window_;
    std::unique_ptr<Renderer> renderer_;
    SceneWalk walk_;
    SceneDrawList scene_;
    InterfaceDrawList interface_;
    ShapeDrawList ui_;
    std::optional<RenderScaleGovernor> governor_;
    std::string screenshotPath_;
    bool screenshotWritten_ = false;
};

}  // namespace herd
