#pragma once
// Turns the pointer events of an interface area into streams of screen positions
// (pixels, as (x, y, 0)). Subscribers hear each value synchronously, inside the pointer
// event. A drag that leaves the area stops producing moves, and a release outside it
// produces no end; moves resume when the pointer comes back while still down.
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

    // True while the pointer is down on, or inside, the area.
    bool isEntering = false;

private:
    Subject<glm::vec3> _pointerDownSubject;
    Subject<glm::vec3> _dragSubject;
    Subject<glm::vec3> _pointerUpSubject;
    Subject<glm::vec3> _pointerEnterSubject;
    Subject<glm::vec3> _pointerExitSubject;
};

}  // namespace herd
