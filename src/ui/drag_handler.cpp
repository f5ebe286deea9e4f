#include "ui/drag_handler.h"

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

HERD_COMPONENT(DragHandler) {}

}  // namespace herd
