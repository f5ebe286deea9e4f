/*
 * Keeps a selection and an unlock map for the skin pictures listed in the scene and shows the
 * selected one on up to two images. Awake indexes the pictures, loads the stored state checked
 * against their ids and subscribes. After that Select and Unlock only set a property, and the
 * subscriptions save the value and, for a selection, change the sprites.
 */
#include "skins/skin_image_setter.h"

#include <algorithm>

#include "foundation/prefs_utility.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "platform/ui/graphics.h"
#include "skins/stored_skin_states.h"

namespace herd {

HERD_COMPONENT(SkinImageSetter) {
    r.Field("_unlockStatePrefsKey", &SkinImageSetter::_unlockStatePrefsKey);
    r.Field("_selectedIndexPrefsKey", &SkinImageSetter::_selectedIndexPrefsKey);
    r.Field("_skinSets", &SkinImageSetter::_skinSets);
    r.Field("_targetSkin", &SkinImageSetter::_targetSkin);
    r.Field("_collectionSkinBtnImage", &SkinImageSetter::_collectionSkinBtnImage);
}

void SkinImageSetter::Awake() {
    const std::string owner = "SkinImageSetter on \"" + GetGameObject().Name() + "\"";
    if (_skinSets.empty()) {
        Log::Error(owner + ": _skinSets is empty; no skin picture is shown");
        // Returns before any subscription, so an empty list does not overwrite what is stored.
        return;
    }
    std::vector<int> ids;
    for (const SkinImageSet& skin : _skinSets) {
        // The first picture of a duplicate id is kept and is the one Find returns.
        _skinSetDic.emplace(skin.Id, skin);
        ids.push_back(skin.Id);
    }
    // The stored state goes in before the subscriptions; the other way round their first run would
    // save the initial values over it.
    _selected.SetValue(ReadStoredSelectedId(owner, _selectedIndexPrefsKey, ids));
    _unlockStateDic.SetValue(ReadStoredUnlockMap(owner, _unlockStatePrefsKey, ids));
    // Both subscriptions run at once, which applies and stores the starting state.
    _selected
        .Subscribe([this](int id) {
            SettingsStore::Current().SetInt(_selectedIndexPrefsKey, id);
            ShowSelected(id);
        })
        .AddTo(GetGameObject());
    _unlockStateDic.Subscribe([this](const UnlockMap& map) { PrefsUtility::SaveDict(_unlockStatePrefsKey, *map); })
        .AddTo(GetGameObject());
}

void SkinImageSetter::ShowSelected(int skinId) {
    const SkinImageSet* skin = Find(skinId);
    // An unknown id leaves the images showing what they had.
    if (!skin) return;
    // Either target may be unset; the other still gets the picture.
    for (const Ref<Image>& target : {_targetSkin, _collectionSkinBtnImage}) {
        if (Image* image = target.Get()) image->SetSprite(skin->Applyed);
    }
}

const SkinImageSet* SkinImageSetter::Find(int skinId) const {
    auto it = _skinSetDic.find(skinId);
    return it == _skinSetDic.end() ? nullptr : &it->second;
}

// Needs a map that is not null. The scene's list order decides, and a picture without an entry is
// passed over: for the order 2, 0, 1 and the map {0: true, 1: false, 2: false} the result is skin
// 2.
const SkinImageSet* SkinImageSetter::NextSkinOf(const UnlockMap& map) const {
    for (const SkinImageSet& skin : _skinSets) {
        auto it = map->find(skin.Id);
        if (it != map->end() && !it->second) return &skin;
    }
    return nullptr;
}

Observable<const SkinImageSet*> SkinImageSetter::OnSelectedSkinChanged() const {
    // Maps the stream of ids to pictures; it does not call this class's Select.
    return OnSelectedIdChanged().Select([this](int id) { return Find(id); });
}

Observable<const SkinImageSet*> SkinImageSetter::OnNextSkinChanged() const {
    return OnUnlockedStatesChanged().Select([this](const UnlockMap& map) { return NextSkinOf(map); });
}

void SkinImageSetter::Unlock(int skinId) {
    if (!Find(skinId)) {
        Log::Error("SkinImageSetter: Unlock of skin " + std::to_string(skinId) + ", which does not exist; ignored");
        return;
    }
    // The installed map is shared with subscribers, so a copy is changed and put in its place;
    // setting it publishes and saves the whole map.
    auto map = std::make_shared<std::map<int, bool>>(UnlockedStates());
    (*map)[skinId] = true;
    _unlockStateDic.SetValue(std::move(map));
}

void SkinImageSetter::Select(int skinId) {
    // Existence is the only condition; a locked skin can be selected too.
    if (!Find(skinId)) {
        Log::Error("SkinImageSetter: Select of skin " + std::to_string(skinId) + ", which does not exist; ignored");
        return;
    }
    _selected.SetValue(skinId);
}

bool SkinImageSetter::IsUnlockCompleted() const {
    const auto& map = UnlockedStates();
    // Goes by the entries of the map, not by the list of pictures: {0: true, 1: false} gives
    // false, and an empty map gives true.
    return std::all_of(map.begin(), map.end(), [](const auto& entry) { return entry.second; });
}

}  // namespace herd
