#include "app/window_loop.h"

#ifdef HERD_WINDOW

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/autoplay_run.h"
#include "app/frame_script.h"
#include "app/scenes.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/frontend/sound_device.h"
#include "platform/render/frontend/window.h"
#include "platform/render/frontend/window_frame_renderer.h"

namespace herd {

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program starts, before main: the reference for the first frame's delay.
const Clock::time_point processStart = Clock::now();

// A frame longer than this (a stall, a breakpoint) counts as this long, so the game
// does not leap ahead.
constexpr float kLongestFrame = 0.1f;
// The loop rests between frames that finish sooner, so it does not spin a core.
constexpr float kShortestFrame = 1.0f / 120.0f;
// A scripted run (the autopilot, a screenshot) steps this much game time per frame, as
// headless does, so it plays the same on a slow machine and the picture is repeatable.
constexpr float kScriptedFrame = 1.0f / 60.0f;

void Deliver(const WindowEvent& e, World& world) {
    Input& input = world.GetInput();
    switch (e.type) {
        case WindowEventType::Pointer: input.Inject(e.pointer); break;
        case WindowEventType::Resized: input.SetScreenSize(e.size.x, e.size.y); break;
        case WindowEventType::Pause: world.SetApplicationPaused(true); break;
        case WindowEventType::Resume: world.SetApplicationPaused(false); break;
        case WindowEventType::Quit: world.Quit(); break;
        case WindowEventType::Key: input.PressKey(e.key, e.keyDown); break;
    }
}

}  // namespace

int RunWindowed(const CommandLine& cl, World& world) {
    WindowOptions options;
    options.width = cl.windowWidth;
    options.height = cl.windowHeight;
    options.fullscreen = cl.fullscreen;
    options.vsync = true;
    options.fitToDisplay = true;
    std::unique_ptr<Window> window = Window::Create(options);
    if (!window) {
        std::fprintf(stderr, "No display found: run with --headless\n");
        return 1;
    }
    std::unique_ptr<WindowFrameRenderer> renderer = WindowFrameRenderer::Create(*window);
    if (!renderer) {
        std::fprintf(stderr, "herd: the window cannot draw (see the log)\n");
        return 1;
    }
    if (cl.renderScale) renderer->SetRenderScale(*cl.renderScale);
    else if (cl.renderScaleAuto || cl.screenshots.empty()) renderer->SetAutomaticRenderScale(kShortestFrame);
    const glm::ivec2 size = window->DrawableSize();
    world.GetInput().SetScreenSize(size.x, size.y);
    world.SetRenderer(renderer.get());
    // Without a device the recording output stays: the game plays on silently.
    std::unique_ptr<SoundDevice> sound = SoundDevice::Open();
    if (sound) SoundOutput::SetCurrent(sound.get());

    std::unique_ptr<AutoplaySession> autoplay;
    if (cl.autoplay) autoplay = std::make_unique<AutoplaySession>(cl, world);
    const bool scripted = autoplay || !cl.screenshots.empty();
    // Someone watching the autopilot sees the game at its own speed; a screenshot run
    // only wants its pictures.
    const float shortestFrame = autoplay && cl.screenshots.empty() ? kScriptedFrame : kShortestFrame;
    std::vector<bool> written(cl.screenshots.size(), false);

    FrameScript script(cl);
    Clock::time_point last = Clock::now();
    float dt = 1.0f / 60.0f;
    bool interactive = false;
    for (long frame = 0; (cl.frames < 0 || frame < cl.frames) && !world.QuitRequested(); ++frame) {
        for (const WindowEvent& e : window->PollEvents()) Deliver(e, world);
        if (world.QuitRequested()) break;
        if (autoplay) {
            if (autoplay->Done()) break;
            autoplay->Tick();
        }
        // Asked for before the frame that draws it, and checked after; of two pictures of
        // one frame only the first is taken.
        std::optional<size_t> shot;
        for (size_t i = 0; i < cl.screenshots.size() && !shot; ++i) {
            if (cl.screenshots[i].frame == frame + 1) shot = i;
        }
        if (shot) renderer->RequestScreenshot(cl.screenshots[*shot].path);
        // The loading screen's bar runs for a fixed time; the game is usable from the
        // first frame drawn in any other scene.
        const bool loading = world.ActiveSceneName() == kFirstScene;
        script.BeforeFrame(frame, world);
        world.Frame(scripted ? kScriptedFrame : dt);
        if (shot) written[*shot] = renderer->ScreenshotWritten();
        if (!interactive && !loading) {
            interactive = true;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - processStart);
            Log::Info("first interactive frame after " + std::to_string(ms.count()) + " ms");
        }

        Clock::time_point now = Clock::now();
        float elapsed = std::chrono::duration<float>(now - last).count();
        if (elapsed < shortestFrame) {
            std::this_thread::sleep_for(std::chrono::duration<float>(shortestFrame - elapsed));
            now = Clock::now();
            elapsed = std::chrono::duration<float>(now - last).count();
        }
        last = now;
        dt = std::min(elapsed, kLongestFrame);
    }
    world.SetRenderer(nullptr);
    world.Quit();
    SoundOutput::SetCurrent(nullptr);

    int rc = 0;
    if (autoplay) {
        // Levels the window closed before are not counted against the run.
        if (autoplay->Done()) rc = autoplay->ExitCode();
        else std::printf("autoplay: stopped before the last level\n");
    }

    for (size_t i = 0; i < cl.screenshots.size(); ++i) {
        if (written[i]) continue;
        std::fprintf(stderr, "herd: no screenshot was written to %s\n", cl.screenshots[i].path.c_str());
        rc = 1;
    }
    return rc;
}

}  // namespace herd

#else

#include <cstdio>

namespace herd {

int RunWindowed(const CommandLine&, World&) {
    std::fprintf(stderr, "herd: built without the window; run with --headless\n");
    return 1;
}

}  // namespace herd

#endif
