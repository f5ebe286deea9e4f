/*
 * Turns queued pointer events into the state the game reads during a frame, passing each on to the
 * router if one is set, and turns held arrow keys into axis values.
 */
#include "platform/core/input.h"

namespace herd {

bool Input::IsPointerOverInterfaceElement() const { return router_ && router_->IsOverElement(position_); }

float Input::GetAxis(std::string_view name) const {
    if (name == "Horizontal") return axes_[0];
    if (name == "Vertical") return axes_[1];
    return 0.0f;
}

void Input::SetAxis(std::string_view name, float value) {
    value = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
    if (name == "Horizontal") axes_[0] = value;
    if (name == "Vertical") axes_[1] = value;
}

void Input::PressKey(std::string_view key, bool held) {
    SetKey(key, held);
    const auto axis = [this](std::string_view plus, std::string_view minus) {
        return static_cast<float>(GetKey(plus)) - static_cast<float>(GetKey(minus));
    };
    // Both arrows of a pair held give 1 - 1 = 0. Any key, even "space", rewrites both axes and so
    // replaces values given to SetAxis.
    SetAxis("Horizontal", axis("right", "left"));
    SetAxis("Vertical", axis("up", "down"));
}

void Input::BeginFrame() {
    // Handlers may inject more events (tests do); those wait for the next frame.
    processing_.clear();
    processing_.swap(events_);
    for (const PointerEvent& e : processing_) {
        position_ = e.position;
        // A press and release queued together set both frame flags and leave held_ false.
        if (e.kind == PointerEventKind::Down) {
            held_ = true;
            pressedThisFrame_ = true;
        } else if (e.kind == PointerEventKind::Up) {
            held_ = false;
            releasedThisFrame_ = true;
        }
        if (router_) router_->Route(e);
    }
    processing_.clear();
}

}  // namespace herd
