#pragma once
// The beginner's view of the stage it is playing, kept by the autopilot for one play.
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "loop/autopilot.h"

namespace herd {

class Animal;
class Electrical;
class Pitfall;
class PlayerController;
class Pusher;

// The first animal of the herd still there, or nullptr.
const Animal* LeadAnimal(const PlayerController& herd);

struct Autopilot::Beginner {
    // Seeded by the run's seed and the level, so that each level of a run plays its own way.
    Beginner(uint32_t seed, int level);

    std::mt19937 rng;
    bool planned = false;
    std::vector<glm::vec2> points;  // the route as a first look places it
    std::vector<bool> tapped;       // per waypoint: its closed door was tapped
    size_t next = 0;
    glm::vec2 from{0.0f};  // where the leader stood at the start
    // Where the leader last made headway while the finger dragged, and when.
    glm::vec2 headwayAt{0.0f};
    double headwaySince = 0.0;
    // The heading the finger drags now, and the one it will turn to once it reacts.
    glm::vec2 dragged{0.0f, 1.0f};
    glm::vec2 wanted{0.0f, 1.0f};
    double turnAt = -1.0;  // when the finger answers the wanted heading; < 0: no turn due
    glm::vec2 overshoot{0.0f};
    double overshootUntil = -1.0;
    // Holding still for something seen: when it was seen (or seen to go), when the
    // finger answers, and when the hold began.
    bool holding = false;
    double answerAt = -1.0;
    double holdSince = 0.0;
    float patience = 0.0f;     // of the hold under way, drawn as it begins
    double boldUntil = -1.0;   // gave up waiting: goes on regardless until then
    double doorSeenAt = -1.0;  // when the finger answers the door the herd is at
    // A hazard as the beginner has taken it in, from the moment it first came into view.
    struct Hazard {
        const void* what = nullptr;
        double noticedAt = 0.0;  // from then on it is heeded
        float marginDegrees = 0.0f;
        float marginMetres = 0.0f;
    };
    std::vector<Hazard> hazards;
    // Reused every frame, so that looking around allocates nothing.
    std::vector<Electrical*> fields;
    std::vector<Pusher*> pushers;
    std::vector<Pitfall*> trapdoors;
    float Draw(float low, float high) { return std::uniform_real_distribution<float>(low, high)(rng); }
    // The hazard `what` in view, seen for the first time now or earlier.
    Hazard& InView(const void* what, double now, const BeginnerStyle& style);
    // Whether a hazard in view, whose reach is `gap` metres away, is heeded now.
    bool Heeds(const void* what, float gap, double now, const BeginnerStyle& style);
};

}  // namespace herd
