#include "promo/animal_animator_for_ad.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/animator.h"

namespace herd {

void AnimalAnimatorForAd::Play(const char* state) {
    Animator* animator = _animator.Get();
    if (!animator) {
        // A model without its controller stands still in the take; once said is enough.
        if (!_reportedMissingAnimator) {
            Log::Error("AnimalAnimatorForAd on " + GetGameObject().Name() + ": _animator is not set; " + state +
                       " is not played");
        }
        _reportedMissingAnimator = true;
        return;
    }
    animator->Play(state, 0, 0.0f);
}

HERD_COMPONENT(AnimalAnimatorForAd) { r.Field("_animator", &AnimalAnimatorForAd::_animator); }

}  // namespace herd
