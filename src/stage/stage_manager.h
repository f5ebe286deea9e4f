#pragma once
// The root of every stage template: wires the herd, the hunters and the goal, turns what
// happens among them into the three stage events, remembers what removed the last
// animal (for the failure camera) and runs the herd from the goal line to the chest.
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace herd {

class Goal;
class Hunter;
class PlayerController;
class TreasureChest;

// Where the thing that removed an animal stood, and how it faced.
struct RemoverPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class StageManager : public Component {
public:
    // Seconds the goal run may take before it gives up waiting for stragglers.
    static constexpr float kGoalRunDuration = 10.0f;

    StageManager() = default;

    Event<> OnGoal{kWithEmptyHandler};
    Event<> OnLastAnimalAttacked{kWithEmptyHandler};
    Event<> OnFailure{kWithEmptyHandler};

    // Empty until the first animal is lost.
    const std::optional<RemoverPose>& LastRemover() const { return _lastRemover; }

    // `Goal` and `PlayerController` are also type names, so the accessors carry a Get.
    Goal* GetGoal() const;
    PlayerController* GetPlayerController() const;
    const std::vector<Ref<Hunter>>& Hunters() const { return _hunters; }

    void PublishGoalEvent() { OnGoal.Raise(); }
    void PublishFailureEvent() { OnFailure.Raise(); }

    bool IsGoalRunning() const { return _goalRunCor.IsRunning(); }

    void Awake() override;

    Routine GoalRun(float duration, Ref<TreasureChest> _treasure);

private:
    HERD_FIELD_ACCESS(StageManager);

    void HandleGoal();

    Ref<PlayerController> _player;
    std::vector<Ref<Hunter>> _hunters;
    Ref<Goal> _goal;

    std::optional<RemoverPose> _lastRemover;
    RoutineHandle _goalRunCor;
};

}  // namespace herd
