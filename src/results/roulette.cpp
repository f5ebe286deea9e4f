/*
 * Swings a needle angle back and forth between two ends and turns it into a reward multiple. Start
 * replaces unusable settings and then calls Reset, which sets the needle going; Update moves it
 * frame by frame until Stop freezes the angle and returns its multiple. The pin's rotation and
 * _rate are both derived from _angleX.
 */
#include "results/roulette.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace herd {

HERD_COMPONENT(Roulette) {
    r.Field("_minDeg", &Roulette::_minDeg);
    r.Field("_maxDeg", &Roulette::_maxDeg);
    r.Field("_speed", &Roulette::_speed);
    r.Field("_pin", &Roulette::_pin);
    r.Field("_2_to_3", &Roulette::_2_to_3);
    r.Field("_3_to_2", &Roulette::_3_to_2);
    r.Field("_toRight", &Roulette::_toRight);
}

float Roulette::RateAt(float angle) const {
    if (angle < _2_to_3) return 2.0f;
    if (angle > _3_to_2) return 2.0f;
    return 3.0f;
}

void Roulette::Start() {
    // A swing that cannot move between its ends would never turn; the defaults can.
    if (!(_minDeg < _maxDeg)) {
        Log::Warning("Roulette on " + GetGameObject().Name() + ": _minDeg " + std::to_string(_minDeg) +
                     " is not below _maxDeg " + std::to_string(_maxDeg) + "; using -90 and 90");
        _minDeg = -90.0f;
        _maxDeg = 90.0f;
    }
    // Written as a negated comparison so that NaN fails it as well; a speed of 0 passes and leaves
    // the needle still.
    if (!(_speed >= 0.0f)) {
        Log::Warning("Roulette on " + GetGameObject().Name() + ": _speed " + std::to_string(_speed) +
                     " is negative; using 150");
        _speed = 150.0f;
    }
    if (!_pin.Get()) Log::Warning("Roulette on " + GetGameObject().Name() + ": no _pin set; the needle is not drawn");
    Reset();
}

void Roulette::Update() {
    if (!_isSpining) return;
    _angleX += _speed * GetWorld().Time().deltaTime * (_toRight ? 1.0f : -1.0f);
    // Overshoot is dropped, not reflected: at 150 degrees per second, a 0.1 s frame takes 85 to
    // 100, which is cut to 90 before the swing turns.
    if (_toRight && _angleX > _maxDeg) {
        _angleX = _maxDeg;
        _toRight = false;
    } else if (!_toRight && _angleX < _minDeg) {
        _angleX = _minDeg;
        _toRight = true;
    }
    SetPinAngle();
    const float rate = RateAt(_angleX);
    if (rate != _rate) {
        // Stored before the event goes out, so a handler that calls Rate() reads the new multiple.
        _rate = rate;
        if (OnRateChanged.HasHandlers()) OnRateChanged.Raise(rate);
    }
}

void Roulette::Reset() {
    _isSpining = true;
    _angleX = 0.0f;
    SetPinAngle();
    _rate = RateAt(0.0f);
}

float Roulette::Stop() {
    _isSpining = false;
    _rate = RateAt(_angleX);
    return _rate;
}

void Roulette::SetPinAngle() {
    if (GameObject* pin = _pin.Get()) pin->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, _angleX});
}

}  // namespace herd
