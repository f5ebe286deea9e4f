#pragma once
// One promotional animal model: each operation plays the animation state of its name on
// layer 0 from the clip's beginning. The recording scenes bind them to buttons, through
// AnimalAnimationChanger.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class Animator;

class AnimalAnimatorForAd : public Component {
public:
    static constexpr const char* IDLE = "Idle";
    static constexpr const char* RUN = "Run";
    static constexpr const char* ATTACK = "Attack";
    static constexpr const char* WALK = "Walk";
    static constexpr const char* JUMP = "Jump";
    static constexpr const char* REST = "Rest";

    void Idle() { Play(IDLE); }
    void Run() { Play(RUN); }
    void Attack() { Play(ATTACK); }
    void Walk() { Play(WALK); }
    void Jump() { Play(JUMP); }
    void Rest() { Play(REST); }

private:
    HERD_FIELD_ACCESS(AnimalAnimatorForAd);

    void Play(const char* state);

    Ref<Animator> _animator;
    bool _reportedMissingAnimator = false;
};

}  // namespace herd
