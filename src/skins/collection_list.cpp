/*
 * Wires two buttons to one setter, so that the panel and its close button go on and off together.
 */
#include "skins/collection_list.h"

#include "platform/ui/button.h"

namespace herd {

HERD_COMPONENT(CollectionList) {
    r.Field("openBtn", &CollectionList::openBtn);
    r.Field("closeBtn", &CollectionList::closeBtn);
    r.Field("collectionPanel", &CollectionList::collectionPanel);
}

void CollectionList::Start() {
    if (Button* close = closeBtn.Get()) close->OnClick += [this] { SetShown(false); };
    if (Button* open = openBtn.Get()) open->OnClick += [this] { SetShown(true); };
}

Button* CollectionList::OpenBtn() const { return openBtn.Get(); }

Button* CollectionList::CloseBtn() const { return closeBtn.Get(); }

// The open button keeps its state. A reference that is not set is skipped, and the other object
// still switches.
void CollectionList::SetShown(bool shown) {
    if (GameObject* panel = collectionPanel.Get()) panel->SetActive(shown);
    if (Button* close = closeBtn.Get()) close->GetGameObject().SetActive(shown);
}

}  // namespace herd
