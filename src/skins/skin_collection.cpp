/*
 * Holds the player's skin state in two reactive properties and lets their subscriptions do the
 * saving. Start copies the trail manager's list, reads the stored selection and unlock map checked
 * against its ids, then subscribes. From then on Select and Unlock only set a property, and the
 * subscribers write the settings store and switch the trail. The skin streams are derived from the
 * same two properties by turning an id or a map into a skin pointer. The trail manager must have
 * its list before this Start runs.
 */
#include "skins/skin_collection.h"

#include <algorithm>

#include "foundation/prefs_utility.h"
#include "foundation/singleton.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "skins/stored_skin_states.h"
#include "skins/trail_manager.h"

namespace herd {

HERD_COMPONENT(SkinCollection) {
    r.Field("_unlockStatePrefsKey", &SkinCollection::_unlockStatePrefsKey);
    r.Field("_selectedIndexPrefsKey", &SkinCollection::_selectedIndexPrefsKey);
}

void SkinCollection::Awake() { RegisterKeepFirst(*this, Singleton); }

void SkinCollection::Start() {
    TrailManager* trails = TrailManager::Singleton.Get();
    if (!trails || trails->TrailSets().empty()) {
        Log::Error("SkinCollection: the trail manager holds no skins; the collection stays empty");
        // Leaving before the subscriptions exist means nothing is written, so the stored selection
        // and unlock map stay as they were.
        return;
    }
    _skinSetList = trails->TrailSets();
    // With a duplicate id emplace keeps the first skin, so Find returns that one. Its pointers
    // lead into this dictionary, which is not changed after Start.
    for (const PlayerSkinSet& skin : _skinSetList) _skinSetDic.emplace(skin.Id, skin);
    std::vector<int> ids;
    for (const PlayerSkinSet& skin : _skinSetList) ids.push_back(skin.Id);
    // Both values are set before anything subscribes. Subscribing first would run the handlers on
    // the initial 0 and empty map and overwrite the stored state with them.
    _selected.SetValue(ReadStoredSelectedId("SkinCollection", _selectedIndexPrefsKey, ids));
    _unlockStateDic.SetValue(ReadStoredUnlockMap("SkinCollection", _unlockStatePrefsKey, ids));

    // Both subscriptions run at once, which applies and stores the starting state.
    _selected
        .Subscribe([this](int id) {
            SettingsStore::Current().SetInt(_selectedIndexPrefsKey, id);
            // The manager is looked up at each change, so the id is stored even when there is no
            // manager to show the trail.
            if (TrailManager* manager = TrailManager::Singleton.Get()) manager->SetIndex(id);
        })
        .AddTo(GetGameObject());
    OnUnlockedStatesChanged()
        .Subscribe([this](const UnlockMap& map) { PrefsUtility::SaveDict(_unlockStatePrefsKey, *map); })
        .AddTo(GetGameObject());
}

const PlayerSkinSet* SkinCollection::Find(int skinId) const {
    auto it = _skinSetDic.find(skinId);
    return it == _skinSetDic.end() ? nullptr : &it->second;
}

const PlayerSkinSet* SkinCollection::SelectedSkin() const { return Find(_selected.Value()); }

// The reference belongs to the map now installed. Unlock replaces that map, so fetch it again
// afterwards instead of keeping it.
const std::map<int, bool>& SkinCollection::UnlockedStates() const { return *_unlockStateDic.Value(); }

bool SkinCollection::IsUnlocked(int skinId) const {
    const auto& map = UnlockedStates();
    auto it = map.find(skinId);
    return it != map.end() && it->second;
}

int SkinCollection::UnlockedCount() const {
    return static_cast<int>(std::count_if(_skinSetList.begin(), _skinSetList.end(),
                                          [this](const PlayerSkinSet& skin) { return IsUnlocked(skin.Id); }));
}

// Works on the map it is given, so the stream answers for the map just published. A skin without
// an entry is passed over: with list order 3, 1, 2 and the map {1: false, 2: false} the result is
// skin 1.
const PlayerSkinSet* SkinCollection::NextSkinOf(const UnlockMap& map) const {
    if (!map || map->empty()) return nullptr;
    for (const PlayerSkinSet& skin : _skinSetList) {
        auto it = map->find(skin.Id);
        if (it != map->end() && !it->second) return &skin;
    }
    return nullptr;
}

Observable<const PlayerSkinSet*> SkinCollection::OnSelectedSkinChanged() const {
    // This Select is the stream's mapping operator, not the method that changes the selection.
    return OnSelectedIdChanged().Select([this](int id) { return Find(id); });
}

Observable<SkinCollection::UnlockMap> SkinCollection::OnUnlockedStatesChanged() const {
    return _unlockStateDic.AsObservable().Where([](const UnlockMap& map) { return map != nullptr; });
}

Observable<const PlayerSkinSet*> SkinCollection::OnNextSkinChanged() const {
    return OnUnlockedStatesChanged().Select([this](const UnlockMap& map) { return NextSkinOf(map); });
}

void SkinCollection::Unlock(int skinId) {
    Log::Info("skinId: " + std::to_string(skinId));
    if (!Find(skinId)) {
        Log::Error("SkinCollection: Unlock of skin " + std::to_string(skinId) + ", which does not exist; ignored");
        return;
    }
    // Published maps are shared with subscribers, so the change goes into a copy. After {0: true,
    // 1: false}, Unlock(1) publishes {0: true, 1: true}, while a holder of the earlier map still
    // sees skin 1 locked.
    auto map = std::make_shared<std::map<int, bool>>(UnlockedStates());
    (*map)[skinId] = true;
    _unlockStateDic.SetValue(std::move(map));
}

void SkinCollection::Select(int skinId) {
    // Only existence is checked, not whether the skin is unlocked. Before Start has filled the
    // dictionary, any id is refused here.
    if (!Find(skinId)) {
        Log::Error("SkinCollection: Select of skin " + std::to_string(skinId) + ", which does not exist; ignored");
        return;
    }
    _selected.SetValue(skinId);
}

bool SkinCollection::IsUnlockCompleted() const {
    // The empty test is needed because all_of over an empty list is true. A listed skin without an
    // entry counts as locked.
    return !UnlockedStates().empty() && std::all_of(_skinSetList.begin(), _skinSetList.end(),
                                                    [this](const PlayerSkinSet& skin) { return IsUnlocked(skin.Id); });
}

}  // namespace herd
