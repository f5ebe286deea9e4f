#pragma once
// The town scene's controller: shows the room items bought so far (RoomLevel of them, in
// the order of _townItems) and the decorations of the room level, and runs the single buy
// button. The button sells the next item for its coin price, or for a rewarded ad while
// coins are short, and reads "Coming soon..." once every item is bought. The close button
// loads _returnSceneName.
//
// A purchase stores the item and its payment in one store transaction. A click that finds
// too few coins (the wallet changed since the button was drawn) buys nothing and says so;
// an ad closed before its reward buys nothing.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "town/room_display.h"

namespace herd {

class Animator;
class Button;
class ParticleEffect;
class Text;

class TownManager : public Component {
public:
    struct TownItemSet {
        Ref<GameObject> Item;         // shown once the item is bought
        Ref<GameObject> EffectPoint;  // where the new-item effect plays
    };
    struct VisibleSet : herd::VisibleSet {};
    enum class BtnState { CanBuy = 0, FreeReward = 1, Completed = 2 };

    static constexpr char kFreeText[] = "Free";
    static constexpr char kCompletedText[] = "Coming soon...";

    void Start() override;

    // Leaves the town for _returnSceneName.
    void Close();
    void SetBuyBtnState();
    BtnState CurrentState() const { return _currentState; }
    int ItemCount() const { return static_cast<int>(_townItems.size()); }
    Button* BuyButton() const;
    Button* CloseButton() const;

private:
    HERD_FIELD_ACCESS(TownManager);
    void Buy();
    void BuyForCoins();
    void TakeRewardedItem();
    void ActivateNewRoomItem(int level);
    void ShowRoom(int level);
    std::string Who() const;

    Ref<Button> _roomCloseBtn;
    std::vector<TownItemSet> _townItems;
    Ref<Button> _buyBtn;
    Ref<GameObject> _coinIcon;
    Ref<GameObject> _rewardIcon;
    Ref<Animator> _buyBtnAnim;
    Ref<Text> _needCoinText;
    std::vector<VisibleSet> _visibles;
    Ref<ParticleEffect> _newItemEff;
    std::string _returnSceneName = "GameScene";
    BtnState _currentState = BtnState::CanBuy;
};

HERD_ENUM(TownManager::BtnState, {{"CanBuy", 0}, {"FreeReward", 1}, {"Completed", 2}});

HERD_RECORD(TownManager::VisibleSet) { DescribeVisibleSet(r); }

HERD_RECORD(TownManager::TownItemSet) {
    r.Field("Item", &TownManager::TownItemSet::Item);
    r.Field("EffectPoint", &TownManager::TownItemSet::EffectPoint);
}

}  // namespace herd
