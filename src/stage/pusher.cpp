/*
 * Drives the bar's z scale from the switch's two events. Start records the bar's initial length
 * and subscribes; each event goes through Restart, which replaces the running routine, and the
 * routine steps the scale once per frame from wherever the bar stands. A press in mid-retraction
 * therefore turns the bar around without a jump.
 */
#include "stage/pusher.h"

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "stage/switcher.h"

namespace herd {

HERD_COMPONENT(Pusher) {
    r.Field("_switch", &Pusher::_switch).Required();
    r.Field("_pushBar", &Pusher::_pushBar).Required();
    r.Field("_maxScale", &Pusher::_maxScale);
    r.Field("_pushSpeed", &Pusher::_pushSpeed);
    r.Field("_pullSpeed", &Pusher::_pullSpeed);
}

float Pusher::BarScale() const {
    const GameObject* bar = _pushBar.Get();
    return bar ? bar->GetTransform().LocalScale().z : 0.0f;
}

void Pusher::Start() {
    // Taken before the early return, so MinScale() is right even for a pusher that has no switch.
    _minScale = BarScale();
    Switcher* button = _switch.Get();
    if (!button || !_pushBar) {
        // Templates cannot leave them out; a pusher built in code can.
        Log::Warning("Pusher on \"" + GetGameObject().Name() + "\" has no " + (button ? "_pushBar" : "_switch") +
                     "; it never moves");
        return;
    }
    Ref<Pusher> self(this);
    button->OnDown += [self] {
        if (Pusher* p = self.Get()) p->Restart(p->_pushSpeed);
    };
    button->OnUp += [self] {
        if (Pusher* p = self.Get()) p->Restart(-p->_pullSpeed);
    };
}

void Pusher::Restart(float add) {
    // Only one routine may write the scale; an old one left running would work against the new one
    // every frame.
    StopCoroutine(_pushOrPull);
    _pushOrPull = StartCoroutine(PushOrPull(add, _maxScale));
}

Routine Pusher::PushOrPull(float add, float max) {
    const bool pushing = add > 0.0f;
    while (GameObject* bar = _pushBar.Get()) {
        Transform& t = bar->GetTransform();
        const float z = t.LocalScale().z;
        // The sign of the speed picks the limit. With max 3, a bar at 2.9 takes one more step and
        // may pass 3; the snap after the loop brings it back to exactly 3.
        if (!(pushing ? z < max : _minScale < z)) break;
        t.SetLocalScale(t.LocalScale() + glm::vec3(0.0f, 0.0f, add * GetWorld().Time().deltaTime));
        co_await EndOfFrame{};
    }
    // Fetched again because the loop also ends when the bar is gone.
    if (GameObject* bar = _pushBar.Get()) {
        Transform& t = bar->GetTransform();
        const glm::vec3 s = t.LocalScale();
        t.SetLocalScale(glm::vec3(s.x, s.y, pushing ? max : _minScale));
    }
}

}  // namespace herd
