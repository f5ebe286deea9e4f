#pragma once
// The one-time coin gift for the first tap on the settings panel's follow link: INSTA_RWD
// coins into the wallet, once per install. The gift and the stored "paid" mark are both
// written before the badge goes away, so a restart never pays it again and a tap that was
// shown as paid has been paid. Later taps only open the link.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class SettingsPanel;

class CoinRewardManager : public Component {
public:
    static constexpr int INSTA_RWD = 100;

    void Start() override;

private:
    HERD_FIELD_ACCESS(CoinRewardManager);
    void OnLinkTapped();

    Ref<SettingsPanel> _settingsPanel;
};

}  // namespace herd
