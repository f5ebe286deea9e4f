// Cost of drawing a stage-sized world built from scene objects: the scene walk and the
// interface conversion on their own (headless, with the allocations a frame makes), and
// a whole window frame through the world's renderer hook. The window case needs a display:
//   xvfb-run -a -s "-screen 0 1280x1400x24" bench_window_frame_bench
// With HERD_BENCH_PNG=FILE the window case writes its last frame there.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/render/art.h"
#include "platform/render/camera_follow.h"
#include "platform/render/frontend/window.h"
#include "platform/render/frontend/window_frame_renderer.h"
#include "platform/render/interface_draw.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_settings.h"
#include "platform/render/scene_camera.h"
#include "platform/render/scene_walk.h"
#include "platform/render/sight_sector.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

namespace {

// Two benchmarks share the stage that BuildStage puts together. The first runs whole world frames
// only to warm up, then times the scene walk, the interface build and its conversion to shapes
// over a world that stands still. The second hooks a window renderer into the world and times
// World::Frame itself, so game time moves on as well. The replaced operator new adds to one
// process-wide counter, which the first benchmark reads before and after its loop.
std::atomic<long> allocations{0};

}  // namespace

// Counting allocations needs our own operator new; AddressSanitizer keeps its own, so a
// sanitised build reports no count.
#ifndef __SANITIZE_ADDRESS__
#define HERD_COUNT_ALLOCATIONS 1
// Out of line, so the compiler does not pair the malloc and free across them.
__attribute__((noinline)) void* operator new(std::size_t size) {
    // Relaxed order is enough, since only the total is read and no other data is published through
    // it.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory here, so an empty request
    // takes one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the scalar form, so an array allocation is counted once.
__attribute__((noinline)) void* operator new[](std::size_t size) { return operator new(size); }
// Memory from the operator new above comes from malloc, so each delete form has to hand it to
// free; the sized forms ignore the size.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace herd {
namespace {

// Position and yaw (in degrees) are local: with a parent they are relative to it, without one they
// place the object in the world.
GameObject& Put(World& world, const char* name, glm::vec3 position, float yaw = 0.0f, GameObject* parent = nullptr) {
    GameObject& o = world.CreateGameObject(name, parent);
    o.GetTransform().SetLocalPosition(position);
    o.GetTransform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
    return o;
}

// Places the object at the scene's root and returns its renderer, through which callers set
// castShadow or reach the object to add more components.
MeshRenderer& Drawn(World& world, const char* name, const char* model, glm::vec3 position, float yaw = 0.0f,
                    glm::vec3 scale = glm::vec3(1.0f)) {
    GameObject& o = Put(world, name, position, yaw);
    o.GetTransform().SetLocalScale(scale);
    return o.AddComponent<MeshRenderer>(model);
}

// One point serves as both anchors, given as fractions of the parent; position is then the offset
// from that point.
RectTransform& Element(World& world, GameObject& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    GameObject& o = world.CreateGameObject("Element", &parent);
    RectTransform& r = o.AddComponent<RectTransform>();
    r.SetAnchors(anchor, anchor);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(position);
    return r;
}

// About 200 drawn objects: floor, walls, a herd of twelve, three hunters with their
// sights, a cage, the chest with its coins, a trail, and a small interface.
void BuildStage(World& world) {
    // The art directory has to be set before the next line takes a material from the catalogue.
    Art::SetDirectory(std::string(HERD_SOURCE_DIR) + "/data/art");
    RenderSettings::SetSkybox(Art::Catalogue().SharedMaterial("SkyDay"));
    // Twenty rows of four floor tiles and two walls make 120 models. The tiles' centres lie at x =
    // -3, -1, 1 and 3, and their x scale of 2 matches that step.
    for (int z = -4; z < 16; ++z) {
        for (int x = -4; x < 4; x += 2) Drawn(world, "Floor", "Floor", {x + 1.0f, 0, z + 0.5f}, 0, {2, 1, 1});
        Drawn(world, "Wall", "Wall", {-4.25f, 0, z + 0.5f}, 0, {0.5f, 0.6f, 1});
        Drawn(world, "Wall", "Wall", {4.25f, 0, z + 0.5f}, 0, {0.5f, 0.6f, 1});
    }
    const char* animals[] = {"Cat",   "Dog",     "Sheep", "Cow",     "Pig",  "Rabbit",
                             "GoatA", "AlpacaB", "Chick", "Chicken", "Duck", "CatB"};
    GameObject* leader = nullptr;
    for (int i = 0; i < 12; ++i) {
        // The herd trails back from z = 4 for the first animal to 4 - 0.75 * 11 = -4.25 for the
        // last, swaying up to 0.6 sideways.
        MeshRenderer& r = Drawn(world, animals[i], animals[i], {0.6f * std::sin(i * 0.7f), 0, 4.0f - 0.75f * i});
        r.castShadow = true;
        r.GetGameObject().AddComponent<Animator>().Play("Run");
        // The first animal leads: the trail becomes its child and the camera takes it as target,
        // so both need this loop to have run.
        if (!leader) leader = &r.GetGameObject();
    }
    TrailRenderer& trail = Put(world, "Trail", {0, 0.005f, 0}, 0, leader).AddComponent<TrailRenderer>();
    trail.color = Color(1.0f, 0.55f, 0.9f, 0.9f);
    for (int h = 0; h < 3; ++h) {
        // The hunters stand at x = -2.5, 0 and 2.5 and z = 9, 10 and 11, with yaws of 150, 180 and
        // 210 degrees.
        GameObject& hunter = Put(world, "Hunter", {-2.5f + 2.5f * h, 0, 9.0f + h}, 180.0f + 30.0f * (h - 1));
        MeshRenderer& body = hunter.AddComponent<MeshRenderer>("Hunter");
        body.castShadow = true;
        hunter.AddComponent<Animator>().Play("Walk");
        // Two nested objects keep the turns apart: the root tips the sight's plane flat over the
        // floor, and the marker then turns 45 degrees within that plane.
        GameObject& flat = Put(world, "Sight root", {0, 0.02f, 0}, 0, &hunter);
        flat.GetTransform().SetLocalEulerAngles({90, 0, 0});
        GameObject& marker = Put(world, "Sight", {0, 0, 0}, 0, &flat);
        marker.GetTransform().SetLocalScale(glm::vec3(2.5f));
        marker.GetTransform().SetLocalEulerAngles({0, 0, 45});
        marker.AddComponent<SightSector>().SetFillAmount(0.25f);
    }
    Drawn(world, "Cage", "Cage", {-2.3f, 0, 6.5f}, 180).castShadow = true;
    MeshRenderer& chest = Drawn(world, "Chest", "TreasureChest", {0, 0, 14.0f}, 180);
    chest.castShadow = true;
    ParticleEffect& coins = chest.GetGameObject().AddComponent<ParticleEffect>("CoinBurst");
    // Nothing in this benchmark plays the burst, so the chest carries an effect that has not been
    // started.
    coins.playOnAwake = false;
    Put(world, "Sparkle", {-1.3f, 0.6f, 10.0f}).AddComponent<ParticleEffect>("Sparkle");

    GameObject& camera = Put(world, "Main Camera", {0, 0, 0});
    camera.AddComponent<SceneCamera>();
    camera.AddComponent<CameraFollow>().target = Ref<GameObject>(leader);

    GameObject& canvasObject = world.CreateGameObject("Canvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    RectTransform& level = Element(world, canvasObject, {0.5f, 1.0f}, {0, -90}, {400, 100});
    Text& text = level.GetGameObject().AddComponent<Text>();
    text.SetText("Level 7");
    text.SetFontSize(72);
    level.GetGameObject().AddComponent<Outline>().SetEffectDistance({3, -3});
    RectTransform& coinsPanel = Element(world, canvasObject, {1.0f, 1.0f}, {-130, -200}, {200, 64});
    coinsPanel.GetGameObject().AddComponent<Image>().SetSprite("CoinBar");
    // The icon is a child of the panel, so its anchor is the middle of the panel's left edge and
    // it moves with the panel.
    RectTransform& coinIcon = Element(world, coinsPanel.GetGameObject(), {0.0f, 0.5f}, {34, 0}, {48, 48});
    coinIcon.GetGameObject().AddComponent<Image>().SetSprite("CoinIcon");
    coinIcon.GetGameObject().GetComponent<Image>()->SetColor({1.0f, 0.82f, 0.25f, 1.0f});
}

// The draw lists live outside the loop so that their storage can be reused from frame to frame;
// creating them inside would charge their growth to every frame.
void BM_SceneWalkAndInterface(benchmark::State& state) {
    Log::SetStderr(false);
    World world;
    // There is no window to ask, so the screen size is given by hand.
    world.GetInput().SetScreenSize(720, 1280);
    BuildStage(world);
    SceneWalk walk;
    SceneDrawList scene;
    InterfaceDrawList interface;
    ShapeDrawList ui;
    // Warm up: the lists reach their size, the catalogue and bindings settle.
    for (int i = 0; i < 120; ++i) {
        // No renderer is set on this world, so the walk and the interface steps are called by hand
        // after each frame. 120 frames are two seconds of game time.
        world.Frame(1.0f / 60.0f);
        walk.Collect(world, scene);
        interface.Build(world);
        ui.Clear();
        DrawInterface(interface, ui);
    }
    long frames = 0;
    // Taken after the warm-up, so building the stage and the first growth of the lists are not
    // counted.
    const long before = allocations.load();
    for (auto _ : state) {
        walk.Collect(world, scene);
        interface.Build(world);
        ui.Clear();
        DrawInterface(interface, ui);
        // Keeps the compiler from dropping work whose result is otherwise unused.
        benchmark::DoNotOptimize(scene.Models().data());
        ++frames;
    }
#ifdef HERD_COUNT_ALLOCATIONS
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(frames > 0 ? frames : 1);
#else
    (void)before;
#endif
    state.counters["models"] = static_cast<double>(scene.Models().size());
}
// With no fixed iteration count, the library may call the function several times with growing
// counts, and each call builds a new world and warms it up again.
BENCHMARK(BM_SceneWalkAndInterface)->Unit(benchmark::kMicrosecond);

// The window is made first, then the renderer, then the world, so they are destroyed in the
// opposite order and nothing outlives what it draws with. A failed start must return before the
// timing loop.
void BM_WindowFrame(benchmark::State& state) {
    Log::SetStderr(false);
    auto window = Window::Create();
    if (!window) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    auto renderer = WindowFrameRenderer::Create(*window);
    if (!renderer) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    World world;
    // The size comes from the window's drawable, so the interface is laid out for the pixels
    // really drawn.
    const glm::ivec2 size = window->DrawableSize();
    world.GetInput().SetScreenSize(size.x, size.y);
    BuildStage(world);
    world.SetRenderer(renderer.get());
    // Thirty untimed frames keep first-use costs out of the figures.
    for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60.0f);
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    if (const char* png = std::getenv("HERD_BENCH_PNG")) {
        // The request comes after the timed loop, so saving the picture is not measured; it takes
        // one more frame to be drawn and written.
        renderer->RequestScreenshot(png);
        world.Frame(1.0f / 60.0f);
    }
    // Unhooks the renderer from the world while both are still alive; its statistics can still be
    // read afterwards.
    world.SetRenderer(nullptr);
    state.counters["triangles"] = renderer->Stats().triangles;
    state.counters["draw_calls"] = renderer->Stats().drawCalls;
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace herd
