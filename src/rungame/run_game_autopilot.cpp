/*
 * Steers the chase by injecting pointer events into the world's input. Tick finds the manager,
 * waits until it has started, presses the finger once and from then on drags it: by fixed swipes
 * in the tutorial, and in the chase by the distance to the x that AimX picks from the obstacles
 * ahead. finger_ adds up the drag, so each move continues from the last one. Finish lifts the
 * finger and stores the result, which turns later ticks into no-ops, and Done counts the closing
 * time from there.
 */
#include "rungame/run_game_autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "rungame/run_game_manager.h"
#include "rungame/run_game_obstacles.h"
#include "rungame/run_game_player.h"

namespace herd {

namespace {

// Half the runner's width and a little room on either side of an obstacle.
constexpr float kClearance = 0.3f + 0.12f;
constexpr float kLaneStep = 0.05f;
// Obstacles the runner is already passing still count for a moment.
constexpr float kBehind = 0.6f;
// An obstacle closer than this blocks the way sideways too.
constexpr float kCrossing = 3.0f;
constexpr float kTutorialSwipe = 16.0f;

// An obstacle as AimX sees it: x and halfWidth span it across the track, and dz is its distance
// along z from the runner, negative once the runner is past its position.
struct Ahead {
    float x = 0.0f;
    float halfWidth = 0.5f;
    float dz = 0.0f;
};

std::vector<Ahead> ObstaclesAhead(const World& world, const glm::vec3& runner, float lookAhead) {
    std::vector<RunGameObstacles*> all;
    world.FindObjectsOfType(all);
    std::vector<Ahead> ahead;
    for (const RunGameObstacles* obstacle : all) {
        if (obstacle->bCol) continue;
        const GameObject& object = obstacle->GetGameObject();
        const glm::vec3 p = object.GetTransform().Position();
        const float dz = p.z - runner.z;
        if (dz < -kBehind || dz > lookAhead) continue;
        Ahead a;
        a.x = p.x;
        a.dz = dz;
        // The mesh may sit off the object's own position, so its bounds give the centre and half
        // width across the track. Without a mesh the object's x and a half width of 0.5 stand, and
        // dz comes from the object's position either way.
        if (const MeshRenderer* mesh = object.GetComponentInChildren<MeshRenderer>()) {
            const Bounds b = mesh->Bounds();
            a.x = b.Center().x;
            a.halfWidth = b.Extents().x;
        }
        ahead.push_back(a);
    }
    return ahead;
}

}  // namespace

std::string RunGameResult::Line() const {
    char text[128];
    if (!ended) {
        std::snprintf(text, sizeof text, "run game: still running after %.1f s with %d hits", seconds, hits);
    } else if (won) {
        std::snprintf(text, sizeof text, "run game: won in %.1f s with %d hits", seconds, hits);
    } else {
        std::snprintf(text, sizeof text, "run game: lost after %.1f s with %d hits (caught)", seconds, hits);
    }
    return text;
}

RunGameAutopilot::RunGameAutopilot(World& world, RunGameStyle style) : world_(world), style_(style) {}

glm::vec2 RunGameAutopilot::PressPoint() const {
    const Input& input = world_.GetInput();
    return {static_cast<float>(input.ScreenWidth()) * 0.5f, static_cast<float>(input.ScreenHeight()) * 0.3f};
}

float RunGameAutopilot::AimX(const RunGamePlayer& runner) const {
    const glm::vec3 at = runner.GetTransform().Position();
    const std::vector<Ahead> ahead = ObstaclesAhead(world_, at, lookAhead);
    if (style_ == RunGameStyle::clumsy) {
        const Ahead* nearest = nullptr;
        for (const Ahead& a : ahead) {
            // The 0.2 limit lets go of an obstacle the runner has practically reached, so the aim
            // passes to the next one. With none left the runner holds its x.
            if (a.dz > 0.2f && (!nearest || a.dz < nearest->dz)) nearest = &a;
        }
        return nearest ? nearest->x : at.x;
    }
    const float range = runner.widthRange;
    float best = at.x;
    float bestCost = INFINITY;
    // The small margin keeps the lane at +range in the search when the summed steps land a
    // rounding error above it.
    for (float x = -range; x <= range + 1e-4f; x += kLaneStep) {
        // Travel and distance from the middle only break ties between lanes that are about equally
        // clear: going from x = 1 to x = -1 costs 1.05, while an obstacle 9 units ahead costs 10.
        float cost = std::abs(x - at.x) * 0.5f + std::abs(x) * 0.05f;
        const float low = std::min(x, at.x);
        const float high = std::max(x, at.x);
        for (const Ahead& a : ahead) {
            const float reach = a.halfWidth + kClearance;
            const float closeness = 100.0f / (1.0f + std::max(a.dz, 0.0f));
            // An obstacle of half width 0.5 blocks lanes less than 0.92 from its centre. Its cost
            // rises from 10 at 9 units ahead to 100 at 0, so when no lane is free, the one with
            // the later hit tends to win.
            if (std::abs(x - a.x) < reach) cost += closeness;
            // Swerving across an obstacle just in front runs into it on the way.
            else if (a.dz < kCrossing && a.x + reach > low && a.x - reach < high) cost += closeness;
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = x;
        }
    }
    return best;
}

bool RunGameAutopilot::Done() const { return result_ && world_.Time().time - endTime_ >= closingSeconds; }

void RunGameAutopilot::Tick() {
    if (result_) return;
    if (!manager_) {
        if (RunGameManager* found = world_.FindObjectOfType<RunGameManager>()) manager_ = Ref<RunGameManager>(*found);
    }
    RunGameManager* manager = manager_.Get();
    RunGamePlayer* runner = manager ? manager->player.Get() : nullptr;
    // Before its start step the manager does not listen to the finger yet.
    if (!runner || !manager->Started()) return;
    const double now = world_.Time().time;
    // A negative startTime_ means not set yet. The clock starts on the first tick that finds a
    // runner and a started manager, so waiting for the scene counts neither toward the result nor
    // toward maxSeconds.
    if (startTime_ < 0.0) startTime_ = now;
    if (manager->mode == RunGameState::gameClear || manager->mode == RunGameState::gameOver) {
        Finish(manager->mode == RunGameState::gameClear, true, runner);
        return;
    }
    if (now - startTime_ > maxSeconds) {
        Finish(false, false, runner);
        return;
    }
    Input& input = world_.GetInput();
    // The manager ignores moves until it has heard a touch start, so the press gets a tick of its
    // own before any drag.
    if (!pressed_) {
        finger_ = PressPoint();
        input.InjectDown(finger_);
        pressed_ = true;
        return;
    }
    if (manager->mode == RunGameState::tutorial) {
        // A moment to read the hint, as a person would.
        if (tutorialSince_ < 0.0) tutorialSince_ = now;
        if (now - tutorialSince_ < tutorialPause) return;
        // Toward the middle, so the finger stays on the screen.
        finger_.x += finger_.x > PressPoint().x ? -kTutorialSwipe : kTutorialSwipe;
        input.InjectMove(finger_);
        return;
    }
    if (manager->mode != RunGameState::game) return;
    const float x = runner->GetTransform().Position().x;
    const float most = steerSpeed * world_.Time().deltaTime;
    const float move = std::clamp(AimX(*runner) - x, -most, most);
    // This is the inverse of the manager's conversion from pixels to units. At 4.5 units per
    // second and a 0.02 s frame the runner may move 0.09 units, which on a screen 1000 pixels wide
    // is a drag of 13.5 pixels.
    const float pixels = move * static_cast<float>(input.ScreenWidth()) * RunGameManager::kScreenPerUnit;
    if (std::abs(pixels) < 0.5f) return;
    finger_.x += pixels;
    input.InjectMove(finger_);
}

void RunGameAutopilot::Finish(bool won, bool ended, const RunGamePlayer* runner) {
    RunGameResult r;
    r.won = won;
    r.ended = ended;
    r.seconds = world_.Time().time - startTime_;
    r.hits = runner ? runner->HitCount() : 0;
    if (pressed_) world_.GetInput().InjectUp(finger_);
    pressed_ = false;
    // The result and its time are stored before onResult is called, so a handler already finds
    // Result() filled.
    result_ = r;
    endTime_ = world_.Time().time;
    if (onResult) onResult(r);
}

}  // namespace herd
