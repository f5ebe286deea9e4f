/*
 * Helpers that turn a room level into what is shown. RoomLevelWithin caps the stored level so that
 * callers can compare it with item indices; the others apply a state to an object, an animator or
 * an effect and do nothing when it is absent.
 */
#include "town/room_display.h"

#include <algorithm>

#include "foundation/stored_values.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/animator.h"
#include "platform/render/particle_effect.h"

namespace herd {

void VisibleSet::SetVisibleFromLevel(int level) const {
    if (GameObject* item = Item.Get()) item->SetActive(VisibleAt(level));
}

int RoomLevelWithin(int itemCount, const std::string& who) {
    const int level = RoomLevel::Value();
    // With 5 items, a stored 5 passes unchanged and a stored 7 is read as 5.
    if (level <= itemCount) return level;
    Log::Warning(who + ": settings store \"RoomLevel\": " + std::to_string(level) + " is past the room's " +
                 std::to_string(itemCount) + " items; showing all " + std::to_string(itemCount));
    return itemCount;
}

void SetBuyAnimation(Animator* animation, bool pulsing) {
    if (!animation) return;
    if (pulsing) {
        // Only the speed is set, so repeated calls while pulsing do not restart the animation.
        animation->SetSpeed(1.0f);
        return;
    }
    animation->Play("Normal", 0, 0.0f);
    animation->SetSpeed(0.0f);
}

void PlayEffectAt(ParticleEffect* effect, const GameObject& at) {
    if (!effect) return;
    effect->GetTransform().SetPosition(at.GetTransform().Position());
    effect->Play();
}

}  // namespace herd
