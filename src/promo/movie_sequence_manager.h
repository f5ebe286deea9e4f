#pragma once
// The take of a promotional video: a herd stands still until the first tap on the
// full-screen button; then the second camera takes over and, after `_runDelay` seconds,
// every animal runs off in parallel along the leader's heading (the first of `_animals`)
// for `duration` seconds. Any later tap reloads the scene, which starts the take again.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/ui/button.h"

namespace herd {

class Animal;

class MovieSequenceManager : public Component {
public:
    static constexpr float kRunSeconds = 10.0f;
    static constexpr float kRunSpeed = 0.5f;  // world units per second
    static constexpr float kRunAnimationSpeed = 1.5f;

    bool isTapped = false;

    void Awake() override;
    // The screen button's click.
    void OnTap();
    Routine GoalRun(float duration);
    // The run has started and not yet ended.
    bool IsRunning() const { return _running; }

private:
    HERD_FIELD_ACCESS(MovieSequenceManager);

    std::vector<Ref<Animal>> _animals;
    Ref<Button> _screen;
    Ref<GameObject> _camera2;
    float _runDelay = 0.6f;
    bool _running = false;
    RoutineHandle _goalRun;
};

}  // namespace herd
