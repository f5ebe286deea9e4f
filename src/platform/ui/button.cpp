/*
 * Pointer events set two flags, held and over, and the look is worked out from them on demand; a
 * click runs the shared feedback and then raises the button's own event.
 */
#include "platform/ui/button.h"

namespace herd {
namespace {
std::function<void()> clickFeedback;
}  // namespace

void Button::SetClickFeedback(std::function<void()> feedback) { clickFeedback = std::move(feedback); }

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    // Otherwise a button switched off mid-press could look pressed again once switched back on.
    if (!interactable) held_ = false;
}

ButtonLook Button::Look() const {
    if (!interactable_) return ButtonLook::Disabled;
    return IsPressed() ? ButtonLook::Pressed : ButtonLook::Normal;
}

void Button::OnPointerDown(const PointerData&) {
    if (interactable_) held_ = true;
}

void Button::OnPointerUp(const PointerData&) { held_ = false; }

void Button::OnPointerClick(const PointerData&) {
    if (!interactable_ || !IsActiveAndEnabled()) return;
    if (clickFeedback) clickFeedback();
    OnClick.Raise();
}

void Button::OnPointerEnter(const PointerData&) { over_ = true; }

void Button::OnPointerExit(const PointerData&) { over_ = false; }

// Clears both flags so that a press cut short by disabling does not show after the button is
// enabled again.
void Button::OnDisable() {
    held_ = false;
    over_ = false;
}

HERD_COMPONENT(Button) { r.Field("interactable", &Button::interactable_); }

}  // namespace herd
