#pragma once
// A plain floor button: pitfalls and pushers listen to OnDown and OnUp. Pressed, it
// sinks and shows OnColor; released, it shows OffColor again.
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "skins/material_color_set.h"
#include "stage/switcher_button.h"

namespace herd {

class Switcher : public SwitcherButton {
public:
    Switcher() = default;

    MaterialColorSet OnColor;
    MaterialColorSet OffColor;
    Event<> OnDown{kWithEmptyHandler};
    Event<> OnUp{kWithEmptyHandler};

    void SwitchDown();
    // Does nothing when someone stepped on since the release was scheduled.
    void SwitchUp();
    void SetSwitchColor(const MaterialColorSet& colorSet);

    void Start() override;

protected:
    void Press() override { SwitchDown(); }
    void ScheduleRelease() override { Invoke(&Switcher::SwitchUp, kReleaseDelay); }
};

}  // namespace herd
