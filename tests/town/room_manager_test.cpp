// The room panel over a room of three items: its price rule as a table, the buy button and
// the badge following the wallet, a purchase and its refusals, the effect point of a new
// item, opening and closing; and the saved animals standing in a room.
#include <gmock/gmock.h>

#include <climits>
#include <string>

#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "platform/core/resources.h"
#include "platform/render/animator.h"
#include "platform/render/art.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "support/panel_parts.h"
#include "support/world_fixture.h"
#include "town/room_manager.h"

namespace herd {
namespace {

// Item 0 has no effect point, item 1 has two, item 2 one among other children.
constexpr char kRoomScene[] = R"({"root": {"id": "scene", "children": [
  {"id": "wallet", "components": [{"type": "TotalCoinObserver"}]},
  {"id": "effect", "components": [{"type": "ParticleEffect", "id": "effectComponent", "fields": {"playOnAwake": false}}]},
  {"id": "decoration"},
  {"id": "canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"id": "open", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
      "anchoredPosition": [100, 1100], "sizeDelta": [100, 100]}}, {"type": "Image"}, {"type": "Button", "id": "openButton"}],
     "children": [{"id": "badge", "active": false}]},
    {"id": "panel", "active": false, "components": [{"type": "RectTransform"}], "children": [
      {"id": "item0", "position": [1, 0, 0], "components": [{"type": "Image", "id": "image0"}]},
      {"id": "item1", "position": [2, 0, 0], "components": [{"type": "Image", "id": "image1"}], "children": [
        {"id": "first", "name": "CrackerPos", "position": [0, 1, 0]},
        {"id": "second", "name": "CrackerPos", "position": [0, 2, 0]}]},
      {"id": "item2", "position": [3, 0, 0], "components": [{"type": "Image", "id": "image2"}], "children": [
        {"id": "other", "name": "Shine", "position": [0, 5, 0]},
        {"id": "only", "name": "CrackerPos", "position": [0, 3, 0]}]},
      {"id": "close", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
        "anchoredPosition": [600, 1100], "sizeDelta": [100, 100]}}, {"type": "Image"}, {"type": "Button", "id": "closeButton"}]}]},
    {"id": "itemsPanel", "active": false, "components": [{"type": "RectTransform"}], "children": [
      {"id": "buy", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
        "anchoredPosition": [360, 200], "sizeDelta": [200, 100]}}, {"type": "Image"}, {"type": "Button", "id": "buyButton"},
        {"type": "Animator", "id": "buyAnim", "fields": {"controller": "Button"}}],
       "children": [{"id": "price", "components": [{"type": "Text", "id": "priceText"}]}]}]}]},
  {"id": "room", "components": [{"type": "RoomManager", "fields": {
    "_roomOpenBtn": {"ref": "openButton"}, "_roomCloseBtn": {"ref": "closeButton"}, "_roomPanel": {"ref": "panel"},
    "_roomItemsPanel": {"ref": "itemsPanel"}, "_roomItems": [{"ref": "image0"}, {"ref": "image1"}, {"ref": "image2"}],
    "_buyBtn": {"ref": "buyButton"}, "_buyBtnAnim": {"ref": "buyAnim"}, "_needCoinText": {"ref": "priceText"},
    "_badge": {"ref": "badge"}, "_newItemEff": {"ref": "effectComponent"},
    "_visibles": [{"StartLevel": 1, "EndLevel": 2, "Item": {"ref": "decoration"}}]}}]}]}})";

// Builds the room scene over chosen stored values and works it by object name. BuildRoom, or
// setting root_ by hand, must come before any other helper, since they all search under root_.
class RoomManagerTest : public testing::WorldTest {
protected:
    // No data folder is given to the resources, because the scenes here are loaded from text.
    RoomManagerTest() : resources_(ComponentRegistry::Global()) {
        // The scene places its buttons at fixed points such as (600, 1100), which must lie on the
        // screen for clicks to reach them.
        world_.GetInput().SetScreenSize(720, 1280);
        Art::SetDirectory(std::string(HERD_SOURCE_DIR) + "/data/art");
    }

    // Coins and level are stored before the scene is instantiated, so its components find them
    // when they start. The single frame then lets their start steps run.
    void BuildRoom(int coins, int roomLevel) {
        TotalCoin::SetValue(coins);
        RoomLevel::SetValue(roomLevel);
        auto loaded = resources_.LoadText(kRoomScene, "room.json", "Scenes/Room");
        ASSERT_TRUE(loaded) << loaded.ErrorText();
        root_ = &loaded->Instantiate(world_);
        RunFrames(1);
    }
    // Searches depth first, inactive objects included, and returns the first match. Objects
    // without a "name" in the scene are found by their id. The name must exist, as the result is
    // dereferenced unchecked.
    GameObject& Find(const std::string& name) const { return *testing::FindDescendant(*root_, name); }
    // Lets two frames pass, one after the press and one after the release. The target needs a
    // RectTransform and must be active to receive the click.
    void Click(const std::string& name) { testing::ClickOn(world_, Find(name)); }
    RoomManager& Room() { return *Find("room").GetComponent<RoomManager>(); }
    bool Interactable() { return Find("buy").GetComponent<Button>()->Interactable(); }
    // Reads the object's own flag, not whether its parents are active, so items can be checked
    // while the panel is closed.
    bool Shown(const std::string& name) { return Find(name).ActiveSelf(); }
    std::string Price() { return Find("price").GetComponent<Text>()->GetText(); }
    Animator& Animation() { return *Find("buy").GetComponent<Animator>(); }
    ParticleEffect& Effect() { return *Find("effect").GetComponent<ParticleEffect>(); }
    // Goes through the wallet's observer so that the room hears of the change; it needs the wallet
    // object to be alive.
    void SetCoins(int coins) { TotalCoinObserver::Singleton->Coin.SetValue(coins); }
    // One digit per item in order: "110" means items 0 and 1 are shown and item 2 is not.
    std::string ItemsShown() {
        return std::string(Shown("item0") ? "1" : "0") + (Shown("item1") ? "1" : "0") + (Shown("item2") ? "1" : "0");
    }

    Resources resources_;
    // Owned by the world; replaced on each BuildRoom.
    GameObject* root_ = nullptr;
};

TEST(RoomPriceRule, TheNthItemCostsAHundredTimesN) {
    struct Case {
        int number;
        int price;
    };
    // 1,000,001 times 100 is 100,000,100 and still fits an int. INT_MAX times 100 does not, so the
    // price is expected to stop at INT_MAX instead of wrapping round.
    for (const Case c : {Case{1, 100}, Case{2, 200}, Case{3, 300}, Case{12, 1200}, Case{1'000'001, 100'000'100},
                         Case{INT_MAX, INT_MAX}}) {
        EXPECT_EQ(RoomManager::Price(c.number), c.price) << c.number;
    }
}

TEST_F(RoomManagerTest, TheButtonAndTheBadgeOpenOnceTheWalletHoldsTheNextPrice) {
    // Level 2 means two items are bought, so the next is the third at 300, and 250 coins fall
    // short.
    BuildRoom(250, 2);
    EXPECT_EQ(Price(), "300");
    EXPECT_FALSE(Interactable());
    EXPECT_TRUE(Animation().IsInState("Normal"));
    // The animation stands still while the item is out of reach and runs at normal speed once it
    // can be bought.
    EXPECT_EQ(Animation().Speed(), 0.0f);
    EXPECT_FALSE(Shown("badge"));
    EXPECT_FALSE(Room().CanBuy());

    // Exactly the price is enough. No frame is run before the checks, so the button and badge must
    // follow the wallet at once.
    SetCoins(300);
    EXPECT_TRUE(Interactable());
    EXPECT_EQ(Animation().Speed(), 1.0f);
    EXPECT_TRUE(Shown("badge"));
    EXPECT_TRUE(Room().CanBuy());
}

TEST_F(RoomManagerTest, AFullRoomSellsNothingWhateverTheCoins) {
    // Level 3 equals the number of items, so there is no next one to sell.
    BuildRoom(100'000, 3);
    EXPECT_EQ(ItemsShown(), "111");
    EXPECT_FALSE(Interactable());
    EXPECT_FALSE(Shown("badge"));
    EXPECT_FALSE(Room().CanBuy());
    // A change of the wallet makes the room look again; even 900,000 coins must not bring the
    // button or badge back.
    SetCoins(900'000);
    EXPECT_FALSE(Interactable());
    EXPECT_FALSE(Shown("badge"));
}

TEST_F(RoomManagerTest, APurchaseTakesThePriceShowsTheItemAndPlaysTheEffectAtItsLastCrackerPos) {
    struct Case {
        int roomLevel;
        const char* shownAfter;
        int effectChild;  // the bought item's child whose position the effect takes, -1: the item
        bool decoration;
    };
    // Item 1 has two CrackerPos children and the last, at index 1, counts. Item 2 has its only one
    // at index 1, behind Shine. The decoration spans levels 1 to 2, both included, so it shows
    // after the first two purchases and is gone at level 3.
    for (const Case c : {Case{0, "100", -1, true}, Case{1, "110", 1, true}, Case{2, "111", 1, false}}) {
        SCOPED_TRACE(c.roomLevel);
        const int price = 100 * (c.roomLevel + 1);
        // Five coins over the price, so the 5 left afterwards proves that exactly the price was
        // taken: 105 - 100 for the first item, 305 - 300 for the third.
        BuildRoom(price + 5, c.roomLevel);
        // The buy button sits in a panel that starts inactive, so the room must be opened before
        // the click.
        Room().Open();
        Click("buy");
        EXPECT_EQ(RoomLevel::Value(), c.roomLevel + 1);
        EXPECT_EQ(TotalCoin::Value(), 5);
        EXPECT_EQ(ItemsShown(), c.shownAfter);
        EXPECT_TRUE(Effect().IsPlaying());
        const GameObject& item = Find("item" + std::to_string(c.roomLevel));
        const GameObject& at = c.effectChild < 0 ? item : item.Child(static_cast<size_t>(c.effectChild));
        EXPECT_EQ(Effect().GetTransform().Position(), at.GetTransform().Position());
        EXPECT_EQ(Shown("decoration"), c.decoration);
        // Five coins buy no further item, and after the last case none is left to buy.
        EXPECT_FALSE(Shown("badge"));
        // The old room and its wallet must be gone before the next case builds its own; the frame
        // lets the destruction finish.
        world_.Destroy(*root_);
        RunFrames(1);
    }
}

TEST_F(RoomManagerTest, AClickWithTooFewCoinsBuysNothing) {
    // 500 coins cover the first item, so the button starts out enabled.
    BuildRoom(500, 0);
    Room().Open();
    // The wallet goes and the stored total shrinks, which no stream reports.
    world_.Destroy(Find("wallet"));
    RunFrames(1);
    TotalCoin::SetValue(40);
    // The button still reflects the 500 coins, so the click gets through and the purchase has to
    // check the coins itself.
    Click("buy");
    EXPECT_EQ(RoomLevel::Value(), 0);
    EXPECT_EQ(TotalCoin::Value(), 40);
    EXPECT_EQ(ItemsShown(), "000");
    // The log line shows that the purchase was tried and refused; unchanged values alone would
    // also fit a click that missed.
    EXPECT_TRUE(
        log_.Contains("RoomManager on \"room\": item 1 costs 100 coins, the wallet holds 40 and the room has 3 items; "
                      "nothing bought"));
}

TEST_F(RoomManagerTest, OpensAndClosesItsPanelsAndTellsWhoeverListensOfTheClose) {
    BuildRoom(0, 1);
    int closes = 0;
    // Subscribed before the first click, so the final count of one also shows that opening reports
    // no close.
    Room().OnCloseBtnClicked().Subscribe([&closes](std::monostate) { ++closes; });
    Click("open");
    EXPECT_TRUE(Shown("panel"));
    EXPECT_TRUE(Shown("itemsPanel"));
    Click("close");
    EXPECT_FALSE(Shown("panel"));
    EXPECT_FALSE(Shown("itemsPanel"));
    EXPECT_EQ(closes, 1);

    Room().HideOpenBtnIfneed();
    EXPECT_FALSE(Shown("open"));
    Room().ShowOpenBtnIfneed();
    EXPECT_TRUE(Shown("open"));
}

TEST_F(RoomManagerTest, TheRoomPanelAndTheTownShareOneRoomLevel) {
    // One stored level drives all three checks: one item shown, the decoration within its range of
    // 1 to 2, and the second item's price. The panel is never opened.
    BuildRoom(1000, 1);
    EXPECT_EQ(ItemsShown(), "100");
    EXPECT_TRUE(Shown("decoration"));
    EXPECT_EQ(Price(), "200");
}

// The pig alone starts active, which lets the test tell a kind that was left alone from one that
// was switched on.
constexpr char kAnimalsScene[] = R"({"root": {"id": "scene", "children": [
  {"id": "dog", "active": false}, {"id": "cow", "active": false}, {"id": "duck", "active": false},
  {"id": "pig", "active": true},
  {"id": "animals", "components": [{"type": "TownAnimalManager", "fields": {"_animalSets": [
    {"AnimalType": "Dog", "Animal": {"ref": "dog"}}, {"AnimalType": "Cow", "Animal": {"ref": "cow"}},
    {"AnimalType": "Duck", "Animal": {"ref": "duck"}}, {"AnimalType": "Pig", "Animal": {"ref": "pig"}}]}}]}]}})";

TEST_F(RoomManagerTest, EachSavedKindOfAnimalStandsInTheRoom) {
    // Dog is saved once and duck five times: one is enough to show an animal, and more still means
    // the same single object.
    for (int i = 0; i < 1; ++i) SavedAnimalCount::AddCount(AnimalType::Dog);
    for (int i = 0; i < 5; ++i) SavedAnimalCount::AddCount(AnimalType::Duck);
    auto loaded = resources_.LoadText(kAnimalsScene, "animals.json", "Scenes/Animals");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    // BuildRoom is not used here, so root_ is set by hand for Find and Shown to work.
    root_ = &loaded->Instantiate(world_);
    RunFrames(1);
    EXPECT_TRUE(Shown("dog"));
    // Neither cow nor pig was saved, yet one ends hidden and the other shown: an unsaved kind is
    // not touched either way.
    EXPECT_FALSE(Shown("cow")) << "never saved";
    EXPECT_TRUE(Shown("duck"));
    EXPECT_TRUE(Shown("pig")) << "a kind never saved keeps the scene's state";
}

}  // namespace
}  // namespace herd
