#pragma once
// Plays the chase the way a person would, through the world's pointer input: it presses
// low in the middle of the screen and drags sideways. The steady style looks ahead along
// the track at the obstacles not yet hit and steers for the clearest lane; the clumsy
// style steers into the nearest obstacle ahead, so the pursuer closes the gap. At the
// tutorial point it swipes to go on. It reports one result when the chase ends, or
// when `maxSeconds` of game time have passed without an ending; it is done once the
// closing scene has played for `closingSeconds` more (the dance, the banners).
//
// Call Tick() once per frame, before World::Frame.
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/handle.h"

namespace herd {

class RunGameManager;
class RunGamePlayer;
class World;

enum class RunGameStyle { steady, clumsy };

struct RunGameResult {
    bool won = false;
    bool ended = true;     // false: time ran out with the chase still on
    double seconds = 0.0;  // game time from the first frame of the chase to its ending
    int hits = 0;          // obstacle hits that counted

    // "run game: won in 31.2 s with 2 hits", "run game: lost after 11.0 s with 8 hits".
    std::string Line() const;
};

class RunGameAutopilot {
public:
    RunGameAutopilot(World& world, RunGameStyle style);

    void Tick();
    bool Done() const;
    const std::optional<RunGameResult>& Result() const { return result_; }
    // Heard once, as the chase ends.
    std::function<void(const RunGameResult&)> onResult;

    // How far ahead of the runner the steady style looks, in world units.
    float lookAhead = 9.0f;
    // The sideways speed the finger gives the runner at most, units per second.
    float steerSpeed = 4.5f;
    float maxSeconds = 180.0f;
    float closingSeconds = 4.5f;
    // Seconds it waits at the tutorial point before it swipes.
    float tutorialPause = 1.0f;

private:
    // Where along x the runner should be now.
    float AimX(const RunGamePlayer& runner) const;
    glm::vec2 PressPoint() const;
    void Finish(bool won, bool ended, const RunGamePlayer* runner);

    World& world_;
    RunGameStyle style_;
    Ref<RunGameManager> manager_;
    bool pressed_ = false;
    glm::vec2 finger_{0.0f};
    double startTime_ = -1.0;
    double endTime_ = 0.0;
    double tutorialSince_ = -1.0;
    std::optional<RunGameResult> result_;
};

}  // namespace herd
