/*
 * Fills the scene list and the shape list from the world, passes both to the renderer, and times
 * each frame to steer the render scale. The interface goes through two stages: widget commands are
 * built from the world, then appended as shapes to a list cleared just before. The governor exists
 * only in automatic mode, so its presence is what switches the mode.
 */
#include "platform/render/frontend/window_frame_renderer.h"

#include <chrono>

#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/render/frontend/window.h"
#include "platform/render/interface_draw.h"

namespace herd {

std::unique_ptr<WindowFrameRenderer> WindowFrameRenderer::Create(Window& window) {
    auto renderer = Renderer::Create(window);
    if (!renderer) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<WindowFrameRenderer>(new WindowFrameRenderer(window, std::move(renderer)));
}

WindowFrameRenderer::WindowFrameRenderer(Window& window, std::unique_ptr<Renderer> renderer) :
    window_(window), renderer_(std::move(renderer)) {}

WindowFrameRenderer::~WindowFrameRenderer() = default;

void WindowFrameRenderer::RequestScreenshot(std::string path) {
    screenshotPath_ = std::move(path);
    screenshotWritten_ = false;
}

void WindowFrameRenderer::SetRenderScale(float scale) {
    // Without this reset the governor would overwrite the fixed scale after the next frame.
    governor_.reset();
    renderer_->SetRenderScale(scale);
}

void WindowFrameRenderer::SetAutomaticRenderScale(float budgetSeconds) {
    governor_.emplace(budgetSeconds);
    renderer_->SetRenderScale(governor_->Scale());
}

void WindowFrameRenderer::Render(World& world) {
    const auto start = std::chrono::steady_clock::now();
    const bool hasCamera = walk_.Collect(world, scene_);
    interface_.Build(world);
    ui_.Clear();
    DrawInterface(interface_, ui_);
    if (!hasCamera && ui_.Commands().empty()) {
        // Nothing to show yet: the name on the default sky.
        const glm::vec2 size(window_.DrawableSize());
        ui_.Text(0.5f * size, "Herd", 0.09f * size.y, {1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 0.5f}, {0.2f, 0.3f, 0.55f, 1.0f},
                 std::max(2.0f, 0.004f * size.y));
    }
    renderer_->Render(scene_, ui_);
    if (!screenshotPath_.empty()) {
        screenshotWritten_ = window_.SavePng(screenshotPath_);
        if (screenshotWritten_) Log::Info("screenshot: " + screenshotPath_);
        // Cleared even when saving failed, so a request gets one attempt and ScreenshotPending
        // turns false.
        screenshotPath_.clear();
    }
    window_.Swap();
    if (governor_) {
        const float before = renderer_->RenderScale();
        // The time covers the swap and any PNG writing; the scale derived from it takes effect
        // from the next frame.
        const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
        renderer_->SetRenderScale(governor_->AddFrame(seconds));
        if (renderer_->RenderScale() != before) Log::Info("render scale: " + NumberText(renderer_->RenderScale()));
    }
}

}  // namespace herd
