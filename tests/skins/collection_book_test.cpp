// The collection book over five trail skins on two pages of three and two tiles: icons,
// locks, the outline on the selected skin, taps that select, and unlock maps from
// elsewhere while the book is open, down to an empty one that hides every tile.
#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/prefs_utility.h"
#include "platform/core/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "skins/collection_genre.h"
#include "skins/collection_item.h"
#include "skins/collection_list.h"
#include "skins/skin_collection.h"
#include "support/panel_parts.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

using Map = std::map<int, bool>;

// A tile: number i, its x and y on a 720x1280 screen.
#define HERD_TILE(i, x, y)                                                                                             \
    R"({"id": "tile)" #i R"(", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],)"              \
    R"("anchorMax": [0, 0], "anchoredPosition": [)" #x ", " #y R"(], "sizeDelta": [100, 100]}},)"                      \
    R"({"type": "CollectionItem", "id": "item)" #i R"(", "fields": {"Button": {"ref": "button)" #i R"("},)"            \
    R"("outline": {"ref": "outline)" #i R"("}, "_lockSurface": {"ref": "lock)" #i R"("}}}],)"                          \
    R"("children": [{"id": "icon)" #i R"(", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],)" \
    R"("anchorMax": [1, 1], "sizeDelta": [0, 0]}}, {"type": "Image"}, {"type": "Outline", "id": "outline)" #i R"("},)" \
    R"({"type": "Button", "id": "button)" #i R"("}]}, {"id": "lock)" #i R"("}]})"

// Objects and components have separate ids: the object "pageA" holds the component "page0", and
// references in fields may name either kind. The open button lies outside the book, so it can be
// tapped while the book is inactive; the close button is a child of the book and starts inactive
// itself. The pages give five slots for the trail manager's five skins, filled in page order.
constexpr char kScene[] = R"({"root": {"id": "scene", "children": [
  {"id": "manager", "components": [{"type": "TrailManager", "fields": {"_trailParent": {"ref": "parent"},
    "_trailPrefs": [{"Id": 0, "Trail": {"ref": "t0"}, "CollectionIcon": "Icon0"}, {"Id": 1, "Trail": {"ref": "t1"}, "CollectionIcon": "Icon1"},
                    {"Id": 2, "Trail": {"ref": "t2"}, "CollectionIcon": "Icon2"}, {"Id": 3, "Trail": {"ref": "t3"}, "CollectionIcon": "Icon3"},
                    {"Id": 4, "Trail": {"ref": "t4"}, "CollectionIcon": "Icon4"}]}}],
   "children": [{"id": "parent", "children": [{"id": "t0"}, {"id": "t1", "active": false}, {"id": "t2", "active": false},
                                              {"id": "t3", "active": false}, {"id": "t4", "active": false}]}]},
  {"id": "collection", "components": [{"type": "SkinCollection", "fields": {
    "_unlockStatePrefsKey": "SkinUnlock", "_selectedIndexPrefsKey": "SkinSelected"}}]},
  {"id": "canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"id": "list", "components": [{"type": "RectTransform"}, {"type": "CollectionList", "fields": {
      "openBtn": {"ref": "openButton"}, "closeBtn": {"ref": "closeButton"}, "collectionPanel": {"ref": "book"}}}],
     "children": [
      {"id": "open", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
        "anchoredPosition": [60, 1200], "sizeDelta": [100, 100]}}, {"type": "Image"}, {"type": "Button", "id": "openButton"}]},
      {"id": "book", "active": false, "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [0, 0]}}, {"type": "CollectionGenre", "id": "genre", "fields": {
        "Pages": [{"ref": "page0"}, {"ref": "page1"}]}}],
       "children": [
        {"id": "pageA", "components": [{"type": "RectTransform"}, {"type": "CollectionPage", "id": "page0", "fields": {
          "_Items": [{"ref": "item0"}, {"ref": "item1"}, {"ref": "item2"}]}}],
         "children": [)" HERD_TILE(0, 160, 800) "," HERD_TILE(1, 360, 800) "," HERD_TILE(2, 560, 800) R"(]},
        {"id": "pageB", "components": [{"type": "RectTransform"}, {"type": "CollectionPage", "id": "page1", "fields": {
          "_Items": [{"ref": "item3"}, {"ref": "item4"}]}}],
         "children": [)" HERD_TILE(3, 160, 600) "," HERD_TILE(4, 360, 600) R"(]},
        {"id": "close", "active": false, "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
          "anchorMax": [0, 0], "anchoredPosition": [360, 300], "sizeDelta": [300, 100]}}, {"type": "Image"},
          {"type": "Button", "id": "closeButton"}]}]}]}]}]}})";

class CollectionBookTest : public testing::WorldTest {
protected:
    // Both stored values are written before the scene is instantiated, so the collection finds
    // them when it starts. Skins 0 and 3 are unlocked and skin 3 is selected, which leaves one
    // other owned skin to move the outline to. The single frame lets the components start before
    // the tap, and each test then begins with the book open.
    CollectionBookTest() : resources_(ComponentRegistry::Global()) {
        world_.GetInput().SetScreenSize(720, 1280);
        PrefsUtility::SaveDict("SkinUnlock", Map{{0, true}, {1, false}, {2, false}, {3, true}, {4, false}});
        Store().SetInt("SkinSelected", 3);
        auto loaded = resources_.LoadText(kScene, "book.json", "Scenes/Book");
        EXPECT_TRUE(loaded) << loaded.ErrorText();
        root_ = &loaded->Instantiate(world_);
        RunFrames(1);
        Click("open");
    }
    // The result is dereferenced unchecked, so the name must be that of an object in the scene.
    // Inactive objects are found too: Book() reads hidden tiles and the inactive locks of owned
    // skins through it.
    GameObject& Find(const std::string& name) const { return *testing::FindDescendant(*root_, name); }
    void Click(const std::string& name) { testing::ClickOn(world_, Find(name)); }
    CollectionItem& Tile(int i) { return *Find("tile" + std::to_string(i)).GetComponent<CollectionItem>(); }
    // Per tile: "-" hidden, else its icon, "L" when locked, "*" when outlined.
    std::vector<std::string> Book() {
        std::vector<std::string> tiles;
        for (int i = 0; i < 5; ++i) {
            CollectionItem& tile = Tile(i);
            // A hidden tile is skipped before the lock checks, so its button, item and lock
            // surface may be in any state.
            if (!tile.GetGameObject().ActiveSelf()) {
                tiles.push_back("-");
                continue;
            }
            std::string shown = Find("icon" + std::to_string(i)).GetComponent<Image>()->Sprite();
            const bool locked = Find("lock" + std::to_string(i)).ActiveSelf();
            // Lock surface, button and item must agree on whether the tile is locked, or the "L"
            // would speak for only one of them. The tile number is added to the failure message.
            EXPECT_EQ(locked, !tile.GetButton()->Interactable()) << i;
            EXPECT_EQ(locked, !tile.IsActive()) << i;
            // The lock mark goes in before the outline mark, so a tile that is both locked and
            // selected would read "Icon3L*".
            if (locked) shown += "L";
            if (tile.IsSelected()) shown += "*";
            tiles.push_back(shown);
        }
        return tiles;
    }

    Resources resources_;
    GameObject* root_ = nullptr;
};

TEST_F(CollectionBookTest, OpensOnTheSkinsWithLocksAndTheSelectedOneOutlined) {
    EXPECT_TRUE(Find("book").ActiveSelf());
    EXPECT_TRUE(Find("close").ActiveSelf());
    // This follows from the stored values: skins 0 and 3 are unlocked, so they have no "L", and 3
    // is the stored selection.
    EXPECT_THAT(Book(), ::testing::ElementsAre("Icon0", "Icon1L", "Icon2L", "Icon3*", "Icon4L"));
    // Ids run on across the pages: tile 3, the first on the second page, holds skin 3.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Tile(i).ItemId, i);
}

TEST_F(CollectionBookTest, TappingAnOwnedSkinMovesTheOutlineAndSelectsItALockedOneDoesNothing) {
    // The locked tile is tapped first, while skin 3 is still selected, so a tap that got through
    // would show up as skin 1.
    Click("tile1");
    EXPECT_EQ(SkinCollection::Singleton->SelectedSkinId(), 3);
    Click("tile0");
    EXPECT_EQ(SkinCollection::Singleton->SelectedSkinId(), 0);
    EXPECT_EQ(Store().GetInt("SkinSelected", -1), 0);
    EXPECT_THAT(Book(), ::testing::ElementsAre("Icon0*", "Icon1L", "Icon2L", "Icon3", "Icon4L"));
}

TEST_F(CollectionBookTest, AnUnlockElsewhereLiftsTheLockWhileTheBookIsOpen) {
    // The change is made on the collection, not through a tile, and no frame is run before Book()
    // reads the result, so the book has to follow within the call.
    SkinCollection::Singleton->Unlock(4);
    EXPECT_THAT(Book(), ::testing::ElementsAre("Icon0", "Icon1L", "Icon2L", "Icon3*", "Icon4"));
    SkinCollection::Singleton->Select(4);
    EXPECT_THAT(Book(), ::testing::ElementsAre("Icon0", "Icon1L", "Icon2L", "Icon3", "Icon4*"));
    // Skin 4 is already selected, so a tap on its newly unlocked tile must leave the selection as
    // it is.
    Click("tile4");
    EXPECT_EQ(SkinCollection::Singleton->SelectedSkinId(), 4);
}

TEST_F(CollectionBookTest, AnEmptyUnlockMapHidesEveryTileAndAFullOneShowsThemAgain) {
    CollectionGenre& genre = *Find("book").GetComponent<CollectionGenre>();
    // The map goes straight to the genre; the collection's own map keeps its stored states.
    genre.SetUnlockState({});
    EXPECT_THAT(Book(), ::testing::ElementsAre("-", "-", "-", "-", "-"));
    // Skin 1 is unlocked here although the collection has it locked, so the missing "L" shows that
    // the tiles are drawn from the map passed in. The star on tile 3 shows that hiding a tile does
    // not lose the selection.
    genre.SetUnlockState(Map{{0, true}, {1, true}, {2, false}, {3, true}, {4, false}});
    EXPECT_THAT(Book(), ::testing::ElementsAre("Icon0", "Icon1", "Icon2L", "Icon3*", "Icon4L"));
}

TEST_F(CollectionBookTest, TheCloseButtonHidesTheBookAndItsButtonAndTheBookComesBackAsItWas) {
    Click("close");
    EXPECT_FALSE(Find("book").ActiveSelf());
    // The book is inactive at this point, so tile 2 without its "L" after reopening shows that a
    // change made while it is closed is not lost.
    SkinCollection::Singleton->Unlock(2);
    Click("open");
    EXPECT_THAT(Book(), ::testing::ElementsAre("Icon0", "Icon1L", "Icon2", "Icon3*", "Icon4L"));
}

TEST_F(CollectionBookTest, MoreSkinsThanTilesAreNamedAndTheTilesBeyondTheListStayHidden) {
    CollectionGenre& genre = *Find("book").GetComponent<CollectionGenre>();
    std::vector<PlayerSkinSet> six(6);
    for (int i = 0; i < 6; ++i) six[i].Id = i;
    // Six skins meet 3 + 2 = 5 tiles, so skin 5 has no place and the log must say so.
    genre.Init(six, {}, 0);
    EXPECT_TRUE(log_.Contains("CollectionGenre on \"book\": 6 skins and 5 tiles; the last skins are not shown"));
    // The end of the range is excluded, so this list holds skins 0 and 1 only. Tile 2 had a skin
    // until now and must give it up for kNoSkin.
    genre.Init(std::vector<PlayerSkinSet>(six.begin(), six.begin() + 2), {}, 0);
    // Both remaining skins get an entry, so tile 1 shows even though it is locked, while tile 2
    // has no skin and stays hidden.
    genre.SetUnlockState(Map{{0, true}, {1, false}});
    EXPECT_EQ(Tile(2).ItemId, CollectionGenre::kNoSkin);
    EXPECT_FALSE(Tile(2).GetGameObject().ActiveSelf());
    EXPECT_TRUE(Tile(1).GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace herd
