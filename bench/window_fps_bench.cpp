// Frame rate of the game window at 720x1280 with the autopilot playing the largest of the
// first twelve stages (the most template objects), and where a frame's time goes: game
// logic (all of World::Frame but drawing), collecting the scene and the interface, the
// GL calls, and the swap, where the software rasteriser finishes the frame. One iteration
// is one frame of 1/60 s of game time. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x1400x24" bench_window_fps_bench
// The 3D view's render scale is chosen as the game's automatic mode chooses it, for a
// frame budget of 1/120 s; HERD_BENCH_SCALE=S fixes it instead (0.5 to 1).
// HERD_BENCH_LEVEL=N plays level N instead; HERD_BENCH_PNG=FILE keeps the last frame.
// Judged by fps_median (aim: 120 or more pinned to two cores, `taskset -c 0,1`). Beside it,
// bare_fps_median: the rate of a bare SDL2 + GL window (bench_bare_window, on the same
// display and cores) that only clears, draws a triangle and swaps, the floor of any frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/remote_config_data_store.h"
#include "foundation/stage_templates.h"
#include "loop/autopilot.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/settings_store.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/render/frontend/renderer.h"
#include "platform/render/frontend/window.h"
#include "platform/render/interface_draw.h"
#include "platform/render/render_scale.h"
#include "platform/render/scene_walk.h"
#include "platform/services/remote_config_client.h"
#include "stage/stage_manager.h"

namespace herd {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// What the window's frame renderer does, with a clock between the steps.
class TimedFrameRenderer : public FrameRenderer {
public:
    TimedFrameRenderer(Window& window, Renderer& renderer) : window_(window), renderer_(renderer) {}

    void Render(World& world) override {
        const Clock::time_point t0 = Clock::now();
        walk_.Collect(world, scene_);
        interface_.Build(world);
        ui_.Clear();
        DrawInterface(interface_, ui_);
        const Clock::time_point t1 = Clock::now();
        renderer_.Render(scene_, ui_);
        const Clock::time_point t2 = Clock::now();
        if (!png_.empty()) {
            window_.SavePng(png_);
            png_.clear();
        }
        window_.Swap();
        const Clock::time_point t3 = Clock::now();
        collect = t1 - t0;
        gl = t2 - t1;
        swap = t3 - t2;
    }

    Clock::duration collect{}, gl{}, swap{};
    std::string png_;
    const SceneDrawList& Scene() const { return scene_; }

private:
    Window& window_;
    Renderer& renderer_;
    SceneWalk walk_;
    SceneDrawList scene_;
    InterfaceDrawList interface_;
    ShapeDrawList ui_;
};

// The game scene as the executable builds it: the template root is a holder whose
// children become the scene's roots.
void BuildGameScene(World& world) {
    const LoadResult loaded = Resources::Load("Scenes/GameScene");
    if (!loaded) return;
    GameObject& holder = loaded->Instantiate(world);
    std::vector<GameObject*> children;
    for (size_t i = 0; i < holder.ChildCount(); ++i) children.push_back(&holder.Child(i));
    for (GameObject* child : children) child->SetParent(nullptr);
    world.Destroy(holder);
}

int LargestLevel() {
    int best = 1;
    size_t bestObjects = 0;
    for (int id = 1; id <= 12; ++id) {
        const LoadResult loaded = Resources::Load(StageTemplatePath(id));
        if (loaded && loaded->ObjectCount() > bestObjects) {
            bestObjects = loaded->ObjectCount();
            best = id;
        }
    }
    return best;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// The bare window's median frame in ms (0 when it failed); the child inherits the display
// and the cores this process may run on.
double BareWindowFrameMs() {
    double ms = 0.0;
    if (FILE* pipe = popen("'" HERD_BARE_WINDOW_BINARY "' 600", "r")) {
        if (std::fscanf(pipe, "frame_ms_median %lf", &ms) != 1) ms = 0.0;
        if (pclose(pipe) != 0) ms = 0.0;
    }
    if (ms <= 0.0)
        std::fprintf(stderr, "bench_window_fps_bench: %s gave no frame time; bare_fps_median reads 0\n",
                     HERD_BARE_WINDOW_BINARY);
    return ms;
}

void BM_WindowFps(benchmark::State& state) {
    Log::SetStderr(false);
    const double bareMs = BareWindowFrameMs();
    WindowOptions options;
    options.width = 720;
    options.height = 1280;
    auto window = Window::Create(options);
    if (!window) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    auto renderer = Renderer::Create(*window);
    if (!renderer) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    auto store = SettingsStore::OpenMemory();
    SettingsStore::SetCurrent(store.get());
    Resources::SetRoot(std::string(HERD_SOURCE_DIR) + "/data");
    const char* levelText = std::getenv("HERD_BENCH_LEVEL");
    const int level = levelText ? std::max(1, std::atoi(levelText)) : LargestLevel();
    {
        World world;
        RemoteConfigDataStore::SetClient(CreateRemoteConfigClient(std::nullopt, &RemoteConfigDataStore::PostToWorld));
        world.RegisterScene("GameScene", &BuildGameScene);
        world.LoadSceneNow("GameScene");
        const glm::ivec2 size = window->DrawableSize();
        world.GetInput().SetScreenSize(size.x, size.y);
        TimedFrameRenderer timed(*window, *renderer);
        world.SetRenderer(&timed);
        AutopilotSettings settings;
        settings.firstLevel = level;
        settings.lastLevel = level;
        Autopilot autopilot(world, settings);

        const char* scaleText = std::getenv("HERD_BENCH_SCALE");
        const bool fixedScale = scaleText != nullptr;
        if (fixedScale) renderer->SetRenderScale(static_cast<float>(std::atof(scaleText)));
        RenderScaleGovernor governor(1.0f / 120.0f);
        constexpr float kFrame = 1.0f / 60.0f;
        auto frame = [&] {
            const Clock::time_point t0 = Clock::now();
            window->PollEvents();
            autopilot.Tick();
            world.Frame(kFrame);
            const float seconds = std::chrono::duration<float>(Clock::now() - t0).count();
            if (!fixedScale) renderer->SetRenderScale(governor.AddFrame(seconds));
        };
        // The stage's build and the first draws (shader and texture uploads) stay out.
        for (int i = 0; i < 10; ++i) frame();

        std::vector<double> total, logic, collect, gl, swap;
        for (std::vector<double>* v : {&total, &logic, &collect, &gl, &swap}) v->reserve(state.max_iterations);
        for (auto _ : state) {
            const Clock::time_point t0 = Clock::now();
            frame();
            const double ms = Ms(Clock::now() - t0);
            total.push_back(ms);
            collect.push_back(Ms(timed.collect));
            gl.push_back(Ms(timed.gl));
            swap.push_back(Ms(timed.swap));
            logic.push_back(ms - collect.back() - gl.back() - swap.back());
        }
        if (const char* png = std::getenv("HERD_BENCH_PNG")) {
            timed.png_ = png;
            frame();
        }
        double sumTotal = 0.0, sumDraw = 0.0;
        for (size_t i = 0; i < total.size(); ++i) {
            sumTotal += total[i];
            sumDraw += gl[i] + swap[i];
        }
        const double median = Median(total);
        state.counters["level"] = level;
        state.counters["render_scale"] = renderer->RenderScale();
        state.counters["fps_median"] = median > 0.0 ? 1000.0 / median : 0.0;
        state.counters["frame_ms_median"] = median;
        state.counters["bare_fps_median"] = bareMs > 0.0 ? 1000.0 / bareMs : 0.0;
        state.counters["frame_ms_p95"] = Percentile(total, 0.95);
        state.counters["logic_ms_median"] = Median(logic);
        state.counters["collect_ms_median"] = Median(collect);
        state.counters["gl_ms_median"] = Median(gl);
        state.counters["swap_ms_median"] = Median(swap);
        state.counters["draw_share"] = sumTotal > 0.0 ? sumDraw / sumTotal : 0.0;
        state.counters["models"] = static_cast<double>(timed.Scene().Models().size());
        state.counters["triangles"] = renderer->Stats().triangles;
        state.counters["draw_calls"] = renderer->Stats().drawCalls;
        state.counters["autopilot_done"] = autopilot.Done() ? 1 : 0;
        world.SetRenderer(nullptr);
        RemoteConfigDataStore::SetClient(nullptr);
    }
    SettingsStore::SetCurrent(nullptr);
}
BENCHMARK(BM_WindowFps)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace herd
