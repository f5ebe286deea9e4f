/*
 * Keeps a short typed string and the label that shows it in step. Awake wires the keypad and erase
 * buttons and passes the preset value through SetText. From then on SetText, Type and Erase each
 * change `_value` and end in Show, so the label follows every edit.
 */
#include "promo/digit_field.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "promo/click_binding.h"

namespace herd {

void DigitField::Awake() {
    if (_digitButtons.size() > 10) {
        Log::Warning("DigitField on " + GetGameObject().Name() + ": _digitButtons has " +
                     std::to_string(_digitButtons.size()) + " buttons; only the first 10 type digits");
    }
    // The position becomes the character through '0' + d, so button 3 types '3'. That sum is a
    // digit only up to position 9, which is why the loop stops there.
    for (size_t d = 0; d < _digitButtons.size() && d < 10; ++d) {
        if (Button* button = _digitButtons[d].Get()) {
            button->OnClick.Add([self = Ref<DigitField>(*this), c = static_cast<char>('0' + d)] {
                if (DigitField* field = self.Get()) field->Type(c);
            });
        }
    }
    BindClick(_eraseButton, *this, &DigitField::Erase);
    if (_value.size() > maxLength) {
        Log::Warning("DigitField on " + GetGameObject().Name() + ": _value '" + _value + "' is longer than " +
                     std::to_string(maxLength) + " characters; cut to " + _value.substr(0, maxLength));
    }
    // Setting the value to itself applies the length limit and draws the first label.
    SetText(_value);
}

void DigitField::SetText(std::string text) {
    if (text.size() > maxLength) text.resize(maxLength);
    _value = std::move(text);
    Show();
}

void DigitField::Type(char c) {
    if (_value.size() >= maxLength) return;
    _value.push_back(c);
    Show();
}

void DigitField::Erase() {
    if (_value.empty()) return;
    _value.pop_back();
    Show();
}

void DigitField::Show() {
    if (Text* text = _text.Get()) text->SetText(_value);
}

HERD_COMPONENT(DigitField) {
    r.Field("_text", &DigitField::_text);
    r.Field("_digitButtons", &DigitField::_digitButtons);
    r.Field("_eraseButton", &DigitField::_eraseButton);
    r.Field("_value", &DigitField::_value);
}

}  // namespace herd
