#pragma once
// Opens and closes the collection book: the open button shows the book and its close
// button, the close button hides both. It sits on an object that stays active while the
// book is hidden.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace herd {

class Button;

class CollectionList : public Component {
public:
    void Start() override;

    Button* OpenBtn() const;
    Button* CloseBtn() const;

private:
    HERD_FIELD_ACCESS(CollectionList);
    void SetShown(bool shown);

    Ref<Button> openBtn;
    Ref<Button> closeBtn;
    Ref<GameObject> collectionPanel;
};

}  // namespace herd
