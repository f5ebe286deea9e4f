#pragma once
// One tile of the collection book: a skin's icon on a button, a lock overlay over a locked
// skin (whose button then does nothing) and an outline around the selected skin. A click
// of an unlocked tile sends its ItemId on OnButtonTapped.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/observable.h"

namespace herd {

class Button;
class Outline;

class CollectionItem : public Component {
public:
    int ItemId = 0;

    void Awake() override;

    bool IsActive() const { return _isActive; }
    Button* GetButton() const;
    Observable<int> OnButtonTapped() const { return _tapped.AsObservable(); }

    void SetIcon(const std::string& sprite);
    void SetSelected(bool selected);
    void SetSkinActive(bool active);
    bool IsSelected() const;

private:
    HERD_FIELD_ACCESS(CollectionItem);

    Ref<Button> _button;
    Ref<Outline> outline;
    Ref<GameObject> _lockSurface;
    bool _isActive = false;
    Subject<int> _tapped;
};

}  // namespace herd
