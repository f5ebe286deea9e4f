#pragma once
// The chase camera. During the chase it eases after the runner at the offset GamePos,
// turned to GameRot; at a loss it swings in one second to GameOverDistance looking at the
// runner; at a win to GameClearBeforeDistance, and two seconds later, in one more second,
// closer to GameClearAfterDistance.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace herd {

class Transform;

enum class RunGameCameraState : int32_t { start = 0, game = 1, gameClear = 2, gameOver = 3 };

class RunGameCamera : public Component {
public:
    using State = RunGameCameraState;

    RunGameCamera() = default;

    Ref<GameObject> target;  // the runner
    glm::vec3 GamePos{0.0f, 4.0f, -6.0f};
    glm::vec3 GameRot{25.0f, 0.0f, 0.0f};
    glm::vec3 GameClearBeforeDistance{0.0f, 2.5f, 4.0f};
    glm::vec3 GameClearAfterDistance{0.0f, 1.8f, 2.8f};
    glm::vec3 GameOverDistance{2.5f, 3.0f, -4.0f};
    glm::vec3 distance{0.0f};
    State mode = State::start;

    void Start() override;
    void Update();

    void StartGame();
    void GameOver();
    void GameClear();

    Routine CameraRotate(glm::quat finishRot, float duration);
    Routine CameraRotateAround(glm::vec3 finishPos);
    Routine GetCloser();

private:
    HERD_FIELD_ACCESS(RunGameCamera);

    // The runner's position; the camera's own without one.
    glm::vec3 TargetPosition() const;
    // From `start` toward the runner's position plus `distance`, by `factor` of the way.
    void MoveFrom(const glm::vec3& start, float factor);
    void LookAtRunner();

    Transform* trans = nullptr;
    RoutineHandle _moveCor;
};

}  // namespace herd
