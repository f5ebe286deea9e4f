// Level to stage id through the ordered stage list, and the mends for lists too short to loop.
#include <numeric>
#include <vector>

#include <gmock/gmock.h>

#include "foundation/remote_config_data_store.h"
#include "loop/stage_id_from_level.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

std::vector<int> Ids(int first, int count) {
    std::vector<int> ids(static_cast<size_t>(count));
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

class StageIdFromLevelTest : public testing::WorldTest {
protected:
    StageIdFromLevelTest() {
        config_ = &Make("RemoteConfig").AddComponent<RemoteConfigDataStore>();
        mapper_ = &Make("StageIdFromLevel").AddComponent<StageIdFromLevel>();
    }
    RemoteConfigDataStore* config_;
    StageIdFromLevel* mapper_;
};

// Past a list of n entries the expected position is 3 + (level - n - 1) % (n - 3), counted from
// zero. With 42 entries, level 81 gives 3 + 38 % 39 = 41, the last entry, and level 82 gives 3 +
// 39 % 39 = 3, the fourth again. Ten entries loop over seven, so level 18 gives 3 + 7 % 7 = 3 and
// id 104.
TEST_F(StageIdFromLevelTest, MapsLevelsThroughTheListAndLoopsFromTheFourthEntry) {
    struct Case {
        const char* name;
        std::vector<int> list;
        int level;
        int stageId;
    };
    const std::vector<int> ten = Ids(101, 10);  // 101..110
    const Case cases[] = {
        {"default, first", Ids(1, 42), 1, 1},
        {"default, last", Ids(1, 42), 42, 42},
        {"default, one past the end plays the fourth", Ids(1, 42), 43, 4},
        {"default, two past the end", Ids(1, 42), 44, 5},
        {"default, end of the first loop", Ids(1, 42), 81, 42},
        {"default, start of the second loop", Ids(1, 42), 82, 4},
        {"ten, last", ten, 10, 110},
        {"ten, one past the end plays the fourth", ten, 11, 104},
        {"ten, end of the first loop", ten, 17, 110},
        {"ten, start of the second loop", ten, 18, 104},
        {"ids are entries, not positions", {9, 3, 7, 5}, 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config_->StageIdList.Value = c.list;
        // Without this, a count or warning logged for an earlier case could decide the checks of
        // this one.
        log_.Clear();
        EXPECT_EQ(mapper_->GetStageIndexFromLevel(c.level), c.stageId);
        EXPECT_TRUE(log_.Contains("stage count: " + std::to_string(c.list.size())));
        EXPECT_TRUE(log_.Texts(LogLevel::Warning).empty());
    }
}

TEST_F(StageIdFromLevelTest, DebugIdWinsForEveryLevelAndTheCountIsStillLogged) {
    mapper_->IsDebug = true;
    mapper_->DebugId = 5;
    for (int level : {1, 5, 42, 43, 500}) {
        SCOPED_TRACE(level);
        log_.Clear();
        EXPECT_EQ(mapper_->GetStageIndexFromLevel(level), 5);
        EXPECT_TRUE(log_.Contains("stage count: 42"));
    }
}

// With three entries or fewer, a loop from the fourth entry has nothing to run over, so the whole
// list repeats at (level - 1) % n. For {7, 8, 9}, level 5 gives 4 % 3 = 1, which is id 8. The
// warning is tied to passing the end, not to the list being short.
TEST_F(StageIdFromLevelTest, ShortListsCycleThroughAllEntriesWithAWarning) {
    struct Case {
        std::vector<int> list;
        int level;
        int stageId;
        bool warns;
    };
    const Case cases[] = {
        {{7, 8, 9}, 3, 9, false},  // inside the list nothing needs mending
        {{7, 8, 9}, 4, 7, true},  {{7, 8, 9}, 5, 8, true}, {{7, 8, 9}, 9, 9, true},
        {{7}, 1, 7, false},       {{7}, 6, 7, true},       {{7, 8}, 3, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.list.size() << " entries, level " << c.level);
        config_->StageIdList.Value = c.list;
        log_.Clear();
        EXPECT_EQ(mapper_->GetStageIndexFromLevel(c.level), c.stageId);
        EXPECT_EQ(!log_.Texts(LogLevel::Warning).empty(), c.warns);
    }
}

TEST_F(StageIdFromLevelTest, AnEmptyListMapsThroughTheDefaultOrder) {
    config_->StageIdList.Value = {};
    for (const auto& [level, stageId] : {std::pair{1, 1}, {42, 42}, {43, 4}}) {
        SCOPED_TRACE(level);
        // The warning count below must be exactly one per call, so lines from the previous level
        // have to go first.
        log_.Clear();
        EXPECT_EQ(mapper_->GetStageIndexFromLevel(level), stageId);
        EXPECT_TRUE(log_.Contains("stage count: 0"));
        EXPECT_EQ(log_.Texts(LogLevel::Warning).size(), 1u);
    }
}

TEST_F(StageIdFromLevelTest, ALevelBelowOnePlaysLevelOne) {
    EXPECT_EQ(StageIdFromLevel::StageIdFor({4, 5, 6, 7}, 0), 4);
    EXPECT_EQ(StageIdFromLevel::StageIdFor({4, 5, 6, 7}, -3), 4);
    // Nothing clears the log between the two calls, so one warning from each adds up to two.
    EXPECT_EQ(log_.Texts(LogLevel::Warning).size(), 2u);
}

TEST_F(StageIdFromLevelTest, TheFirstMapperIsKeptAndSurvivesSceneLoads) {
    EXPECT_EQ(StageIdFromLevel::Singleton.Get(), mapper_);
    EXPECT_EQ(mapper_->GetGameObject().GetScene(), &world_.PersistentScene());
    GameObject& second = Make("Second");
    second.AddComponent<StageIdFromLevel>();
    // The duplicate's object is looked up only after a frame, which gives its removal time to take
    // effect.
    RunFrames(1);
    EXPECT_EQ(world_.Find("Second"), nullptr);
    EXPECT_EQ(StageIdFromLevel::Singleton.Get(), mapper_);
}

}  // namespace
}  // namespace herd
