#pragma once
// An image-only twin of the skin collection: its own list of skin pictures, its own unlock
// map and selection under the two keys the scene sets (read and checked as the collection
// reads its own), and the selected skin's Applyed picture on two interface images. It is
// ready from its creation step on. Unlike the collection, an empty unlock map counts as
// complete. Lives with its scene; not a singleton.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/core/observable.h"
#include "skins/skin_image_set.h"

namespace herd {

class Image;

class SkinImageSetter : public Component {
public:
    using UnlockMap = std::shared_ptr<const std::map<int, bool>>;

    void Awake() override;

    const std::vector<SkinImageSet>& SkinSetList() const { return _skinSets; }
    const std::map<int, SkinImageSet>& SkinSetDic() const { return _skinSetDic; }
    int SelectedSkinId() const { return _selected.Value(); }
    const SkinImageSet* SelectedSkin() const { return Find(_selected.Value()); }
    const std::map<int, bool>& UnlockedStates() const { return *_unlockStateDic.Value(); }
    const SkinImageSet* NextSkin() const { return NextSkinOf(_unlockStateDic.Value()); }

    Observable<int> OnSelectedIdChanged() const { return _selected.AsObservable(); }
    Observable<const SkinImageSet*> OnSelectedSkinChanged() const;
    Observable<UnlockMap> OnUnlockedStatesChanged() const { return _unlockStateDic.AsObservable(); }
    Observable<const SkinImageSet*> OnNextSkinChanged() const;

    void Unlock(int skinId);
    void Select(int skinId);
    bool IsUnlockCompleted() const;

private:
    HERD_FIELD_ACCESS(SkinImageSetter);

    const SkinImageSet* Find(int skinId) const;
    const SkinImageSet* NextSkinOf(const UnlockMap& map) const;
    void ShowSelected(int skinId);

    std::string _unlockStatePrefsKey;
    std::string _selectedIndexPrefsKey;
    std::vector<SkinImageSet> _skinSets;
    Ref<Image> _targetSkin;
    Ref<Image> _collectionSkinBtnImage;
    std::map<int, SkinImageSet> _skinSetDic;
    ReactiveProperty<int> _selected{0};
    ReactiveProperty<UnlockMap> _unlockStateDic{std::make_shared<const std::map<int, bool>>()};
};

}  // namespace herd
