#pragma once
// Trapdoors on hinges: they swing open about their local z axis while their floor switch
// is held down and swing shut when it pops up. Whatever stood on them falls into the pit
// below; the pit itself is stage geometry.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace herd {

class Switcher;

class Pitfall : public Component {
public:
    Pitfall() = default;

    void Start() override;

    // Turns every door by `add` degrees a second until the first door reaches `max`
    // (opening, add > 0) or `min` (closing), then snaps them all there.
    Routine OpenOrClose(float add, float max, float min);
    // An angle in degrees mapped to -180 <= a < 180.
    static float ConvertTo180(float angle360);

    bool IsMoving() const { return _openOrClose.IsRunning(); }
    // The first door's turn, in -180..180 degrees; 0 without doors.
    float OpenAngle() const;

private:
    HERD_FIELD_ACCESS(Pitfall);

    void Open();
    void Close();
    void Restart(float add);

    Ref<Switcher> _switch;
    std::vector<Ref<GameObject>> _doors;
    float _openSpeed = 0.0f;
    float _closeSpeed = 0.0f;
    float _maxAngle = 90.0f;
    float _minAngle = 0.0f;
    RoutineHandle _openOrClose;
};

}  // namespace herd
