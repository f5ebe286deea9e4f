#pragma once
// Conducts the chase scene: it owns the state (start, game, tutorial, gameClear,
// gameOver) and the input, and tells the runner, the pursuer and the camera when the
// state changes. A sideways drag steers the runner: 15% of the screen width is one world
// unit. The tutorial point freezes the chase until the first drag of more than 10 pixels
// sideways, once per visit of the scene: a drag of that kind made earlier clears it, and
// the point then does nothing. Each frame of the chase it ends the run: a loss once the
// pursuer's gap (the runner's targetDistance.z) is above -0.1, then a win once the
// runner has reached the goal. Both endings are final.
//
// Its start step calls StartGame on the runner and the camera, so theirs must come
// first: the scene lists them before the manager.
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "rungame/run_game_state.h"

namespace herd {

class DragHandler;
class ParticleEffect;
class RunGameCamera;
class RunGamePlayer;
class RunGameTarget;

class RunGameManager : public Component {
public:
    using State = RunGameState;
    // The chase scene's name.
    static constexpr std::string_view kSceneName = "RunnerSceneForAd";
    static constexpr float swipeDistance = 10.0f;  // pixels
    // A drag across this share of the screen width moves the runner one unit sideways.
    static constexpr float kScreenPerUnit = 0.15f;
    static constexpr std::string_view KEY = "ClearedRunGameTutorial";
    static constexpr int defaultValue = -1;

    RunGameManager() = default;

    Ref<DragHandler> dragHandler;
    Ref<RunGamePlayer> player;
    Ref<RunGameTarget> enemy;
    Ref<RunGameCamera> GameCamera;
    bool bSwipeStart = false;
    glm::vec3 startPos{0.0f};
    glm::vec3 beforePos{0.0f};
    // The tutorial is still to be done in this visit.
    bool bTutorialOn = true;
    State mode = State::start;

    void Start() override;
    void Update();

    void StartGame();
    void TutorialGame();
    void RestartGame();
    void GameOver();
    void GameClear();

    // The endings' screens: the failure banner 1.5 s after a loss, the confetti and the
    // clear banner 2 s after a win.
    void FailerCanvasShow();
    void PlayConfetti();

private:
    HERD_FIELD_ACCESS(RunGameManager);

    void OnTouchStart(const glm::vec3& p);
    void OnTouchMove(const glm::vec3& p);
    void OnTouchEnd(const glm::vec3& p);
    void ShowTutorialHint(bool shown);

    // Optional screens, shown by the state changes.
    Ref<GameObject> _tutorialHint;
    Ref<GameObject> _failerCanvas;
    Ref<GameObject> _clearCanvas;
    Ref<ParticleEffect> _confetti;
};

}  // namespace herd
