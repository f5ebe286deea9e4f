/*
 * Swings a set of doors open and shut in answer to a switch. Start subscribes Open and Close to
 * the button, and both go through Restart, which keeps a single OpenOrClose routine running. The
 * first door's angle decides for all of them when the motion ends.
 */
#include "stage/pitfall.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "stage/switcher.h"

namespace herd {

HERD_COMPONENT(Pitfall) {
    r.Field("_switch", &Pitfall::_switch).Required();
    r.Field("_doors", &Pitfall::_doors).Required();
    r.Field("_openSpeed", &Pitfall::_openSpeed);
    r.Field("_closeSpeed", &Pitfall::_closeSpeed);
    r.Field("_maxAngle", &Pitfall::_maxAngle);
    r.Field("_minAngle", &Pitfall::_minAngle);
}

// Turns 350 into -10 and leaves 90 as it is, so a door slightly below zero does not read as wide
// open.
float Pitfall::ConvertTo180(float angle360) {
    const float r = std::fmod(angle360, 360.0f);
    return r < 180.0f ? r : r - 360.0f;
}

float Pitfall::OpenAngle() const {
    const GameObject* first = _doors.empty() ? nullptr : _doors.front().Get();
    return first ? ConvertTo180(first->GetTransform().LocalEulerAngles().z) : 0.0f;
}

void Pitfall::Start() {
    Switcher* button = _switch.Get();
    if (!button) {
        // Templates cannot leave it out; a pitfall built in code can.
        Log::Warning("Pitfall on \"" + GetGameObject().Name() + "\" has no _switch; its doors stay shut");
        return;
    }
    // The handlers hold a Ref, so a switch event after this pitfall is gone does nothing.
    Ref<Pitfall> self(this);
    button->OnDown += [self] {
        if (Pitfall* p = self.Get()) p->Open();
    };
    button->OnUp += [self] {
        if (Pitfall* p = self.Get()) p->Close();
    };
}

void Pitfall::Open() { Restart(_openSpeed); }
// The negative sign is what tells OpenOrClose to close.
void Pitfall::Close() { Restart(-_closeSpeed); }

// Stops the old motion first, or two routines would turn the doors against each other. A reversal
// carries on from the current angle.
void Pitfall::Restart(float add) {
    StopCoroutine(_openOrClose);
    _openOrClose = StartCoroutine(OpenOrClose(add, _maxAngle, _minAngle));
}

Routine Pitfall::OpenOrClose(float add, float max, float min) {
    const bool opening = add > 0.0f;
    // The reference captures stay valid across co_await, because parameters and locals live in the
    // coroutine frame.
    const auto moving = [&]() {
        if (_doors.empty()) return false;
        const float z = OpenAngle();
        return opening ? z < max : min < z;
    };
    while (moving()) {
        const float step = add * GetWorld().Time().deltaTime;
        for (const Ref<GameObject>& door : _doors) {
            if (GameObject* d = door.Get()) {
                Transform& t = d->GetTransform();
                t.SetLocalEulerAngles(t.LocalEulerAngles() + glm::vec3(0.0f, 0.0f, step));
            }
        }
        co_await EndOfFrame{};
    }
    // Removes the overshoot of the last step: from 89.5 a step of 1.8 gives 91.3, which is set
    // back to a max of 90.
    for (const Ref<GameObject>& door : _doors) {
        if (GameObject* d = door.Get()) {
            Transform& t = d->GetTransform();
            const glm::vec3 e = t.LocalEulerAngles();
            t.SetLocalEulerAngles(glm::vec3(e.x, e.y, opening ? max : min));
        }
    }
}

}  // namespace herd
