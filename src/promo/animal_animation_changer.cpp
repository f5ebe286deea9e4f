/*
 * Turns button clicks into a change of the shown model or into an animation on it. Awake hooks
 * each button to Do, which picks NextAnimal or one of the operations that go through ForShown;
 * Start brings index into range and applies it with ShowIndex. ShowIndex sets the models' active
 * state from index, and ForShown goes by that active state, so a change of index takes effect only
 * once ShowIndex has run.
 */
#include "promo/animal_animation_changer.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace herd {

void AnimalAnimationChanger::Awake() {
    for (const AdAnimalButton& entry : _buttons) {
        Button* button = entry.button.Get();
        if (!button) continue;
        // The closure holds its own copy of the action and looks the component up at each click,
        // so a click after the component is gone does nothing.
        button->OnClick.Add([self = Ref<AnimalAnimationChanger>(*this), action = entry.action] {
            if (AnimalAnimationChanger* changer = self.Get()) changer->Do(action);
        });
    }
}

void AnimalAnimationChanger::Start() {
    const int64_t count = static_cast<int64_t>(_animators.size());
    if (count > 0 && (index < 0 || index >= count)) {
        // The remainder of a negative number is negative in C++, hence the added count and second
        // remainder: with 3 models, -1 gives -1, then 2, while 7 gives 1, then 4 % 3 = 1.
        const int32_t wrapped = static_cast<int32_t>(((index % count) + count) % count);
        Log::Warning("AnimalAnimationChanger on " + GetGameObject().Name() + ": index " + std::to_string(index) +
                     " is outside 0.." + std::to_string(count - 1) + "; showing model " + std::to_string(wrapped));
        index = wrapped;
    }
    ShowIndex();
}

void AnimalAnimationChanger::ShowIndex() {
    for (size_t i = 0; i < _animators.size(); ++i) {
        if (AnimalAnimatorForAd* model = _animators[i].Get()) {
            // Models other than the chosen one are switched off here. An unset entry is skipped
            // but keeps its place, so an index that lands on it shows nothing.
            model->GetGameObject().SetActive(static_cast<int64_t>(i) == index);
        }
    }
}

void AnimalAnimationChanger::NextAnimal() {
    if (_animators.empty()) return;
    // Widened before adding, so the sum cannot overflow; with 3 models, 2 becomes 3 % 3 = 0.
    index = static_cast<int32_t>((static_cast<int64_t>(index) + 1) % static_cast<int64_t>(_animators.size()));
    ShowIndex();
}

void AnimalAnimationChanger::ForShown(void (AnimalAnimatorForAd::*play)()) {
    for (const Ref<AnimalAnimatorForAd>& ref : _animators) {
        AnimalAnimatorForAd* model = ref.Get();
        if (model && model->GetGameObject().ActiveInHierarchy()) (model->*play)();
    }
}

void AnimalAnimationChanger::Idle() {
    Log::Info("Idle:" + std::to_string(_animators.size()));
    ForShown(&AnimalAnimatorForAd::Idle);
}

void AnimalAnimationChanger::Run() { ForShown(&AnimalAnimatorForAd::Run); }
void AnimalAnimationChanger::Attack() { ForShown(&AnimalAnimatorForAd::Attack); }
void AnimalAnimationChanger::Walk() { ForShown(&AnimalAnimatorForAd::Walk); }
void AnimalAnimationChanger::Jump() { ForShown(&AnimalAnimatorForAd::Jump); }
void AnimalAnimationChanger::Rest() { ForShown(&AnimalAnimatorForAd::Rest); }

void AnimalAnimationChanger::Do(AdAnimalAction action) {
    switch (action) {
        case AdAnimalAction::NextAnimal: NextAnimal(); break;
        case AdAnimalAction::Idle: Idle(); break;
        case AdAnimalAction::Run: Run(); break;
        case AdAnimalAction::Attack: Attack(); break;
        case AdAnimalAction::Walk: Walk(); break;
        case AdAnimalAction::Jump: Jump(); break;
        case AdAnimalAction::Rest: Rest(); break;
    }
}

HERD_COMPONENT(AnimalAnimationChanger) {
    r.Field("_animators", &AnimalAnimationChanger::_animators);
    r.Field("index", &AnimalAnimationChanger::index);
    r.Field("_buttons", &AnimalAnimationChanger::_buttons);
}

}  // namespace herd
