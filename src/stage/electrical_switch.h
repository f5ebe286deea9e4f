#pragma once
// A floor button that switches its electrified floor: every press toggles the field once,
// and a release only lets the button up again.
#include "platform/core/color.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "stage/switcher_button.h"

namespace herd {

class Electrical;

class ElectricalSwitch : public SwitcherButton {
public:
    ElectricalSwitch() = default;

    // The field this button toggles.
    Ref<Electrical> electrical;
    // Main colour while pressed, and after a release.
    Color OnColor;
    Color OffColor;

    // Does nothing when someone stepped on since the release was scheduled.
    void SwitchRemove();

protected:
    void Press() override;
    void ScheduleRelease() override { Invoke(&ElectricalSwitch::SwitchRemove, kReleaseDelay); }

private:
    void SetMainColor(const Color& color);

    bool _warnedNoField = false;
};

}  // namespace herd
