#pragma once
// The panel after a cleared stage while some skin is still locked: the present bar fills
// from the fraction before the level to the fraction after it, then either the next
// button shows (bar not full) or the next skin's icon with its back light, followed by
// the free button, or by the reward button and later the no-thanks button. The panel
// only shows and reports: unlocking and moving on are the stage-end flow's work.
//
// The four events start empty; a click nobody listens to does nothing. OnRewardBtnClicked
// is raised only once the rewarded ad started by the reward button has granted its reward
// (through RewardIntegrator, on the frame after); a closed or missing ad raises nothing
// and the buttons stay, so the player can choose again.
//
// Course of one showing with a duration of 0.6 s: the old fraction until 0.3 s, the bar
// fills until 0.9 s, then the next button, or the icon and light with the free button
// 0.2 s later, or the reward button 0.2 s later and the no-thanks button 1.5 s after it.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace herd {

class Animator;
class Button;
class Image;
class ParticleEffect;
class Text;

class SkinGetPanel : public Component {
public:
    static constexpr float kStartDelay = 0.3f;
    static constexpr float kStep = 0.02f;
    static constexpr float kButtonDelay = 0.2f;
    static constexpr float kNoThanksDelay = 1.5f;

    Event<> OnNextBtnClicked;
    Event<> OnFreeBtnClicked;
    Event<> OnRewardBtnClicked;
    Event<> OnNoTnxBtnClicked;

    void Start() override;

    void Show();
    void StartProgressSequence(float preRate, float currentRate, float duration, bool isFilled, bool isFree,
                               const std::string& itemIcon);
    // The fill, and the text as the whole percentage truncated toward zero: 0.339 is "33%".
    void SetProgress(float rate);
    void ResetProgressObjects();
    void HideBtns();
    void PlayGetEffect();

    // The buttons a player leaves the panel by; each shows only when it is offered.
    Button* NextButton() const;
    Button* FreeButton() const;
    Button* RewardButton() const;
    Button* NoThanksButton() const;

private:
    HERD_FIELD_ACCESS(SkinGetPanel);

    Routine ProgressAnimation(float delay, float preRate, float currentRate, float duration, bool isFilled);
    void OnFilled();
    void OnNotFilled();
    Routine FreeButtonRoutine();
    Routine RewardButtonRoutine();

    Ref<Button> _nextBtn;
    Ref<Button> _freeBtn;
    Ref<Button> _rwdGetBtn;
    Ref<Button> _noTnxBtn;
    Ref<GameObject> _giftProgress;
    Ref<Image> _giftProgressInner;
    Ref<Text> _rateText;
    Ref<GameObject> _backLight;
    Ref<Image> _itemIcon;
    Ref<Animator> _getAnimation;
    std::vector<Ref<ParticleEffect>> _getEffs;

    bool _isFree = false;
    std::string _icon;
    RoutineHandle _progressCor;
    RoutineHandle _buttonCor;
};

}  // namespace herd
