#pragma once
// The collection book: its pages of tiles bound to the skin collection's skins in list
// order (the i-th tile over all pages shows the i-th skin), following the collection's
// selection and unlock streams while the book lives, and sending a tap back as Select.
// A tile with no skin to show stays hidden; skins beyond the last tile are named in an
// error line. `--preview CollectionPanel` opens it.
#include <map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/core/observable.h"
#include "platform/ui/panel_preview.h"
#include "skins/player_skin_set.h"

namespace herd {

class CollectionItem;
class CollectionPage;

class CollectionGenre : public Component, public PanelPreview {
public:
    static constexpr int kNoSkin = -1;

    void Start() override;

    Observable<int> OnSelected() const { return _selectSbj.AsObservable(); }
    void Init(const std::vector<PlayerSkinSet>& skinSetList, const std::map<int, bool>& unlockedStates, int selectedId);
    void SelectItem(int selectedId);
    void SetUnlockState(const std::map<int, bool>& dic);
    std::vector<CollectionItem*> Tiles() const;
    // The book follows the live collection: showing it is all a preview needs.
    void ShowPreview() override {}

private:
    HERD_FIELD_ACCESS(CollectionGenre);
    std::vector<Ref<CollectionPage>> Pages;
    Subject<int> _selectSbj;
};

}  // namespace herd
