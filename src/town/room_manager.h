#pragma once
// A room panel over its scene: the room items bought so far (RoomLevel of them, in the
// order of _roomItems) and the decorations of the room level, a buy button selling the next
// item for 100 coins times its number, and a badge on the open button while that price is
// in the wallet. It shares RoomLevel with the town shop.
//
// A purchase stores the item and its payment in one store transaction; a click that finds
// too few coins buys nothing.
#include <variant>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/core/observable.h"
#include "town/room_display.h"

namespace herd {

class Animator;
class Button;
class Image;
class ParticleEffect;
class Text;

class RoomManager : public Component {
public:
    struct VisibleSet : herd::VisibleSet {};

    static constexpr int kPriceStep = 100;
    // Among an item's direct children, the last one of this name marks where the effect plays.
    static constexpr char kEffectPointName[] = "CrackerPos";

    // The 1-based item number's price.
    static int Price(int number);

    void Start() override;

    Observable<std::monostate> OnCloseBtnClicked() const { return _closeClicks.AsObservable(); }
    bool CanBuy() const;
    void Open();
    void Close();
    void ShowOpenBtnIfneed();
    void HideOpenBtnIfneed();
    int ItemCount() const { return static_cast<int>(_roomItems.size()); }

private:
    HERD_FIELD_ACCESS(RoomManager);
    void SetBuyBtnState(int nextLevel);
    void ShowBadge(int coins);
    void Buy();
    void ActivateNewRoomItem(int level);
    std::string Who() const;

    Ref<Button> _roomOpenBtn;
    Ref<Button> _roomCloseBtn;
    Ref<GameObject> _roomPanel;
    Ref<GameObject> _roomItemsPanel;
    std::vector<Ref<Image>> _roomItems;
    Ref<Button> _buyBtn;
    Ref<Animator> _buyBtnAnim;
    Ref<Text> _needCoinText;
    Ref<GameObject> _badge;
    std::vector<VisibleSet> _visibles;
    Ref<ParticleEffect> _newItemEff;
    Subject<std::monostate> _closeClicks;
};

HERD_RECORD(RoomManager::VisibleSet) { DescribeVisibleSet(r); }

}  // namespace herd
