#pragma once
// The needle on the result panel: while spinning it swings between _minDeg and _maxDeg at
// _speed degrees per second, turning on the first frame that carries it past an end, and
// shows 3x inside the zone from _2_to_3 to _3_to_2 (both edges included), 2x outside.
// OnRateChanged is raised from the frame step only when the multiple changes; Reset and
// Stop set the multiple without raising it.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"

namespace herd {

class Roulette : public Component {
public:
    Event<float> OnRateChanged;

    float Rate() const { return _rate; }
    float AngleX() const { return _angleX; }
    bool IsSpinning() const { return _isSpining; }
    // The multiple shown at an angle.
    float RateAt(float angle) const;

    void Start() override;
    void Update();
    // Restarts the swing from the centre, in the direction it last had.
    void Reset();
    // Stops the needle where it stands and returns its multiple.
    float Stop();

private:
    HERD_FIELD_ACCESS(Roulette);
    void SetPinAngle();

    float _minDeg = -90.0f;
    float _maxDeg = 90.0f;
    float _speed = 150.0f;
    Ref<GameObject> _pin;
    float _2_to_3 = -22.0f;
    float _3_to_2 = 22.0f;
    bool _toRight = true;
    bool _isSpining = false;
    float _rate = 2.0f;
    float _angleX = 0.0f;
};

}  // namespace herd
