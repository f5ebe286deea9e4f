/*
 * Pays a fixed gift on the first tap of the settings panel's follow link. Start shows or hides the
 * gift badge from the stored mark and hooks the link; OnLinkTapped then pays, sets the mark and
 * hides the badge.
 */
#include "ui/coin_reward_manager.h"

#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "ui/settings_panel.h"
#include "ui/url_link.h"

namespace herd {

HERD_COMPONENT(CoinRewardManager) { r.Field("_settingsPanel", &CoinRewardManager::_settingsPanel); }

void CoinRewardManager::Start() {
    SettingsPanel* panel = _settingsPanel.Get();
    if (!panel) {
        Log::Error("CoinRewardManager on \"" + GetGameObject().Name() + "\": _settingsPanel is not set; no gift");
        return;
    }
    panel->SetInstagramRewardActive(!InstagramFollowButtonTapped::Value());
    if (UrlLink* link = panel->InstagramLink()) {
        // The handler keeps a Ref and looks the manager up on each tap, so a tap after the manager
        // is gone pays nothing.
        link->OnClickLink += [self = Ref<CoinRewardManager>(*this)] {
            if (CoinRewardManager* manager = self.Get()) manager->OnLinkTapped();
        };
    }
}

void CoinRewardManager::OnLinkTapped() {
    if (!InstagramFollowButtonTapped::Value()) {
        // Coins first: should the game stop between the two writes, the player has the
        // gift and at worst gets it again, never loses it.
        TotalCoinObserver::AddCoins(INSTA_RWD, "CoinRewardManager");
        InstagramFollowButtonTapped::SetValue(true);
        Log::Info("CoinRewardManager: the follow gift of " + std::to_string(INSTA_RWD) + " coins is paid");
    }
    // Reached on repeat taps too, which skip the payment above.
    if (SettingsPanel* panel = _settingsPanel.Get()) panel->SetInstagramRewardActive(false);
}

}  // namespace herd
