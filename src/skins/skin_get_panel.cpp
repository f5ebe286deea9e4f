/*
 * Runs the reveal as two chained coroutines. StartProgressSequence resets the panel and starts the
 * fill, whose end calls OnFilled or OnNotFilled; OnFilled then starts a second coroutine that
 * brings up the buttons. The free flag and icon name wait in fields until the bar is full. Start
 * separately turns button clicks into the panel's events, the reward click by way of the ad. Scene
 * references are tested before use, so a part left unset is simply skipped.
 */
#include "skins/skin_get_panel.h"

#include <algorithm>

#include "ads/reward_integrator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"

namespace herd {

HERD_COMPONENT(SkinGetPanel) {
    r.Field("_nextBtn", &SkinGetPanel::_nextBtn);
    r.Field("_freeBtn", &SkinGetPanel::_freeBtn);
    r.Field("_rwdGetBtn", &SkinGetPanel::_rwdGetBtn);
    r.Field("_noTnxBtn", &SkinGetPanel::_noTnxBtn);
    r.Field("_giftProgress", &SkinGetPanel::_giftProgress);
    r.Field("_giftProgressInner", &SkinGetPanel::_giftProgressInner);
    r.Field("_rateText", &SkinGetPanel::_rateText);
    r.Field("_backLight", &SkinGetPanel::_backLight);
    r.Field("_itemIcon", &SkinGetPanel::_itemIcon);
    r.Field("_getAnimation", &SkinGetPanel::_getAnimation);
    r.Field("_getEffs", &SkinGetPanel::_getEffs);
}

namespace {

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}

// Switches the whole game object that carries the component, not the component alone. A
// Ref<GameObject> goes to the plain overload above.
template <class C>
void SetShown(const Ref<C>& component, bool shown) {
    if (C* c = component.Get()) c->GetGameObject().SetActive(shown);
}

}  // namespace

void SkinGetPanel::Start() {
    if (Button* b = _nextBtn.Get()) b->OnClick += [this] { OnNextBtnClicked.Raise(); };
    if (Button* b = _freeBtn.Get()) b->OnClick += [this] { OnFreeBtnClicked.Raise(); };
    if (Button* b = _noTnxBtn.Get()) b->OnClick += [this] { OnNoTnxBtnClicked.Raise(); };
    if (Button* b = _rwdGetBtn.Get()) {
        // The reward comes some time after the click, when the panel may be gone. The callback
        // therefore holds a handle and tests it again instead of capturing this.
        b->OnClick += [self = Ref<SkinGetPanel>(*this)] {
            // Looked up on the click, so the integrator need not exist yet when the panel starts.
            RewardIntegrator* integrator = RewardIntegrator::Singleton.Get();
            if (!integrator) {
                Log::Error("SkinGetPanel: the scene has no RewardIntegrator; the reward button does nothing");
                return;
            }
            integrator->ShowReward([self] {
                if (SkinGetPanel* panel = self.Get()) panel->OnRewardBtnClicked.Raise();
            });
        };
    }
}

Button* SkinGetPanel::NextButton() const { return _nextBtn.Get(); }
Button* SkinGetPanel::FreeButton() const { return _freeBtn.Get(); }
Button* SkinGetPanel::RewardButton() const { return _rwdGetBtn.Get(); }
Button* SkinGetPanel::NoThanksButton() const { return _noTnxBtn.Get(); }

void SkinGetPanel::Show() { GetGameObject().SetActive(true); }

void SkinGetPanel::StartProgressSequence(float preRate, float currentRate, float duration, bool isFilled, bool isFree,
                                         const std::string& itemIcon) {
    // Set at once, because the fill only begins after the start delay and the bar would show the
    // last showing's value until then.
    SetProgress(preRate);
    ResetProgressObjects();
    _isFree = isFree;
    _icon = itemIcon;
    // A button routine left from an earlier showing could bring up its button while the new bar is
    // still filling. Restarting the progress coroutine alone would not stop it.
    StopCoroutine(_buttonCor);
    RestartCoroutine(_progressCor, ProgressAnimation(kStartDelay, preRate, currentRate, duration, isFilled));
}

void SkinGetPanel::SetProgress(float rate) {
    if (Image* fill = _giftProgressInner.Get()) fill->SetFillAmount(rate);
    if (Text* text = _rateText.Get()) text->SetText(std::to_string(static_cast<int>(rate * 100.0f)) + "%");
}

void SkinGetPanel::ResetProgressObjects() {
    SetShown(_giftProgress, true);
    HideBtns();
    SetShown(_itemIcon, false);
    SetShown(_backLight, false);
}

void SkinGetPanel::HideBtns() {
    SetShown(_freeBtn, false);
    SetShown(_rwdGetBtn, false);
    SetShown(_noTnxBtn, false);
    SetShown(_nextBtn, false);
}

void SkinGetPanel::PlayGetEffect() {
    for (const Ref<ParticleEffect>& effect : _getEffs) {
        if (ParticleEffect* e = effect.Get()) e->Play();
    }
    if (Animator* animator = _getAnimation.Get()) animator->Play("Get");
    // Takes the buttons away while the effect plays, so that no further click comes in; the icon
    // and its light stay.
    HideBtns();
}

// The fill follows the world clock instead of counting steps, so slow frames do not lengthen it.
// From 0.2 to 0.8 over 0.6 s, 0.3 s gives t = 0.5 and a fill of 0.5.
Routine SkinGetPanel::ProgressAnimation(float delay, float preRate, float currentRate, float duration, bool isFilled) {
    co_await WaitForSeconds(delay);
    const double start = GetWorld().Time().time;
    // With a duration of 0 the body does not run: nothing is divided by zero, and the bar stays at
    // preRate.
    while (GetWorld().Time().time - start < duration) {
        co_await WaitForSeconds(kStep);
        // The last wake-up usually falls past the end; the clamp holds t at 1 so that the bar does
        // not overshoot currentRate.
        const float t = std::clamp(static_cast<float>(GetWorld().Time().time - start) / duration, 0.0f, 1.0f);
        SetProgress(preRate + (currentRate - preRate) * t);
    }
    // The caller decides whether the bar counts as full; the fraction reached is not looked at.
    if (isFilled) OnFilled();
    else OnNotFilled();
}

void SkinGetPanel::OnFilled() {
    // The sprite is changed while the icon is still hidden, so the previous skin's picture does
    // not flash up.
    if (Image* icon = _itemIcon.Get()) icon->SetSprite(_icon);
    SetShown(_backLight, true);
    SetShown(_itemIcon, true);
    RestartCoroutine(_buttonCor, _isFree ? FreeButtonRoutine() : RewardButtonRoutine());
}

void SkinGetPanel::OnNotFilled() { SetShown(_nextBtn, true); }

Routine SkinGetPanel::FreeButtonRoutine() {
    co_await WaitForSeconds(kButtonDelay);
    SetShown(_freeBtn, true);
}

Routine SkinGetPanel::RewardButtonRoutine() {
    co_await WaitForSeconds(kButtonDelay);
    SetShown(_rwdGetBtn, true);
    // Counted from the reward button's appearance, so the no-thanks button comes 0.2 + 1.5 = 1.7 s
    // after the bar is full.
    co_await WaitForSeconds(kNoThanksDelay);
    SetShown(_noTnxBtn, true);
}

}  // namespace herd
