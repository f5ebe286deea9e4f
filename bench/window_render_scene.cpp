// Frame cost of drawing a stage-sized scene (about 200 objects, animated animals,
// decals, particles and an interface layer) at 720x1280. Needs a display: run it under
//   xvfb-run -a -s "-screen 0 1280x1400x24" bench_window_render_scene
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/render/animation_playback.h"
#include "platform/render/art_catalogue.h"
#include "platform/render/frontend/renderer.h"
#include "platform/render/frontend/window.h"
#include "platform/render/particle_system.h"
#include "platform/render/scene_draw_list.h"
#include "platform/render/shape_draw_list.h"

namespace {

using namespace herd;

// Drives the renderer straight from draw lists, with no World or game objects. Each placed model
// keeps a fixed matrix and its own animation playback, and points into the art catalogue, which
// therefore has to outlive the scene. Every timed frame polls the window, advances particles and
// playbacks, refills the scene and interface lists, renders and swaps. The order in which the
// scene is filled matters, because the blob shadows find the animals by index.
struct Placed {
    const ModelDef* model;
    glm::mat4 world;
    AnimationPlayback playback;
};

// The matrices apply from right to left: scale along the model's own axes, then yaw in degrees,
// then the move to x, z on the floor.
glm::mat4 At(float x, float z, float yaw = 0.0f, const glm::vec3& scale = glm::vec3(1.0f)) {
    return glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), {x, 0.0f, z}), glm::radians(yaw), {0, 1, 0}), scale);
}

void BM_RenderStageFrame(benchmark::State& state) {
    Log::SetStderr(false);
    ArtCatalogue art;
    art.LoadDirectory(std::string(HERD_SOURCE_DIR) + "/data/art");
    auto window = Window::Create();
    if (!window) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    auto renderer = Renderer::Create(*window);
    if (!renderer) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    std::vector<Placed> scene;
    // The reference p holds only until the next add, which may move the vector's storage. Without
    // a play name the playback stays as constructed.
    auto add = [&](const char* name, const glm::mat4& world, const char* play = nullptr) {
        const ModelDef& m = art.Model(name);
        Placed& p = scene.emplace_back(Placed{&m, world, AnimationPlayback(art.ControllerOf(m))});
        if (play) p.playback.Play(play);
    };
    // Sixteen rows of three fill indices 0 to 47, so the animals start at 48.
    for (int z = 0; z < 16; ++z) {
        add("Floor", At(0, z + 0.5f, 0, {8, 1, 1}));
        add("Wall", At(-4.25f, z + 0.5f, 0, {0.5f, 0.6f, 1}));
        add("Wall", At(4.25f, z + 0.5f, 0, {0.5f, 0.6f, 1}));
    }
    const char* animals[] = {"Cat",   "Dog",     "Sheep", "Cow",     "Pig",  "Rabbit",
                             "GoatA", "AlpacaB", "Chick", "Chicken", "Duck", "CatB"};
    // Four rows of six, each kind twice: i = 13 is a Dog at x = -2, z = 3.8, turned 130 degrees.
    for (int i = 0; i < 24; ++i) add(animals[i % 12], At(-3.0f + (i % 6), 1.0f + (i / 6) * 1.4f, 10.0f * i), "Run");
    for (int i = 0; i < 8; ++i) add("Cage", At(-3.0f + i, 8.0f, 180.0f));
    for (int i = 0; i < 3; ++i) add("Hunter", At(-2.0f + 2.0f * i, 10.0f, 180.0f), "Walk");
    // 48 + 24 + 8 + 3 = 83 objects stand so far, so this adds 117, odd indices as Switch and even
    // ones as Key.
    while (scene.size() < 200) {
        const int i = static_cast<int>(scene.size());
        add(i % 2 ? "Switch" : "Key", At(-3.5f + (i % 8), 11.5f + (i % 5) * 0.8f), "Idle");
    }
    ParticleSystem coins(art.Effect("CoinBurst"));
    ParticleSystem sparkles(art.Effect("Sparkle"));
    coins.SetPosition({0, 0.5f, 12});
    sparkles.Play();

    SceneDrawList list;
    list.camera.position = {0, 8.4f, -5.4f};
    list.camera.LookAt({0, 0, 5.2f});
    ShapeDrawList ui;
    const float dt = 1.0f / 60.0f;
    int frame = 0;
    for (auto _ : state) {
        window->PollEvents();
        // Starts the burst on the first frame and again every 30 frames, half a second of game
        // time.
        if (frame++ % 30 == 0) coins.Play();
        coins.Advance(dt);
        sparkles.Advance(dt);
        list.Clear();
        for (Placed& p : scene) {
            p.playback.Advance(dt);
            const AnimationPose pose = p.playback.Pose();
            list.DrawModel(*p.model, p.world, {}, &pose);
        }
        // Index 48 is the first animal, and column 3 of its matrix is its position. Changing what
        // is added before the animals means changing this offset.
        for (int i = 0; i < 24; ++i) list.DrawBlobShadow(glm::vec3(scene[48 + i].world[3]), 0.5f);
        // The sectors share the x, z and yaw of the three hunters.
        for (int i = 0; i < 3; ++i)
            list.DrawSector({{-2.0f + 2.0f * i, 0, 10}, 180, 70, 3, {1, 0.3f, 0.2f, 0.35f}, 0.5f});
        list.DrawParticles(coins);
        list.DrawParticles(sparkles);
        ui.Clear();
        ui.Text({360, 1220}, "LEVEL 12", 72, glm::vec4(1), {0.5f, 1}, {0.2f, 0.2f, 0.4f, 1}, 4);
        ui.FillRect(Rect::FromCenter({600, 1100}, {200, 64}), {0, 0, 0, 0.35f}, 32);
        ui.Text({650, 1100}, "1200", 44, glm::vec4(1), {1, 0.5f});
        renderer->Render(list, ui);
        window->Swap();
    }
    state.counters["instances"] = renderer->Stats().instances;
    state.counters["triangles"] = renderer->Stats().triangles;
    state.counters["objects"] = static_cast<double>(scene.size());
}
// At least three seconds of running evens out the bursts and single slow frames.
BENCHMARK(BM_RenderStageFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
