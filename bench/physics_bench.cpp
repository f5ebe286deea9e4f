// A stage-sized physics world: 40 static boxes (floor tiles, walls, obstacles), 30 bodies
// (a leader, 19 followers placed by pose with trigger volumes, 10 patrolling hunters),
// 10 static trigger volumes, and every hunter looking through its 46-ray fan each step.
// Then the same kind of stage grown: hunters, herd and static colliders multiplied, the
// ground growing with them so that they stand as densely as before; the cost of a step
// should grow with what is in it, and that of a ray not at all.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/physics/bullet/physics_world.h"

// Counts every heap allocation of the process (the engine's too) while armed.
namespace {
bool gCounting = false;
uint64_t gAllocations = 0;
}  // namespace

extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size) {
    if (gCounting) ++gAllocations;
    return __libc_malloc(size);
}

namespace {

using herd::BodyDesc;
using herd::BodyId;
using herd::ColliderDesc;
using herd::PhysicsWorld;
using herd::Pose;

constexpr int kFanRays = 46;
constexpr float kSight = 1.5f;

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// A hunter's fan of rays, cast as one as the game's hunter casts it; the number of rays that
// hit something. The turns of the fan are worked out once, as the hunter does, so that the
// figure is the rays'.
int LookFrom(const PhysicsWorld& world, const Pose& hunter) {
    static const std::array<glm::quat, kFanRays> turns = [] {
        std::array<glm::quat, kFanRays> t;
        for (int k = 0; k < kFanRays; ++k)
            t[k] = Yaw(k % 2 == 0 ? static_cast<float>(k / 2) : -static_cast<float>(k / 2));
        return t;
    }();
    const glm::vec3 origin = hunter.position + glm::vec3(0, 0.1f, 0);
    const glm::vec3 forward = hunter.rotation * glm::vec3(0, 0, 1);
    std::array<glm::vec3, kFanRays> fan;
    for (int k = 0; k < kFanRays; ++k) fan[k] = turns[k] * forward;
    int hits = 0;
    world.RayFan(origin, fan, kSight, [&hits](size_t, const herd::RayHit&) {
        ++hits;
        return false;
    });
    return hits;
}

class Stage {
public:
    Stage() {
        auto box = [this](glm::vec3 centre, glm::vec3 size, bool trigger) {
            ColliderDesc d = ColliderDesc::Box(glm::vec3(0), size);
            d.pose.position = centre;
            d.trigger = trigger;
            d.friction = 0;
            world.CreateCollider(d);
        };
        for (int i = 0; i < 20; ++i)  // a 4 x 5 grid of 2 x 2 tiles
            box(glm::vec3(-3 + 2 * (i % 4), -0.1f, -4 + 2 * (i / 4)), glm::vec3(2, 0.2f, 2), false);
        for (int i = 0; i < 10; ++i) {  // side walls
            float z = -4 + i;
            box(glm::vec3(-4.1f, 0.3f, z), glm::vec3(0.2f, 0.6f, 1), false);
            box(glm::vec3(4.1f, 0.3f, z), glm::vec3(0.2f, 0.6f, 1), false);
        }
        for (int i = 0; i < 10; ++i)  // fields, buttons, cages, the goal
            box(glm::vec3(-3 + 0.7f * i, 0.05f, -3 + 0.6f * i), glm::vec3(0.5f, 0.1f, 0.5f), true);

        BodyDesc ld;
        ld.pose.position = glm::vec3(0, 0.15f, 0);
        ld.freezeRotation = glm::bvec3(true);
        leader = world.CreateBody(ld);
        Attach(leader, ColliderDesc::Capsule(glm::vec3(0), 0.12f, 0.3f), false);
        for (int i = 0; i < 19; ++i) {
            BodyDesc fd;
            fd.kinematic = true;
            fd.pose.position = FollowerPlace(i, 0);
            followers.push_back(world.CreateBody(fd));
            Attach(followers.back(), ColliderDesc::Capsule(glm::vec3(0), 0.12f, 0.3f), true);
        }
        for (int i = 0; i < 10; ++i) {
            BodyDesc hd;
            hd.kinematic = true;
            hd.pose = HunterPose(i, 0);
            hunters.push_back(world.CreateBody(hd));
            Attach(hunters.back(), ColliderDesc::Capsule(glm::vec3(0, 0.2f, 0), 0.15f, 0.5f), false);
        }
    }

    // One physics step of the stage: the herd and the hunters move, every hunter looks.
    int Step() {
        ++tick_;
        world.SetVelocity(leader, glm::vec3(std::sin(tick_ * 0.01f), 0, std::cos(tick_ * 0.013f)) * 0.8f);
        for (size_t i = 0; i < followers.size(); ++i)
            world.SetPose(followers[i], {FollowerPlace(static_cast<int>(i), tick_), glm::quat(1, 0, 0, 0)});
        int seen = 0;
        for (size_t i = 0; i < hunters.size(); ++i) {
            Pose p = HunterPose(static_cast<int>(i), tick_);
            world.SetPose(hunters[i], p);
            seen += Look(p);
        }
        world.Step();
        return seen + static_cast<int>(world.Contacts().size());
    }

    int Look(const Pose& hunter) const { return LookFrom(world, hunter); }

    PhysicsWorld world;
    BodyId leader;
    std::vector<BodyId> followers;
    std::vector<BodyId> hunters;

private:
    void Attach(BodyId body, ColliderDesc d, bool trigger) {
        d.body = body;
        d.trigger = trigger;
        d.friction = 0;
        world.CreateCollider(d);
    }

    static glm::vec3 FollowerPlace(int i, int tick) {
        float a = 0.3f * i + tick * 0.004f;
        return glm::vec3(2.5f * std::sin(a), 0.15f, 3 * std::cos(a * 0.7f));
    }

    static Pose HunterPose(int i, int tick) {
        float t = tick * 0.01f + i;
        return {glm::vec3(-3.5f + 0.75f * i + 0.5f * std::sin(t), 0, -3 + 0.6f * i), Yaw(40.0f * i + 30 * t)};
    }

    int tick_ = 0;
};

// Times the stage's steps once its engine pools are warm, then counts allocations per step.
template <class AnyStage>
void TimeSteps(benchmark::State& state, AnyStage& stage, int warmSteps) {
    for (int i = 0; i < warmSteps; ++i) stage.Step();
    for (auto _ : state) benchmark::DoNotOptimize(stage.Step());
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 50; ++i) stage.Step();
    gCounting = false;
    state.counters["allocations_per_step"] = static_cast<double>(gAllocations) / 50;
}

void BM_StepWithHunterFans(benchmark::State& state) {
    Stage stage;
    TimeSteps(state, stage, 200);
}
BENCHMARK(BM_StepWithHunterFans)->Unit(benchmark::kMillisecond);

void BM_StepOnly(benchmark::State& state) {
    Stage stage;
    for (int i = 0; i < 200; ++i) stage.Step();
    for (auto _ : state) stage.world.Step();
}
BENCHMARK(BM_StepOnly)->Unit(benchmark::kMillisecond);

void BM_RayOfAFan(benchmark::State& state) {
    Stage stage;
    for (int i = 0; i < 200; ++i) stage.Step();
    std::vector<Pose> poses;
    for (BodyId h : stage.hunters) poses.push_back(stage.world.GetPose(h));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stage.Look(poses[next]));
        next = (next + 1) % poses.size();
    }
    // Shown as the time of one ray.
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFanRays,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RayOfAFan);

// Hunters patrol and look, herd animals (kinematic, each with a trigger volume) walk in
// circles, static boxes stand spread over the floor.
class GrowthStage {
public:
    // The floor grows with everything on it, so that things stand as densely at every size.
    GrowthStage(int hunters, int herd, int statics) :
        side_(std::sqrt(static_cast<float>(hunters + herd + statics) * 1.5f)) {
        for (int i = 0; i < statics; ++i) {
            ColliderDesc d = ColliderDesc::Box(glm::vec3(0), glm::vec3(0.5f, 0.4f, 0.5f));
            d.pose.position = Spot(i, statics, 0.2f);
            d.friction = 0;
            world.CreateCollider(d);
        }
        ColliderDesc floor = ColliderDesc::Box(glm::vec3(0), glm::vec3(side_, 0.2f, side_));
        floor.pose.position = glm::vec3(0, -0.1f, 0);
        world.CreateCollider(floor);
        for (int i = 0; i < herd; ++i) herd_.push_back(Add(HerdPlace(i, herd, 0), true, 0.12f));
        for (int i = 0; i < hunters; ++i) hunters_.push_back(Add(HunterPose(i, hunters, 0).position, false, 0.15f));
    }

    int Step() {
        ++tick_;
        const int herd = static_cast<int>(herd_.size());
        for (int i = 0; i < herd; ++i) world.SetPose(herd_[i], {HerdPlace(i, herd, tick_), glm::quat(1, 0, 0, 0)});
        int seen = 0;
        const int hunters = static_cast<int>(hunters_.size());
        for (int i = 0; i < hunters; ++i) {
            const Pose p = HunterPose(i, hunters, tick_);
            world.SetPose(hunters_[i], p);
            seen += LookFrom(world, p);
        }
        world.Step();
        return seen + static_cast<int>(world.Contacts().size());
    }

    Pose Hunter(int i) const { return world.GetPose(hunters_[i]); }
    int Hunters() const { return static_cast<int>(hunters_.size()); }

    PhysicsWorld world;

private:
    BodyId Add(glm::vec3 at, bool trigger, float radius) {
        BodyDesc d;
        d.kinematic = true;
        d.pose.position = at;
        const BodyId body = world.CreateBody(d);
        ColliderDesc c = ColliderDesc::Capsule(glm::vec3(0, 0.2f, 0), radius, 0.5f);
        c.body = body;
        c.trigger = trigger;
        c.friction = 0;
        world.CreateCollider(c);
        return body;
    }

    // The i-th of n places spread evenly over the floor (a golden-angle spiral).
    glm::vec3 Spot(int i, int n, float y) const {
        const float r = 0.5f * side_ * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(n));
        const float a = 2.39996f * static_cast<float>(i);
        return {r * std::cos(a), y, r * std::sin(a)};
    }
    glm::vec3 HerdPlace(int i, int n, int tick) const {
        const float a = 0.004f * static_cast<float>(tick) + static_cast<float>(i);
        return Spot(i, n, 0.15f) + glm::vec3(0.3f * std::sin(a), 0, 0.3f * std::cos(a));
    }
    Pose HunterPose(int i, int n, int tick) const {
        const float t = 0.01f * static_cast<float>(tick) + static_cast<float>(i);
        return {Spot(i, n, 0) + glm::vec3(0.5f * std::sin(t), 0, 0), Yaw(40.0f * static_cast<float>(i) + 30 * t)};
    }

    float side_;
    std::vector<BodyId> herd_;
    std::vector<BodyId> hunters_;
    int tick_ = 0;
};

// Hunters x herd animals x static colliders; the time is that of one step.
void BM_GrowthStep(benchmark::State& state) {
    GrowthStage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                      static_cast<int>(state.range(2)));
    TimeSteps(state, stage, 50);
}
BENCHMARK(BM_GrowthStep)
    ->ArgNames({"hunters", "herd", "statics"})
    ->ArgsProduct({{10, 40, 160}, {30, 120, 480}, {40, 160, 640}})
    ->Unit(benchmark::kMillisecond);

// One ray of a fan among ten hunters and thirty herd animals, as the static colliders grow.
void BM_GrowthRay(benchmark::State& state) {
    GrowthStage stage(10, 30, static_cast<int>(state.range(0)));
    for (int i = 0; i < 50; ++i) stage.Step();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LookFrom(stage.world, stage.Hunter(static_cast<int>(next))));
        next = (next + 1) % static_cast<size_t>(stage.Hunters());
    }
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFanRays,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GrowthRay)->ArgName("statics")->Arg(40)->Arg(160)->Arg(640);

}  // namespace
