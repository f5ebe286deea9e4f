#pragma once
// A bar that lengthens along its local z axis while its floor switch is held down and
// shortens back to its start length when the switch pops up. Its colliders grow with it,
// so the physics world pushes whatever stands in its way.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace herd {

class Switcher;

class Pusher : public Component {
public:
    Pusher() = default;

    void Start() override;

    // Grows (add > 0) the bar's local z scale by `add` a second up to `max`, or shrinks it
    // down to the start length, then snaps it there.
    Routine PushOrPull(float add, float max);

    float MinScale() const { return _minScale; }
    float MaxScale() const { return _maxScale; }
    // The bar's local z scale now; 0 without a bar.
    float BarScale() const;
    bool IsMoving() const { return _pushOrPull.IsRunning(); }

private:
    HERD_FIELD_ACCESS(Pusher);

    void Restart(float add);

    Ref<Switcher> _switch;
    Ref<GameObject> _pushBar;
    float _maxScale = 0.0f;
    float _pushSpeed = 0.0f;
    float _pullSpeed = 0.0f;
    float _minScale = 0.0f;
    RoutineHandle _pushOrPull;
};

}  // namespace herd
