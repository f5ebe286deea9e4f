#pragma once
// The pursuer of the chase. While the chase is on it eases toward the runner's position
// plus the runner's targetDistance, so it trails with a lag and closes in as hits shrink
// the gap; whether it has caught up is the manager's call. After a loss it catches up
// and panics beside the runner; after a win it stands for 0.5 s, then runs straight on
// along +z for the rest of the scene.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "rungame/run_game_state.h"

namespace herd {

class Animator;
class RunGamePlayer;
class Transform;

class RunGameTarget : public Component {
public:
    using State = RunGameState;
    static constexpr const char* runAnim = "run";
    static constexpr const char* angryAnim = "panic";

    RunGameTarget() = default;

    Ref<RunGamePlayer> player;
    // Hidden when the chase starts.
    Ref<GameObject> angryObj;
    State mode = State::start;

    void Start() override;
    void Update();

    void StartGame();
    void TutorialGame();
    void RestartGame();
    void GameOver();
    void GameClear();
    void DelayClear();

    Routine CatchUp();

private:
    HERD_FIELD_ACCESS(RunGameTarget);

    // Eases toward `point` by the frame's share of the follow rate.
    void StepToward(const glm::vec3& point);
    void SetAnimSpeed(float value);

    Transform* trans = nullptr;
    Ref<Animator> anim;
};

}  // namespace herd
