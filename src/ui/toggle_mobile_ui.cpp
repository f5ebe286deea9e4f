/*
 * Keeps the stored value, the background tint and the knob position in step, jumping there when
 * the duration is zero and tweening otherwise.
 */
#include "ui/toggle_mobile_ui.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

namespace herd {

HERD_COMPONENT(ToggleMobileUI) {
    r.Field("backgroundImage", &ToggleMobileUI::backgroundImage);
    r.Field("handle", &ToggleMobileUI::handle);
}

void ToggleMobileUI::Start() {
    // The scene may place the knob on either side: x of -30 or 30 both give 30.
    if (RectTransform* knob = handle.Get()) handlePosX = std::abs(knob->AnchoredPosition().x);
    if (Button* button = GetGameObject().GetComponent<Button>()) button->OnClick += [this] { SwitchToggle(); };
    isStarted = true;
    UpdateToggle(0.0f);
}

void ToggleMobileUI::SetValue(bool value) {
    Value = value;
    // Before the start step handlePosX is still 0, so drawing now would move the knob to the
    // centre and Start would then measure 0.
    if (isStarted) UpdateToggle(0.0f);
}

void ToggleMobileUI::SwitchToggle() {
    Value = !Value;
    UpdateToggle(SWITCH_DURATION);
    OnValueChanged.Raise(Value);
}

void ToggleMobileUI::UpdateToggle(float duration) {
    const glm::vec4 color = Value ? ON_BG_COLOR : OFF_BG_COLOR;
    const float knobX = Value ? handlePosX : -handlePosX;
    // A flip during the last one's animation starts from where that one would end.
    sequence.Complete();
    Image* background = backgroundImage.Get();
    RectTransform* knob = handle.Get();
    if (duration <= 0.0f) {
        if (background) background->SetColor(color);
        if (knob) knob->SetAnchoredPosition({knobX, knob->AnchoredPosition().y});
        return;
    }
    sequence = Tweens::NewSequence();
    sequence.BindTo(*this);
    if (background) sequence.Insert(0.0f, Tweens::Color(*background, color, duration));
    // The knob arrives in half the time of the tint: 0.18 s of 0.36 s.
    if (knob) sequence.Insert(0.0f, Tweens::AnchorPosX(*knob, knobX, duration * 0.5f));
}

}  // namespace herd
