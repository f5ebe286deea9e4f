#pragma once
// What a component implements to hear the pointer. The interface event system finds the
// element under the pointer and delivers to the PointerHandler components of the nearest
// element, from there up, that has any:
//   - down, drag (each move while pressed, wherever the pointer is) and up go to the
//     element that took the press; click follows up when the pointer is released over
//     that same element;
//   - enter and exit go to every element whose area the pointer comes into or leaves,
//     pressed or not (an element's children count as part of its area).
#include <glm/glm.hpp>

namespace herd {

struct PointerData {
    glm::vec2 position{0.0f};       // screen pixels, origin bottom-left, y up
    glm::vec2 pressPosition{0.0f};  // where the current press began
    glm::vec2 delta{0.0f};          // movement since the previous event of this pointer
    int pointerId = 0;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerData& /*data*/) {}
    virtual void OnPointerUp(const PointerData& /*data*/) {}
    virtual void OnPointerClick(const PointerData& /*data*/) {}
    virtual void OnDrag(const PointerData& /*data*/) {}
    virtual void OnPointerEnter(const PointerData& /*data*/) {}
    virtual void OnPointerExit(const PointerData& /*data*/) {}
};

}  // namespace herd
