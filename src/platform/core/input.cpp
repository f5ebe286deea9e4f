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

glm::vec2 Input::Steering() const {
    const auto held = [this](const char* arrow, const char* letter) { return GetKey(arrow) || GetKey(letter); };
    const glm::vec2 keys(static_cast<float>(held("right", "d")) - static_cast<float>(held("left", "a")),
                         static_cast<float>(held("up", "w")) - static_cast<float>(held("down", "s")));
    if (keys != glm::vec2(0.0f)) return glm::normalize(keys);
    const glm::vec2 stick(axes_[0], axes_[1]);
    const float length = glm::length(stick);
    return length > 1.0f ? stick / length : stick;
}

void Input::BeginFrame() {
    backThisFrame_ = std::exchange(backPending_, false);
    // Handlers may inject more events (tests do); those wait for the next frame.
    processing_.clear();
    processing_.swap(events_);
    for (const PointerEvent& e : processing_) {
        position_ = e.position;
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
