/*
 * Draws the fill by shrinking the bar and its texture window together, while Update slides that
 * window sideways.
 */
#include "ui/animated_progressbar.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace herd {

void AnimatedProgressbar::Init() {
    if (m_isInit) return;
    // Set before SetFillAmount, which calls Init again and would otherwise recurse without end.
    m_isInit = true;
    if (RawImage* bar = m_barUI.Get()) m_initUvRectWidth = bar->UvRect().Width();
    SetFillAmount(m_fillAmount);
}

void AnimatedProgressbar::SetFillAmount(float value) {
    Init();
    m_fillAmount = std::clamp(value, 0.0f, 1.0f);
    RawImage* bar = m_barUI.Get();
    if (!bar) return;
    Transform& t = bar->GetTransform();
    glm::vec3 scale = t.LocalScale();
    scale.x = m_fillAmount;
    t.SetLocalScale(scale);
    Rect uv = bar->UvRect();
    // With a captured width of 1 and a fill of 0.25, both the scale and the window become 0.25, so
    // the stripes keep their size.
    uv.max.x = uv.min.x + m_initUvRectWidth * m_fillAmount;
    bar->SetUvRect(uv);
}

void AnimatedProgressbar::Update() {
    RawImage* bar = m_barUI.Get();
    if (!bar) return;
    Rect uv = bar->UvRect();
    uv.min.x -= m_speed;
    uv.max.x -= m_speed;
    bar->SetUvRect(uv);
}

HERD_COMPONENT(AnimatedProgressbar) {
    r.Field("m_barUI", &AnimatedProgressbar::m_barUI);
    r.Field("m_speed", &AnimatedProgressbar::m_speed);
    r.Field("m_fillAmount", &AnimatedProgressbar::m_fillAmount);
}

}  // namespace herd
