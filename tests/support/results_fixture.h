#pragma once
// A result panel built in code as the game scene carries it: under a canvas, a wallet
// label at the top, the coin fly-in with its template coin, the roulette and its needle,
// the base and roulette labels and the three buttons, over the ad singletons of AdTest.
#include <string>
#include <vector>

#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "results/coin_animator.h"
#include "results/result_panel.h"
#include "results/roulette.h"
#include "support/ad_fixture.h"
#include "support/stage_fixture.h"

namespace herd::testing {

class ResultPanelTest : public AdTest {
protected:
    RectTransform& Element(const char* name, GameObject& parent, glm::vec2 position) {
        RectTransform& rect = Make(name, &parent).AddComponent<RectTransform>();
        rect.SetSizeDelta({100.0f, 100.0f});
        rect.SetAnchoredPosition(position);
        return rect;
    }
    Button& MakeButton(const char* name, GameObject& parent) {
        RectTransform& rect = Element(name, parent, {0.0f, 0.0f});
        rect.GetGameObject().AddComponent<Image>();
        return rect.GetGameObject().AddComponent<Button>();
    }

    // The panel over a wallet holding `coins`; the ads of AdTest with these settings.
    void BuildPanel(int coins, AdNetworkSettings ads = SureAds()) {
        Build(ads);
        wallet_ = &Make("Wallet").AddComponent<TotalCoinObserver>();
        wallet_->Coin.SetValue(coins);
        GameObject& canvas = Make("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        walletLabel_ = &Element("WalletLabel", canvas, {250.0f, 560.0f});
        GameObject& panelObject = Element("ResultPanel", canvas, {0.0f, 0.0f}).GetGameObject();
        GameObject& effect = Element("CoinEffect", panelObject, {0.0f, 40.0f}).GetGameObject();
        from_ = &Element("Coin", effect, {0.0f, 100.0f});
        from_->GetGameObject().AddComponent<Image>();
        animator_ = &Element("CoinAnimator", effect, {0.0f, 0.0f}).GetGameObject().AddComponent<CoinAnimator>();
        animator_->From = Ref<RectTransform>(from_);
        animator_->Target = Ref<RectTransform>(walletLabel_);
        GameObject& rouletteObject = Element("Roulette", panelObject, {0.0f, 200.0f}).GetGameObject();
        roulette_ = &rouletteObject.AddComponent<Roulette>();
        pin_ = &Element("Needle", rouletteObject, {0.0f, 0.0f}).GetGameObject();
        SetObjectRef(*roulette_, "_pin", pin_);
        baseLabel_ = &Element("Base", panelObject, {0.0f, 100.0f}).GetGameObject().AddComponent<Text>();
        rouletteLabel_ = &Element("RouletteCoins", panelObject, {0.0f, 300.0f}).GetGameObject().AddComponent<Text>();
        rwd_ = &MakeButton("RewardButton", panelObject);
        noTnx_ = &MakeButton("NoThanksButton", panelObject);
        rouletteRwd_ = &MakeButton("RouletteRewardButton", panelObject);
        panel_ = &panelObject.AddComponent<ResultPanel>();
        SetRef(*panel_, "_baseCoin", baseLabel_);
        SetRef(*panel_, "_rouletteRwdBtn", rouletteRwd_);
        SetRef(*panel_, "_roulette", roulette_);
        SetRef(*panel_, "_rouletteRewarded", rouletteLabel_);
        SetRef(*panel_, "_noTnxBtn", noTnx_);
        SetRef(*panel_, "_rwdBtn", rwd_);
        panel_->coinAnimator = Ref<CoinAnimator>(animator_);
        panel_->OnClickNoTnx.Add([this](int coins) {
            paidOut_.push_back(coins);
            events_.push_back("OnClickNoTnx(" + std::to_string(coins) + ") wallet " + std::to_string(WalletCoins()));
        });
        RunFrames(1);  // start steps
    }

    // Initialised, the rewarded ad loaded, then the panel shown as the flow shows it.
    void ShowPanel(int baseCoin) {
        RunSeconds(1.6f);
        panel_->SetBaseCoin(baseCoin);
        panel_->Reset();
    }

    int WalletCoins() const {
        return TotalCoinObserver::Singleton.Get() ? TotalCoinObserver::Singleton->Coin.Value() : TotalCoin::Value();
    }
    bool Shown(const Button* b) const { return b->GetGameObject().ActiveInHierarchy(); }

    // Frames until `done` holds, at most `seconds` of game time; false if it never did.
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60.0f) && !done(); ++f) RunFrames(1);
        return done();
    }

    TotalCoinObserver* wallet_ = nullptr;
    RectTransform* walletLabel_ = nullptr;
    RectTransform* from_ = nullptr;
    CoinAnimator* animator_ = nullptr;
    Roulette* roulette_ = nullptr;
    GameObject* pin_ = nullptr;
    Text* baseLabel_ = nullptr;
    Text* rouletteLabel_ = nullptr;
    Button* rwd_ = nullptr;
    Button* noTnx_ = nullptr;
    Button* rouletteRwd_ = nullptr;
    ResultPanel* panel_ = nullptr;
    std::vector<int> paidOut_;
    std::vector<std::string> events_;
};

}  // namespace herd::testing
