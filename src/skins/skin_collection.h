#pragma once
// The skins the player has: which exist (the trail manager's list, read at start and
// never changed), which are unlocked and which one is selected. Both facts live in the
// settings store under the two keys the scene sets: the unlock map id -> unlocked as
// PrefsUtility text, rewritten whole after every change, and the selected id as an int.
// The selection drives the trail manager's shown trail. Changes are published as
// observable streams: a new subscriber gets the current value at once, then each change.
//
// Stored values from outside are checked at start: unreadable map text is moved aside
// (PrefsUtility::TryLoadDict) and the defaults are used; ids the list does not hold are
// dropped from the map with a warning; a selected id that no longer exists selects the
// first skin with a warning. Nothing unlocked is lost.
//
// Between the creation step and the end of the start step the map is empty and the
// selection 0; read it from your own start step on. Keep-first singleton that lives with
// its scene.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/core/observable.h"
#include "skins/player_skin_set.h"

namespace herd {

class SkinCollection : public Component {
public:
    using UnlockMap = std::shared_ptr<const std::map<int, bool>>;

    static inline Ref<SkinCollection> Singleton;

    void Awake() override;
    void Start() override;

    const std::vector<PlayerSkinSet>& SkinSetList() const { return _skinSetList; }
    const std::map<int, PlayerSkinSet>& SkinSetDic() const { return _skinSetDic; }
    int SelectedSkinId() const { return _selected.Value(); }
    // None before the start step.
    const PlayerSkinSet* SelectedSkin() const;
    // Never null once started; an empty map before. It may hold stored entries of skins no
    // longer listed, which count nowhere.
    const std::map<int, bool>& UnlockedStates() const;
    bool IsUnlocked(int skinId) const;
    // Unlocked skins of the list.
    int UnlockedCount() const;
    // The first locked skin in list order; none when every skin is unlocked.
    const PlayerSkinSet* NextSkin() const { return NextSkinOf(_unlockStateDic.Value()); }

    Observable<int> OnSelectedIdChanged() const { return _selected.AsObservable(); }
    Observable<const PlayerSkinSet*> OnSelectedSkinChanged() const;
    Observable<UnlockMap> OnUnlockedStatesChanged() const;
    Observable<const PlayerSkinSet*> OnNextSkinChanged() const;

    // Installs and saves a new map with the skin unlocked, even when it already was.
    void Unlock(int skinId);
    // Stores the id and shows its trail; the selected id again changes nothing.
    void Select(int skinId);
    // False while the map is empty.
    bool IsUnlockCompleted() const;

private:
    HERD_FIELD_ACCESS(SkinCollection);

    const PlayerSkinSet* NextSkinOf(const UnlockMap& map) const;
    const PlayerSkinSet* Find(int skinId) const;

    std::string _unlockStatePrefsKey;
    std::string _selectedIndexPrefsKey;
    std::vector<PlayerSkinSet> _skinSetList;
    std::map<int, PlayerSkinSet> _skinSetDic;
    ReactiveProperty<int> _selected{0};
    ReactiveProperty<UnlockMap> _unlockStateDic{std::make_shared<const std::map<int, bool>>()};
};

}  // namespace herd
