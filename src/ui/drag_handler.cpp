#include "ui/drag_handler.h"

#include <utility>

#include "platform/core/input.h"
#include "platform/core/world.h"

namespace herd {

namespace {
glm::vec3 ScreenPoint(const PointerData& data) { return {data.position.x, data.position.y, 0.0f}; }
}  // namespace

void DragHandler::OnPointerDown(const PointerData& data) {
    isEntering = true;
    _pointerDownSubject.OnNext(ScreenPoint(data));
}

void DragHandler::OnDrag(const PointerData& data) {
    if (isEntering) _dragSubject.OnNext(ScreenPoint(data));
}

void DragHandler::OnPointerUp(const PointerData& data) {
    if (isEntering) _pointerUpSubject.OnNext(ScreenPoint(data));
}

void DragHandler::OnPointerEnter(const PointerData& data) {
    isEntering = true;
    _pointerEnterSubject.OnNext(ScreenPoint(data));
}

void DragHandler::OnPointerExit(const PointerData& data) {
    isEntering = false;
    _pointerExitSubject.OnNext(ScreenPoint(data));
}

void DragHandler::Update() {
    const Input& input = GetWorld().GetInput();
    // The pointer's own press already anchored its drag: the keys' finger leaves silently.
    if (input.PointerHeld()) {
        steering_ = false;
        return;
    }
    const glm::vec2 steer = input.Steering();
    if (steer == glm::vec2(0.0f)) {
        if (std::exchange(steering_, false)) _pointerUpSubject.OnNext(steeringFinger_);
        return;
    }
    if (!steering_) {
        steering_ = true;
        steeringAnchor_ = {input.ScreenWidth() * 0.5f, input.ScreenHeight() * 0.5f, 0.0f};
        _pointerDownSubject.OnNext(steeringAnchor_);
    }
    // Every frame, as a finger that never keeps quite still: what a bump took from the leader
    // comes back while the key is held.
    steeringFinger_ = steeringAnchor_ + glm::vec3(steer * kSteeringDragLength, 0.0f);
    _dragSubject.OnNext(steeringFinger_);
}

HERD_COMPONENT(DragHandler) {}

}  // namespace herd
