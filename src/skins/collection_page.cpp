#include "skins/collection_page.h"

#include "platform/core/game_object.h"
#include "skins/collection_item.h"

namespace herd {

HERD_COMPONENT(CollectionPage) { r.Field("_Items", &CollectionPage::_Items); }

// At creation rather than at start, so that the genre's first step already hears the
// page's taps.
void CollectionPage::Awake() {
    for (const Ref<CollectionItem>& tile : _Items) {
        if (CollectionItem* item = tile.Get()) {
            item->OnButtonTapped().Subscribe([this](int id) { SelectSbj.OnNext(id); }).AddTo(GetGameObject());
        }
    }
}

}  // namespace herd
