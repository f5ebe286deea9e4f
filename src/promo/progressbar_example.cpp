#include "promo/progressbar_example.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/number_text.h"

namespace herd {

void Example::Start() {
    // A bar that never fills would keep this routine running for nothing.
    if (!(m_speed > 0.0f) && m_fillAmount < 1.0f) {
        Log::Warning("Example on " + GetGameObject().Name() + ": m_speed " + NumberText(m_speed) +
                     " never fills the bar; it stays at " + NumberText(m_fillAmount));
        return;
    }
    StartCoroutine(Fill());
}

// Waits first: a routine started in the start step has its next-frame wait end in the
// same frame, which would fill twice on the first one.
Routine Example::Fill() {
    while (m_fillAmount < 1.0f) {
        co_await NextFrame{};
        m_fillAmount += m_speed;
        if (AnimatedProgressbar* bar = m_progressbarUI.Get()) bar->SetFillAmount(m_fillAmount);
    }
}

HERD_COMPONENT(Example) {
    r.Field("m_progressbarUI", &Example::m_progressbarUI);
    r.Field("m_speed", &Example::m_speed);
    r.Field("m_fillAmount", &Example::m_fillAmount);
}

}  // namespace herd
