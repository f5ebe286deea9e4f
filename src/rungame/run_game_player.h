#pragma once
// The runner of the chase: it runs along `dir` on its own while the chase is on, the
// manager steers it sideways within ±widthRange, and each obstacle hit slows it for
// 0.75 s and lets the pursuer's follow point (targetDistance) come half a unit closer;
// hits during the slow-down do not count. It plays the closing scenes itself: after a
// win it walks to the goal marker and dances, after a loss it coasts on and turns round
// to face the pursuer. Its object (or its collider's) carries the tag "Player", which
// obstacles and track triggers look for.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "rungame/run_game_state.h"

namespace herd {

class Animator;
class Collider;
class Transform;

class RunGamePlayer : public Component {
public:
    using State = RunGameState;
    static constexpr const char* kPlayerTag = "Player";
    static constexpr const char* fallOverAnim = "Die";
    static constexpr const char* runAnim = "Run";
    static constexpr const char* stopAnim = "Miserable";
    static constexpr const char* hideAnim = "crouchidle";
    static constexpr const char* danceAnim = "Dance";

    RunGamePlayer() = default;

    // The runner behind a contact: the collider's object, or the body it belongs to,
    // tagged "Player"; nullptr for anything else.
    static RunGamePlayer* FromContact(const Collider& other);

    float speed = 5.0f;  // units per second
    glm::vec3 dir{0.0f, 0.0f, 1.0f};
    bool bDelay = false;
    float widthRange = 1.5f;
    // The pursuer's offset from the runner; z starts at -4 and rises 0.5 per counted hit.
    glm::vec3 targetDistance{0.0f, 0.0f, -4.0f};
    Ref<GameObject> goalPosition;
    bool bGoal = false;
    State mode = State::start;

    const glm::vec3& TargetDistance() const { return targetDistance; }
    // Obstacle hits that counted (not those during a slow-down).
    int HitCount() const { return _hitCount; }

    void Start() override;
    void Update();

    void StartGame();
    void TutorialGame();
    void RestartGame();
    void GameOver();
    void GameClear();
    void SwipePlayer(float move);
    void HitObject();
    // The same as passing a checkpoint.
    void TargetLeave();
    void SetGoal(GameObject& goal) { goalPosition = Ref<GameObject>(goal); }

    Routine Rotate(glm::quat finishRot, float duration);
    Routine DelayRun();
    Routine CatchUp();
    Routine GoalMove();

private:
    HERD_FIELD_ACCESS(RunGamePlayer);

    // From facing +z to `yaw` degrees about the vertical, in a quarter of a second.
    Routine TurnFromFront(float yaw);
    void PlayAnim(const char* state);
    void SetAnimSpeed(float value);

    Transform* trans = nullptr;
    Ref<Animator> anim;
    int _hitCount = 0;
};

}  // namespace herd
