/*
 * Turns the book's calls into the state of three scene parts, the button, the outline and the
 * lock, and turns clicks into ids. Each part may be missing, and then its share of a call is
 * skipped.
 */
#include "skins/collection_item.h"

#include "platform/ui/button.h"
#include "platform/ui/graphics.h"

namespace herd {

HERD_COMPONENT(CollectionItem) {
    r.Field("Button", &CollectionItem::_button);
    r.Field("outline", &CollectionItem::outline);
    r.Field("_lockSurface", &CollectionItem::_lockSurface);
}

// Wired at creation: a tile the book shows after hiding it answers its first click.
void CollectionItem::Awake() {
    // ItemId is read at the click, not copied here, since the book assigns it after this wiring.
    if (Button* button = _button.Get()) button->OnClick += [this] { _tapped.OnNext(ItemId); };
}

Button* CollectionItem::GetButton() const { return _button.Get(); }

void CollectionItem::SetIcon(const std::string& sprite) {
    if (Button* button = _button.Get()) {
        if (Image* image = button->GetGameObject().GetComponent<Image>()) image->SetSprite(sprite);
    }
}

void CollectionItem::SetSelected(bool selected) {
    if (Outline* o = outline.Get()) o->SetEnabled(selected);
}

// Read back from the outline itself, so a tile without one never counts as selected.
bool CollectionItem::IsSelected() const {
    const Outline* o = outline.Get();
    return o && o->Enabled();
}

void CollectionItem::SetSkinActive(bool active) {
    _isActive = active;
    if (GameObject* lock = _lockSurface.Get()) lock->SetActive(!active);
    if (Button* button = _button.Get()) button->SetInteractable(active);
}

}  // namespace herd
