// The skin collection over a four-skin trail manager: first run, stored states read back
// after a restart (a second open of the same store file), and stored values that no
// longer fit the skin list.
#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <vector>

#include "foundation/prefs_utility.h"
#include "platform/core/resources.h"
#include "skins/skin_collection.h"
#include "skins/trail_manager.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

using ::testing::ElementsAre;
using Map = std::map<int, bool>;

// Only trail t0 starts active, which matches the default selection of skin 0. Tests that check the
// trails after choosing another skin therefore see a real switch.
constexpr char kScene[] = R"({"root": {"id": "scene", "children": [
  {"id": "manager", "components": [{"type": "TrailManager", "fields": {
    "_trailParent": {"ref": "parent"},
    "_trailPrefs": [{"Id": 0, "Trail": {"ref": "t0"}, "CollectionIcon": "Icon0"}, {"Id": 1, "Trail": {"ref": "t1"}},
                    {"Id": 2, "Trail": {"ref": "t2"}}, {"Id": 3, "Trail": {"ref": "t3"}}]}}],
   "children": [{"id": "parent", "children": [
     {"id": "t0"}, {"id": "t1", "active": false}, {"id": "t2", "active": false}, {"id": "t3", "active": false}]}]},
  {"id": "collection", "components": [{"type": "SkinCollection", "fields": {
    "_unlockStatePrefsKey": "SkinUnlock", "_selectedIndexPrefsKey": "SkinSelected"}}]}]}})";

class SkinCollectionTest : public testing::WorldTest {
protected:
    // Nothing is built here, so that a test can first put values in the store or make another
    // store current; the collection reads them when Build() starts the scene.
    SkinCollectionTest() : resources_(ComponentRegistry::Global()) {}

    // The frame lets the components start, and with that the stored values are read and corrected.
    // The collection is then reached through its singleton, so only one such scene should be alive
    // at a time.
    SkinCollection& Build() {
        auto loaded = resources_.LoadText(kScene, "skins.json", "Scenes/Skins");
        EXPECT_TRUE(loaded) << loaded.ErrorText();
        root_ = &loaded->Instantiate(world_);
        RunFrames(1);
        return *SkinCollection::Singleton;
    }
    // The frame after Destroy lets the removal finish while the store in use is still open. root_
    // must not be used again until the next Build() sets it.
    void Teardown() {
        world_.Destroy(*root_);
        RunFrames(1);
    }
    void StoreMap(const Map& map) { PrefsUtility::SaveDict("SkinUnlock", map); }
    // An empty map is handed in as the fallback, so a missing key would compare unequal to the
    // collection's states instead of passing unnoticed.
    Map StoredMap() { return *PrefsUtility::LoadDict<int, bool>("SkinUnlock", std::make_shared<Map>()); }
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (const PlayerSkinSet& set : TrailManager::Singleton->TrailSets()) shown.push_back(set.Trail->ActiveSelf());
        return shown;
    }

    Resources resources_;
    GameObject* root_ = nullptr;
};

TEST_F(SkinCollectionTest, FirstRunUnlocksAndSelectsTheFirstSkinAndWritesBothKeys) {
    SkinCollection& skins = Build();
    EXPECT_EQ(skins.SelectedSkinId(), 0);
    EXPECT_EQ(skins.SelectedSkin()->CollectionIcon, "Icon0");
    EXPECT_EQ(skins.UnlockedStates(), (Map{{0, true}, {1, false}, {2, false}, {3, false}}));
    EXPECT_EQ(skins.UnlockedCount(), 1);
    EXPECT_EQ(skins.NextSkin()->Id, 1);
    EXPECT_FALSE(skins.IsUnlockCompleted());
    // The fallback of -1 differs from the expected 0, so this passes only if the key was really
    // written.
    EXPECT_EQ(Store().GetInt("SkinSelected", -1), 0);
    EXPECT_EQ(StoredMap(), skins.UnlockedStates());
    EXPECT_TRUE(log_.Contains("SaveDict: [0, 1, 2, 3]"));
    EXPECT_THAT(Shown(), ElementsAre(true, false, false, false));
}

TEST_F(SkinCollectionTest, UnlockAndSelectSurviveARestartOfTheStoreFile) {
    testing::TempDir dir;
    const std::string file = dir.File("settings.db");
    auto first = SettingsStore::OpenFile(file);
    // The current store is passed as a raw pointer, so it has to stay alive for as long as it is
    // current. It is set before Build() so that the collection reads and writes this file, not the
    // fixture's store.
    SettingsStore::SetCurrent(first.get());
    {
        SkinCollection& skins = Build();
        skins.Unlock(2);
        skins.Select(2);
        Teardown();
    }
    // The fixture's store is made current again before the file's store is released, so the
    // current pointer does not dangle. Releasing the first store before opening the second is what
    // stands in for the restart.
    SettingsStore::SetCurrent(store_.get());
    first.reset();

    auto second = SettingsStore::OpenFile(file);
    SettingsStore::SetCurrent(second.get());
    SkinCollection& skins = Build();
    EXPECT_EQ(skins.SelectedSkinId(), 2);
    EXPECT_EQ(skins.UnlockedStates(), (Map{{0, true}, {1, false}, {2, true}, {3, false}}));
    EXPECT_EQ(skins.NextSkin()->Id, 1);
    EXPECT_THAT(Shown(), ElementsAre(false, false, true, false));
    Teardown();
    // Needed before the end of the scope, where the second store is destroyed. The temporary
    // directory was declared first and so goes last, after the stores whose file it holds.
    SettingsStore::SetCurrent(store_.get());
}

TEST_F(SkinCollectionTest, AStoredMapGainsTheSkinsItLacksAsLocked) {
    // Skins 1 and 3 are missing. They must come in as locked, and the completed map must also be
    // written back to the store.
    StoreMap({{0, true}, {2, true}});
    SkinCollection& skins = Build();
    EXPECT_EQ(skins.UnlockedStates(), (Map{{0, true}, {1, false}, {2, true}, {3, false}}));
    EXPECT_EQ(skins.NextSkin()->Id, 1);
    EXPECT_EQ(StoredMap(), skins.UnlockedStates());
}

TEST_F(SkinCollectionTest, StoredIdsOfSkinsThatDoNotExistAreKeptButCountNowhere) {
    // Skins 0 to 3 exist; 7 and -1 do not. One is unlocked and the other locked, so the test
    // covers a stray id that could inflate the count and one that could block completion.
    StoreMap({{0, true}, {1, true}, {2, true}, {3, true}, {7, true}, {-1, false}});
    SkinCollection& skins = Build();
    EXPECT_EQ(skins.UnlockedStates(), (Map{{-1, false}, {0, true}, {1, true}, {2, true}, {3, true}, {7, true}}));
    for (const char* id : {"7", "-1"}) {
        EXPECT_TRUE(log_.Contains(std::string("SkinCollection: settings store \"SkinUnlock\": skin ") + id +
                                  " does not exist; kept in the unlock map but not counted"));
    }
    // The locked entry of a skin that is gone does not hold the collection back.
    EXPECT_TRUE(skins.IsUnlockCompleted());
    EXPECT_EQ(skins.NextSkin(), nullptr);
    // Four and not five: the unlocked entry for 7 stays in the map but is left out of the count.
    EXPECT_EQ(skins.UnlockedCount(), 4);
    EXPECT_EQ(StoredMap(), skins.UnlockedStates());
}

// The parameter is 64 bits wide, like the values it is compared with, so that ids beyond the range
// of int can be stored.
class StoredSelection : public SkinCollectionTest, public ::testing::WithParamInterface<int64_t> {};

TEST_P(StoredSelection, ThatNoLongerExistsSelectsTheFirstSkinWithAWarning) {
    Store().SetInt("SkinSelected", GetParam());
    SkinCollection& skins = Build();
    EXPECT_EQ(skins.SelectedSkinId(), 0);
    // The replacement is written back, so the next start finds a valid selection.
    EXPECT_EQ(Store().GetInt("SkinSelected", -1), 0);
    EXPECT_TRUE(log_.Contains("SkinCollection: settings store \"SkinSelected\": selected skin " +
                              std::to_string(GetParam()) + " does not exist; selecting skin 0"));
    EXPECT_THAT(Shown(), ElementsAre(true, false, false, false));
}

// 4 is just past the last skin and -1 just before the first. The other two would turn into
// existing skins if cut to 32 bits: 4294967298 is 2^32 + 2 and would become 2, and INT64_MIN would
// become 0. The check must therefore be made on the full value.
INSTANTIATE_TEST_SUITE_P(Ids, StoredSelection, ::testing::Values(4, -1, 4'294'967'298LL, INT64_MIN));

TEST_F(SkinCollectionTest, UnreadableMapTextIsMovedAsideAndTheDefaultsServe) {
    // The space and the exclamation mark are not in the base64 alphabet, so decoding must fail.
    // The text is expected back unchanged under the corrupt key, while the original key receives
    // the defaults.
    Store().SetString("SkinUnlock", "not base64!");
    Store().SetInt("SkinSelected", 3);
    SkinCollection& skins = Build();
    EXPECT_EQ(skins.UnlockedStates(), (Map{{0, true}, {1, false}, {2, false}, {3, false}}));
    EXPECT_EQ(Store().GetString(PrefsUtility::CorruptKey("SkinUnlock")), "not base64!");
    EXPECT_FALSE(log_.Texts(LogLevel::Error).empty());
    EXPECT_EQ(StoredMap(), skins.UnlockedStates());
    // The selection has its own key and survives the loss of the map. Skin 3 is locked in the
    // default map, so a stored selection is checked for existence, not for being unlocked.
    EXPECT_EQ(skins.SelectedSkinId(), 3);
}

TEST_F(SkinCollectionTest, NextSkinIsTheFirstLockedOneAndNoneOnceAllAreUnlocked) {
    SkinCollection& skins = Build();
    std::vector<int> next;
    // Subscribing delivers the current value at once, which is the first 1 in the list. A null
    // skin is noted as -1.
    skins.OnNextSkinChanged().Subscribe([&](const PlayerSkinSet* s) { next.push_back(s ? s->Id : -1); });
    skins.Unlock(2);
    skins.Unlock(1);
    skins.Unlock(3);
    // After the 1 from subscribing, Unlock(2) reports 1 again because skin 1 is still the first
    // locked one, Unlock(1) moves on to 3, and Unlock(3) leaves none. An unlock notifies even when
    // the next skin stays the same.
    EXPECT_THAT(next, ElementsAre(1, 1, 3, -1));
    EXPECT_EQ(skins.NextSkin(), nullptr);
    EXPECT_TRUE(skins.IsUnlockCompleted());
    EXPECT_EQ(skins.UnlockedCount(), 4);
}

TEST_F(SkinCollectionTest, UnlockingAnUnlockedSkinSavesAndNotifiesAgain) {
    SkinCollection& skins = Build();
    int heard = 0;
    skins.OnUnlockedStatesChanged().Subscribe([&](const SkinCollection::UnlockMap&) { ++heard; });
    // With the key gone, the map can only be back in the store at the end if the repeated unlock
    // saved it.
    Store().DeleteKey("SkinUnlock");
    skins.Unlock(0);
    // One call comes from subscribing and one from the unlock that changed nothing.
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(log_.Contains("skinId: 0"));
    EXPECT_EQ(StoredMap(), skins.UnlockedStates());
}

TEST_F(SkinCollectionTest, SelectingTheSelectedSkinTouchesNeitherStoreNorTrail) {
    SkinCollection& skins = Build();
    std::vector<int> selected;
    skins.OnSelectedSkinChanged().Subscribe([&](const PlayerSkinSet* s) { selected.push_back(s->Id); });
    // Removing the key makes a needless write visible: it would bring the key back.
    Store().DeleteKey("SkinSelected");
    TrailManager::Singleton->SetIndex(1);  // so that a second apply would show
    skins.Select(0);
    EXPECT_FALSE(Store().HasKey("SkinSelected"));
    // SetIndex moved the trail without telling the collection, so skin 0 is still the selected one
    // there and Select(0) counts as a repeat. Trail 1 staying visible shows that nothing was
    // applied.
    EXPECT_THAT(Shown(), ElementsAre(false, true, false, false));
    skins.Select(3);
    EXPECT_EQ(Store().GetInt("SkinSelected", -1), 3);
    EXPECT_THAT(Shown(), ElementsAre(false, false, false, true));
    // The 0 comes from subscribing; the repeated Select(0) adds nothing, and Select(3) adds the 3.
    EXPECT_THAT(selected, ElementsAre(0, 3));
}

TEST_F(SkinCollectionTest, IdsOutsideTheListAreRefusedByName) {
    SkinCollection& skins = Build();
    // One id above the range 0 to 3 and one below it. Both calls must leave selection and count
    // alone and name the id in the log.
    skins.Unlock(9);
    skins.Select(-2);
    EXPECT_EQ(skins.SelectedSkinId(), 0);
    EXPECT_EQ(skins.UnlockedCount(), 1);
    EXPECT_TRUE(log_.Contains("SkinCollection: Unlock of skin 9, which does not exist; ignored"));
    EXPECT_TRUE(log_.Contains("SkinCollection: Select of skin -2, which does not exist; ignored"));
}

}  // namespace
}  // namespace herd
