/*
 * Switches an icon on or off by polling the player's keys at each update. No event is needed,
 * because a used key stops counting as soon as its held flag clears.
 */
#include "stage/locked_door_key_marker.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "stage/locked_door_key.h"
#include "stage/player_controller.h"

namespace herd {

HERD_COMPONENT(LockedDoorKeyMarker) {
    r.Field("_player", &LockedDoorKeyMarker::_player).Required();
    r.Field("_icon", &LockedDoorKeyMarker::_icon).Required();
}

void LockedDoorKeyMarker::Update() {
    GameObject* icon = _icon.Get();
    const PlayerController* player = _player.Get();
    if (!icon || !player) return;
    const auto& keys = player->Keys();
    const bool held =
        std::any_of(keys.begin(), keys.end(), [](const Ref<LockedDoorKey>& k) { return k && k->IsHeld(); });
    // Touches the icon only when its state has to change.
    if (icon->ActiveSelf() != held) icon->SetActive(held);
}

}  // namespace herd
