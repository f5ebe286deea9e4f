#pragma once
// One skin: its id (equal to its position in the skin list), the trail object that is
// the skin, and its picture for the collection book and the skin panels.
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace herd {

struct PlayerSkinSet {
    int Id = 0;
    Ref<GameObject> Trail;
    std::string CollectionIcon;  // sprite name
};

HERD_RECORD(PlayerSkinSet) {
    r.Field("Id", &PlayerSkinSet::Id);
    r.Field("Trail", &PlayerSkinSet::Trail);
    r.Field("CollectionIcon", &PlayerSkinSet::CollectionIcon);
}

}  // namespace herd
