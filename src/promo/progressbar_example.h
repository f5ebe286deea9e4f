#pragma once
// A demonstration of the animated progress bar: from the start, once per frame while the
// fill is below 1, it adds `m_speed` to the fill and shows it on the bar (the last step
// may pass 1; the bar clamps what it shows).
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "ui/animated_progressbar.h"

namespace herd {

class Example : public Component {
public:
    void Start() override;
    Routine Fill();

    float FillAmount() const { return m_fillAmount; }

private:
    HERD_FIELD_ACCESS(Example);

    Ref<AnimatedProgressbar> m_progressbarUI;
    float m_speed = 0.0f;
    float m_fillAmount = 0.0f;
};

}  // namespace herd
