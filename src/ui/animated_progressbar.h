#pragma once
// A horizontal bar whose fill is set as a fraction and whose striped texture drifts.
// The texture is cut, not squeezed, as the bar shortens.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/ui/graphics.h"

namespace herd {

class AnimatedProgressbar : public Component {
public:
    void Awake() override { Init(); }
    void Update();

    // Captures the bar's texture width as placed in the scene; only the first call counts.
    void Init();

    float FillAmount() const { return m_fillAmount; }
    // Clamped to 0..1; the bar redraws at once.
    void SetFillAmount(float value);

private:
    HERD_FIELD_ACCESS(AnimatedProgressbar);

    Ref<RawImage> m_barUI;
    float m_speed = 0.0f;  // texture units per frame
    float m_fillAmount = 0.0f;
    float m_initUvRectWidth = 1.0f;
    bool m_isInit = false;
};

}  // namespace herd
