// Opens the window, draws a small stage with every animal, a hunter and its sight, the
// chest and the stage devices, writes a PNG and checks a few of its pixels.
//   herd_render_smoke <out.png> [frames]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/log.h"
#include "platform/render/animation_playback.h"
#include "platform/render/art_catalogue.h"
#include "platform/render/frontend/renderer.h"
#include "platform/render/frontend/window.h"
#include "platform/render/particle_system.h"
#include "platform/render/ribbon_trail.h"
#include "platform/render/scene_draw_list.h"
#include "platform/render/shape_draw_list.h"

namespace {

using namespace herd;

glm::mat4 Place(const glm::vec3& position, float yawDegrees, const glm::vec3& scale = glm::vec3(1.0f)) {
    // Read from right to left: scale along the model's own axes, then turn about y, then move. The
    // last column is thus the plain position, which the blob shadows read back.
    return glm::translate(glm::mat4(1.0f), position) *
           glm::rotate(glm::mat4(1.0f), glm::radians(yawDegrees), glm::vec3(0, 1, 0)) *
           glm::scale(glm::mat4(1.0f), scale);
}

struct Actor {
    // Points into the art catalogue, which must outlive the actors.
    const ModelDef* model;
    glm::mat4 world;
    // Held per actor, so two actors with the same model can be in different states, as the two
    // rabbits are.
    AnimationPlayback playback;
    bool shadow;
};

struct Pixel {
    int r, g, b;
};

Pixel At(const std::vector<uint8_t>& rgba, const glm::ivec2& size, int x, int yFromTop) {
    // Four bytes a pixel, rows from the top, alpha skipped. In a 720 wide image (360, 1000) starts
    // at byte (1000 * 720 + 360) * 4 = 2881440. The caller keeps x and y inside the image.
    const size_t i = (static_cast<size_t>(yFromTop) * size.x + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: herd_render_smoke <out.png> [frames]\n");
        return 2;
    }
    const std::string pngPath = argv[1];
    // atoi gives 0 for text that is not a number, and the lower bound turns that, like a negative
    // count, into one frame.
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;

    ArtCatalogue art;
    if (!art.LoadDirectory(std::string(HERD_SOURCE_DIR) + "/data/art")) {
        std::fprintf(stderr, "FAIL: the shipped art catalogue has faults (see the log)\n");
        return 1;
    }
    auto window = Window::Create();
    if (!window) return 1;
    // Created after the window it draws to and, as a later local, destroyed before it.
    auto renderer = Renderer::Create(*window);
    if (!renderer) return 1;

    std::vector<Actor> actors;
    // Room for all 204 actors: 144 tiles, 36 walls, 12 animals and 12 devices. The vector does not
    // move while it is filled.
    actors.reserve(256);
    auto add = [&](const char* name, const glm::mat4& world, const char* state = nullptr, float time = 0.0f,
                   bool shadow = false) {
        const ModelDef& model = art.Model(name);
        Actor& a = actors.emplace_back(Actor{&model, world, AnimationPlayback(art.ControllerOf(model)), shadow});
        // Without a state the playback stays as its controller set it up.
        if (state) a.playback.Play(state, -1, time);
        a.playback.Advance(0.0f);
    };

    // Ground: two-tone tiles, and walls down both sides.
    for (int x = -4; x < 4; ++x) {
        for (int z = -4; z < 14; ++z) {
            // The half puts the tile's centre in the middle of its cell, so the grid covers x from
            // -4 to 4 and z from -4 to 14.
            add("Floor", Place({x + 0.5f, 0, z + 0.5f}, 0));
        }
    }
    for (int z = -4; z < 14; ++z) {
        add("Wall", Place({-4.25f, 0, z + 0.5f}, 0, {0.5f, 0.6f, 1.0f}));
        add("Wall", Place({4.25f, 0, z + 0.5f}, 0, {0.5f, 0.6f, 1.0f}));
    }

    // The twelve animals in three rows, facing the camera, each doing something.
    const char* animals[] = {"Cat",    "CatB",  "Dog",     "Sheep", "Cow",     "Pig",
                             "Rabbit", "GoatA", "AlpacaB", "Chick", "Chicken", "Duck"};
    const char* states[] = {"Run", "Idle", "Run", "Idle", "Walk", "Run", "Jump", "Idle", "Walk", "Run", "Idle", "Walk"};
    for (int i = 0; i < 12; ++i) {
        // Four to a row: the remainder picks the column and the quotient the row. Number 5, the
        // pig, stands at x = -2.1 + 1.4 = -0.7 and z = 0.6 + 1.7 = 2.3.
        const float x = -2.1f + 1.4f * (i % 4);
        const float z = 0.6f + 1.7f * (i / 4);
        // The start time grows with the index, so animals sharing a state are not in step: the
        // running cat starts at 0 and the dog at 0.26.
        add(animals[i], Place({x, 0, z}, 205.0f), states[i], 0.13f * i, true);
    }

    // Stage devices and the threat at the back.
    add("Hunter", Place({1.6f, 0, 8.6f}, 200.0f), "Walk", 0.0f, true);
    add("Cage", Place({-2.3f, 0, 6.4f}, 180.0f), "Idle", 0.0f, true);
    // Sits inside the cage at the same spot, and casts no shadow because the cage already draws
    // one there.
    add("Rabbit", Place({-2.3f, 0, 6.4f}, 190.0f), "Idle", 0.0f, false);
    add("TreasureChest", Place({0.0f, 0, 11.0f}, 180.0f), "Open", 0.0f, true);
    add("Key", Place({-1.3f, 0, 9.0f}, 160.0f), "Idle", 0.0f, true);
    add("SmallObj", Place({2.6f, 0, 6.2f}, 0.0f), "Idle", 0.0f, true);
    add("Switch", Place({-0.6f, 0, 6.4f}, 0));
    add("ElectricField", Place({2.6f, 0, 10.2f}, 0, {1.6f, 1.0f, 1.6f}), "Idle");
    add("LockedDoor", Place({-2.2f, 0, 12.6f}, 0, {0.8f, 0.8f, 0.8f}));
    add("Goal", Place({0.0f, 0, 9.9f}, 0, {0.8f, 1.0f, 1.0f}));
    add("PusherBase", Place({3.6f, 0, 12.5f}, -90.0f));
    add("Coin", Place({-3.4f, 0, 8.0f}, 0), "Idle");
    // The chest is the fourth of the twelve devices, so nine entries from the end counting itself:
    // 204 - 9 = 195. Adding or removing a device after it changes the 9.
    const size_t chest = actors.size() - 9;

    // Placed over the chest but not played yet; the burst starts with the chest's attack in the
    // loop. The sparkles belong to the key and the smoke to the electric field, so their positions
    // follow those devices.
    ParticleSystem coins(art.Effect("CoinBurst"), 7);
    coins.SetPosition({0.0f, 0.6f, 11.0f});
    ParticleSystem sparkles(art.Effect("Sparkle"), 11);
    sparkles.SetPosition({-1.3f, 0.6f, 9.0f});
    sparkles.Play();
    ParticleSystem smoke(art.Effect("Smoke"), 3);
    smoke.SetPosition({2.6f, 0.2f, 10.2f});
    smoke.Play();
    RibbonTrail trail;

    SceneDrawList scene;
    scene.camera.position = {0.0f, 8.4f, -5.4f};
    scene.camera.LookAt({0.0f, 0.0f, 5.2f});
    scene.camera.fovY = 52.0f;
    scene.sky = {{0.38f, 0.72f, 0.98f, 1.0f}, {0.82f, 0.94f, 1.0f, 1.0f}};
    ShapeDrawList ui;

    // A fixed step instead of measured time, so the same frame count reaches the same animation
    // times on a slow and a fast machine.
    const float dt = 1.0f / 60.0f;
    double renderSeconds = 0.0;
    double swapSeconds = 0.0;
    int timedFrames = 0;
    std::vector<uint8_t> pixels;
    glm::ivec2 size{0};
    for (int frame = 0; frame < frames; ++frame) {
        window->PollEvents();
        // Leaving early means the last frame is not read back, and the run then ends as a failure.
        if (window->QuitRequested()) break;
        const float t = frame * dt;
        // With the default 30 frames this leaves 25 steps, about 0.42 s, for the chest and coins
        // to move before the picture is taken. A run of five frames or fewer never gets here.
        if (frame == 5) {
            actors[chest].playback.Play("Attack", 1, 0.0f);
            coins.Play();
        }
        for (Actor& a : actors) a.playback.Advance(dt);
        coins.Advance(dt);
        sparkles.Advance(dt);
        smoke.Advance(dt);
        // Sways 0.3 to either side of the cat's column while moving forward 2 units a second from
        // z = -0.4.
        trail.Update({-2.1f + std::sin(t * 3.0f) * 0.3f, 0.0f, 0.6f - 1.0f + t * 2.0f}, t);

        // Starts after the animation steps, so the time covers building the lists, rendering and
        // the swap.
        const auto start = std::chrono::steady_clock::now();
        scene.Clear();
        for (const Actor& a : actors) {
            const AnimationPose pose = a.playback.Pose();
            scene.DrawModel(*a.model, a.world, {}, &pose);
            if (a.shadow) {
                const glm::vec3 p = glm::vec3(a.world[3]);
                // Sized by the longer side of the model's own bounds. The actor's scale is not
                // counted, which fits because every actor with a shadow is placed at scale 1.
                scene.DrawBlobShadow(p, 0.55f * std::max(a.model->bounds.Size().x, a.model->bounds.Size().z));
            }
        }
        // Repeats the hunter's position and yaw, so the two have to be changed together.
        scene.DrawSector({{1.6f, 0.0f, 8.6f}, 200.0f, 70.0f, 3.2f, {1.0f, 0.32f, 0.25f, 0.35f}, 0.4f});
        scene.DrawParticles(coins);
        scene.DrawParticles(sparkles);
        scene.DrawParticles(smoke);
        scene.DrawTrail(trail.Points(), 0.4f, {1.0f, 0.55f, 0.9f, 0.9f});

        ui.Clear();
        // Interface y runs upward from the bottom edge, whereas the pixel checks count from the
        // top: y = 1220 here is row 60 there.
        const glm::vec2 screen(window->DrawableSize());
        ui.Text({screen.x * 0.5f, screen.y - 60.0f}, "LEVEL 1", 72.0f, {1, 1, 1, 1}, {0.5f, 1.0f},
                {0.2f, 0.25f, 0.45f, 1.0f}, 4.0f);
        ui.FillRect(Rect::FromCenter({screen.x - 130.0f, screen.y - 200.0f}, {200.0f, 64.0f}), {0, 0, 0, 0.35f}, 32.0f);
        ui.FillCircle({screen.x - 196.0f, screen.y - 200.0f}, 24.0f, {1.0f, 0.82f, 0.25f, 1.0f});
        ui.Text({screen.x - 60.0f, screen.y - 200.0f}, "120", 44.0f, {1, 1, 1, 1}, {1.0f, 0.5f}, {0, 0, 0, 1}, 2.0f);
        const Rect bar = Rect::FromCenter({screen.x * 0.5f, screen.y - 200.0f}, {300.0f, 30.0f});
        ui.FillRect(bar, {0.15f, 0.2f, 0.35f, 0.6f}, 15.0f);
        ui.FillImage(bar, {0.45f, 0.9f, 0.4f, 1.0f}, {FillMethod::Horizontal, 0.65f}, 15.0f);
        ui.FillCircle({90.0f, screen.y - 200.0f}, 46.0f, {0.15f, 0.2f, 0.35f, 0.6f});
        ui.FillCircle({90.0f, screen.y - 200.0f}, 36.0f, {1.0f, 0.6f, 0.3f, 1.0f}, 0.7f);
        ui.FillRect(Rect::FromCenter({screen.x * 0.5f, 110.0f}, {420.0f, 110.0f}), {1.0f, 0.55f, 0.2f, 1.0f}, 40.0f);
        ui.Text({screen.x * 0.5f, 110.0f}, "TAP TO PLAY", 52.0f, {1, 1, 1, 1}, {0.5f, 0.5f}, {0.6f, 0.25f, 0.05f, 1.0f},
                3.0f);

        renderer->Render(scene, ui);
        // Must come before Swap, after which the back buffer's content is undefined. Reading only
        // the last frame keeps the cost out of the others.
        if (frame == frames - 1) pixels = window->ReadPixels(size);
        const auto drawn = std::chrono::steady_clock::now();
        window->Swap();
        const auto end = std::chrono::steady_clock::now();
        // Leaves the first five frames out of the averages. The swap time is part of the frame
        // time, not added to it.
        if (frame >= 5) {
            renderSeconds += std::chrono::duration<double>(end - start).count();
            swapSeconds += std::chrono::duration<double>(end - drawn).count();
            ++timedFrames;
        }
    }
    if (pixels.empty()) {
        std::fprintf(stderr, "FAIL: no frame was drawn\n");
        return 1;
    }
    const RenderStats& stats = renderer->Stats();
    const double frameMs = timedFrames ? 1000.0 * renderSeconds / timedFrames : 0.0;
    const double swapMs = timedFrames ? 1000.0 * swapSeconds / timedFrames : 0.0;
    std::printf(
        "frames %d, %d objects, %d instances, %d triangles, %d draw calls, %.2f ms per frame (%.2f in swap) on %s\n",
        frames, static_cast<int>(actors.size()), stats.instances, stats.triangles, stats.drawCalls, frameMs, swapMs,
        window->GlRenderer().c_str());
    // Written before the checks, so the picture is there to look at when one of them fails.
    if (!WritePng(pngPath, size.x, size.y, pixels.data())) return 1;

    int failures = 0;
    // Counts instead of stopping, so one run names every check that fails.
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "FAIL: %s\n", what);
            ++failures;
        }
    };
    // The fixed pixel positions below are meant for this size.
    check(size == glm::ivec2(720, 1280), "the window is 720x1280");
    // A floor tile between the front row and the camera: green, lit.
    const Pixel floor = At(pixels, size, 360, 1000);
    // Compares channels with margins rather than an exact colour, to allow for lighting: with
    // green at 150, red must be below 140 and blue below 120.
    check(floor.g > 120 && floor.g > floor.r + 10 && floor.g > floor.b + 30, "the floor is green below the animals");
    // The label's white fill near the top centre.
    int white = 0;
    for (int y = 30; y < 160; ++y) {
        for (int x = 200; x < 520; ++x) {
            const Pixel p = At(pixels, size, x, y);
            if (p.r > 235 && p.g > 235 && p.b > 235) ++white;
        }
    }
    // The band holds 320 * 130 = 41600 pixels, so 400 asks for just under one percent.
    check(white > 400, "the LEVEL 1 label shows white pixels at the top");
    // The label's outline is dark navy, so the band also holds dark pixels.
    int dark = 0;
    for (int y = 30; y < 160; ++y) {
        for (int x = 200; x < 520; ++x) {
            const Pixel p = At(pixels, size, x, y);
            if (p.r < 90 && p.g < 90 && p.b < 140) ++dark;
        }
    }
    // The outline colour is about (51, 64, 115) in bytes, under the limits of 90, 90 and 140,
    // while the sky's colours are far brighter.
    check(dark > 100, "the label has its outline");
    if (failures == 0) std::printf("ok: %s\n", pngPath.c_str());
    return failures == 0 ? 0 : 1;
}
