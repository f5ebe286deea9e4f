#pragma once
// Shows one promotional animal model out of a list and plays a chosen animation state on
// the models that are shown. The recording scene binds its buttons to the operations in
// `_buttons`; nothing else calls them.
//
// `index` may be set in the scene; one outside the list is named in a warning and
// wrapped into it. With no models there is nothing to show and every operation does
// nothing.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/ui/button.h"
#include "promo/animal_animator_for_ad.h"

namespace herd {

enum class AdAnimalAction : int32_t { NextAnimal = 0, Idle = 1, Run = 2, Attack = 3, Walk = 4, Jump = 5, Rest = 6 };
HERD_ENUM(AdAnimalAction,
          {{"NextAnimal", 0}, {"Idle", 1}, {"Run", 2}, {"Attack", 3}, {"Walk", 4}, {"Jump", 5}, {"Rest", 6}});

// A button of the recording scene and what it does.
struct AdAnimalButton {
    Ref<Button> button;
    AdAnimalAction action = AdAnimalAction::Idle;
};

HERD_RECORD(AdAnimalButton) {
    r.Field("button", &AdAnimalButton::button);
    r.Field("action", &AdAnimalButton::action);
}

class AnimalAnimationChanger : public Component {
public:
    int32_t index = 0;  // the model shown

    void Awake() override;
    void Start() override;

    void NextAnimal();
    // Logs "Idle:" with the number of models.
    void Idle();
    void Run();
    void Attack();
    void Walk();
    void Jump();
    void Rest();

    void Do(AdAnimalAction action);

private:
    HERD_FIELD_ACCESS(AnimalAnimationChanger);

    void ShowIndex();
    void ForShown(void (AnimalAnimatorForAd::*play)());

    std::vector<Ref<AnimalAnimatorForAd>> _animators;
    std::vector<AdAnimalButton> _buttons;
};

}  // namespace herd
