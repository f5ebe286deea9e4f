#pragma once
// Draws a skin's collection icon from the skin's own trail, so that an icon always looks
// like the trail it stands for: a sky disc in a white ring, the trail's ribbon across it
// in its colour and as thick as the trail is wide, and the trail's particles as dots in
// the particle colour. It sits on an image whose sprite is a skin's CollectionIcon and
// redraws whenever that sprite changes; an icon name no skin carries is an error line and
// leaves the disc empty.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class GameObject;
struct PlayerSkinSet;

class SkinIcon : public Component {
public:
    void Update();

private:
    HERD_FIELD_ACCESS(SkinIcon);

    void Draw(const PlayerSkinSet* skin);

    Ref<GameObject> _drawn;  // the parts of the icon now shown
    std::string _drawnIcon;
    bool _hasDrawn = false;
};

}  // namespace herd
