#pragma once
// Turns the pointer events of an interface area into streams of screen positions
// (pixels, as (x, y, 0)). Subscribers hear each value synchronously, inside the pointer
// event. A drag that leaves the area stops producing moves, and a release outside it
// produces no end; moves resume when the pointer comes back while still down.
// Keys and a gamepad's stick (Input::Steering) are a finger too: pressed at the middle of the
// screen, held kSteeringDragLength pixels out in their direction for as long as they steer,
// lifted when they stop; a pointer pressed meanwhile takes over.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/observable.h"
#include "platform/ui/pointer_handler.h"

namespace herd {

class DragHandler : public Component, public PointerHandler {
public:
    DragHandler() = default;

    Observable<glm::vec3> OnTouchStart() const { return _pointerDownSubject.AsObservable(); }
    Observable<glm::vec3> OnTouchMove() const { return _dragSubject.AsObservable(); }
    Observable<glm::vec3> OnTouchEnd() const { return _pointerUpSubject.AsObservable(); }
    Observable<glm::vec3> OnTouchEnter() const { return _pointerEnterSubject.AsObservable(); }
    Observable<glm::vec3> OnTouchExit() const { return _pointerExitSubject.AsObservable(); }

    void OnPointerDown(const PointerData& data) override;
    void OnDrag(const PointerData& data) override;
    void OnPointerUp(const PointerData& data) override;
    void OnPointerEnter(const PointerData& data) override;
    void OnPointerExit(const PointerData& data) override;
    void Update();

    // The drag a full press of a key or the stick stands for: the herd's full speed at the
    // default sensitivity.
    static constexpr float kSteeringDragLength = 100.0f;

    // True while the pointer is down on, or inside, the area.
    bool isEntering = false;

private:
    Subject<glm::vec3> _pointerDownSubject;
    Subject<glm::vec3> _dragSubject;
    Subject<glm::vec3> _pointerUpSubject;
    Subject<glm::vec3> _pointerEnterSubject;
    Subject<glm::vec3> _pointerExitSubject;
    bool steering_ = false;  // the keys' finger is down
    glm::vec3 steeringAnchor_{0.0f};
    glm::vec3 steeringFinger_{0.0f};
};

}  // namespace herd
