#pragma once
// A text field for whole numbers typed on an on-screen keypad: each of `_digitButtons`
// appends its digit (the button at position d types d), `_eraseButton` takes the last
// character back. The text is shown on `_text`; at most `maxLength` characters are kept,
// so the number always fits in an int.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"

namespace herd {

class DigitField : public Component {
public:
    static constexpr size_t maxLength = 9;

    void Awake() override;

    const std::string& GetText() const { return _value; }
    // Sets the text as typed; characters past maxLength are dropped.
    void SetText(std::string text);
    void Type(char c);
    void Erase();

private:
    HERD_FIELD_ACCESS(DigitField);

    void Show();

    Ref<Text> _text;
    std::vector<Ref<Button>> _digitButtons;
    Ref<Button> _eraseButton;
    std::string _value;
};

}  // namespace herd
