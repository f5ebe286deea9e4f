#pragma once
// One skin picture of SkinImageSetter: the skin's id and its sprites. Only Id and Applyed
// (the picture of the selected skin) are read; the others are scene content.
#include <string>

#include "platform/core/component_registry.h"

namespace herd {

struct SkinImageSet {
    int Id = 0;
    std::string Applyed;
    std::string CollectionIcon;
    std::string GiftPageSprite;
    bool IsUnlocked = false;
};

HERD_RECORD(SkinImageSet) {
    r.Field("Id", &SkinImageSet::Id);
    r.Field("Applyed", &SkinImageSet::Applyed);
    r.Field("CollectionIcon", &SkinImageSet::CollectionIcon);
    r.Field("GiftPageSprite", &SkinImageSet::GiftPageSprite);
    r.Field("IsUnlocked", &SkinImageSet::IsUnlocked);
}

}  // namespace herd
