#pragma once
// Plays one showing of the game scene's skin get panel for a look at it and for the
// window tests: the bar fills to full, the next skin's icon comes up with its button,
// and taking it (a click, or the preview itself after `_takeAfter` seconds) unlocks and
// selects that skin as the stage-end flow does, plays the get effect and closes the panel
// over the stage, whose herd then draws the new trail. With every skin unlocked the
// panel is not shown.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/routine.h"

namespace herd {

class SkinGetPanel;

class SkinGetPreview : public Component {
public:
    // The stage build hides the panel; the preview comes after it.
    static constexpr float kStartDelay = 0.5f;
    static constexpr float kCloseDelay = 1.0f;

    void Start() override;

private:
    HERD_FIELD_ACCESS(SkinGetPreview);

    Routine Play();
    Routine Take(SkinGetPanel& panel, int skinId);

    bool _isFree = true;
    float _preRate = 0.6667f;
    float _takeAfter = 3.0f;  // seconds from the start of the showing; below 0 waits for a click
    bool _taken = false;
};

}  // namespace herd
