#pragma once
// The animated on/off switch: a tinted background and a knob that slides between
// -handlePosX (off) and +handlePosX (on), where handlePosX is how far from the centre the
// scene placed the knob. A click on the switch's own button flips it. SetValue before the
// start step only stores the value; the start step shows it without animation.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/ui/tween.h"

#include <glm/glm.hpp>

namespace herd {

class Image;
class RectTransform;

class ToggleMobileUI : public Component {
public:
    static inline const glm::vec4 OFF_BG_COLOR{0.92f, 0.92f, 0.92f, 1.0f};
    static inline const glm::vec4 ON_BG_COLOR{0.2f, 0.84f, 0.3f, 1.0f};
    static constexpr float SWITCH_DURATION = 0.36f;

    bool Value = true;
    Event<bool> OnValueChanged{kWithEmptyHandler};

    void Start() override;

    // Flips the switch, animated, and reports the new value.
    void SwitchToggle();
    // Sets without animation and without reporting.
    void SetValue(bool value);

private:
    HERD_FIELD_ACCESS(ToggleMobileUI);

    void UpdateToggle(float duration);

    Ref<Image> backgroundImage;
    Ref<RectTransform> handle;
    float handlePosX = 0.0f;
    Sequence sequence;
    bool isStarted = false;
};

}  // namespace herd
