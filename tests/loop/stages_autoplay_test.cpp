// The hand-built stages and the autopilot that proves each can be won: every stage
// loads, its route holds to the stage plan, and the autopilot, steering through the drag
// surface of the game scene, clears it with the animals the route promises. A route
// that ignores a hunter or a live field must not keep its promise, nor one that skips a
// key clear the stage, or the check above proves nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/prefs_utility.h"
#include "foundation/remote_config_data_store.h"
#include "foundation/stage_templates.h"
#include "foundation/stored_values.h"
#include "loop/autopilot.h"
#include "loop/stage_loop_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/render/art.h"
#include "platform/services/remote_config_client.h"
#include "platform/render/trail_renderer.h"
#include "skins/skin_collection.h"
#include "skins/skin_get_panel.h"
#include "skins/trail_manager.h"
#include "stage/stage_manager.h"
#include "support/game_scene.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace herd::testing {
namespace {

using ::testing::HasSubstr;

constexpr int kStageCount = 42;
constexpr float kFrame = 1.0f / 60.0f;

AutoplayRoute StageRoute(int stageId) {
    const LoadResult loaded = Resources::Load(StageTemplatePath(stageId));
    std::string error;
    std::optional<AutoplayRoute> route = loaded ? ParseAutoplayRoute(loaded->MetaJson(), error) : std::nullopt;
    EXPECT_TRUE(route) << "stage " << stageId << ": " << error;
    return route.value_or(AutoplayRoute{});
}

class StagesAutoplayTest : public GameDataTest {
protected:
    StagesAutoplayTest() { world_.RegisterScene("GameScene", BuildGameScene); }

    // Plays the levels through the stage loop of a fresh game scene, on the virtual clock;
    // with no last level, on to the end of the stage list (at most kStageCount levels).
    std::vector<AutoplayResult> Play(int first, std::optional<int> last, AutopilotSettings settings = {}) {
        settings.firstLevel = first;
        settings.lastLevel = last;
        std::vector<AutoplayResult> results;
        Autopilot autopilot(world_, settings);
        autopilot.onResult = [&results](const AutoplayResult& r) { results.push_back(r); };
        world_.LoadSceneNow("GameScene");
        const int levels = last ? *last - first + 1 : kStageCount;
        const int frameLimit = static_cast<int>(levels * (settings.maxStageSeconds + 10.0f) / kFrame);
        for (int f = 0; f < frameLimit && !autopilot.Done(); ++f) {
            autopilot.Tick();
            world_.Frame(kFrame);
        }
        EXPECT_TRUE(autopilot.Done()) << "the autopilot did not finish from level " << first;
        EXPECT_EQ(autopilot.Tally().played, static_cast<int>(results.size()));
        return results;
    }
};

// The preview scene as the app registers it: the game scene with the preview laid over it.
void BuildSkinGetPreview(World& world) {
    BuildGameScene(world);
    const LoadResult loaded = Resources::Load("Scenes/SkinGetPreview");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    GameObject& holder = loaded->Instantiate(world);
    holder.Child(0).SetParent(nullptr);
    world.Destroy(holder);
}

TEST_F(StagesAutoplayTest, ThePreviewTakesTheNextSkinAndShowsNoPanelOnceEveryOneIsUnlocked) {
    world_.RegisterScene("SkinGetPreview", BuildSkinGetPreview);
    world_.LoadSceneNow("SkinGetPreview");
    RunFrames(60);
    SkinGetPanel* panel = world_.FindObjectOfType<SkinGetPanel>();
    ASSERT_NE(panel, nullptr);
    RunFrames(180);
    EXPECT_TRUE(log_.Contains("preview: skin 1 unlocked and selected"));
    EXPECT_EQ(Store().GetInt("SelectedSkinId", -1), 1);
    RunFrames(60);
    EXPECT_FALSE(panel->GetGameObject().ActiveSelf());

    std::map<int, bool> all;
    for (int id = 0; id < 8; ++id) all[id] = true;
    PrefsUtility::SaveDict("SkinUnlockStates", all);
    log_.Clear();
    world_.LoadSceneNow("SkinGetPreview");
    RunFrames(300);
    EXPECT_TRUE(log_.Contains("preview: every skin is unlocked; the panel is not shown"));
    EXPECT_EQ(world_.FindObjectOfType<SkinGetPanel>(), nullptr);  // still hidden
    EXPECT_EQ(Store().GetInt("SelectedSkinId", -1), 1);
}

TEST_F(StagesAutoplayTest, TheStoredSkinsTrailAloneFollowsTheLeader) {
    Store().SetInt("SelectedSkinId", 1);
    Autopilot autopilot(world_, AutopilotSettings{});
    world_.LoadSceneNow("GameScene");
    for (int f = 0; f < 240; ++f) {
        autopilot.Tick();
        world_.Frame(kFrame);
    }
    ASSERT_NE(SkinCollection::Singleton.Get(), nullptr);
    EXPECT_EQ(SkinCollection::Singleton->SelectedSkinId(), 1);
    const std::vector<PlayerSkinSet>& skins = TrailManager::Singleton->TrailSets();
    ASSERT_GE(skins.size(), 8u);
    for (const PlayerSkinSet& skin : skins) EXPECT_EQ(skin.Trail->ActiveInHierarchy(), skin.Id == 1) << skin.Id;
    const TrailRenderer* trail = skins[1].Trail->GetComponent<TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    ASSERT_GE(trail->Points().size(), 2u);
    EXPECT_GT(glm::distance(trail->Points().front(), trail->Points().back()), 1.0f);
}

void ExpectRouteHoldsToThePlan(int id) {
    SCOPED_TRACE("stage " + std::to_string(id));
    const LoadResult loaded = Resources::Load(StageTemplatePath(id));
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    EXPECT_TRUE(loaded->RootHasComponent("StageManager"));
    const AutoplayRoute route = StageRoute(id);
    EXPECT_FALSE(route.points.empty());
    EXPECT_FALSE(route.title.empty());
    // Cages bring the herd to between 4 and 15 by the goal.
    EXPECT_GE(route.animals, 4);
    EXPECT_LE(route.animals, 15);
}

TEST_F(StagesAutoplayTest, EveryStageLoadsAndItsRouteHoldsToThePlan) {
    for (int id = 1; id <= kStageCount; ++id) ExpectRouteHoldsToThePlan(id);
}

// The stages in runs as the plan groups them, so that each run stays short.
struct StageRange {
    int first;
    int last;
};

class StagesRangeTest : public StagesAutoplayTest, public ::testing::WithParamInterface<StageRange> {};

TEST_P(StagesRangeTest, TheAutopilotClearsEveryStageWithTheAnimalsItsRoutePromises) {
    const StageRange range = GetParam();
    const std::vector<AutoplayResult> results = Play(range.first, range.last);
    ASSERT_EQ(results.size(), static_cast<size_t>(range.last - range.first + 1));
    for (int level = range.first; level <= range.last; ++level) {
        const AutoplayResult& r = results[static_cast<size_t>(level - range.first)];
        SCOPED_TRACE(r.Line());
        EXPECT_EQ(r.level, level);
        EXPECT_EQ(r.stageId, level);
        EXPECT_TRUE(r.cleared) << r.reason;
        EXPECT_GE(r.animals, r.promised);
        EXPECT_EQ(r.lost, 0);
        EXPECT_EQ(r.promised, StageRoute(level).animals);
        // The herd starts with one to three animals; a good player needs 20 to 60 seconds.
        EXPECT_GE(r.startAnimals, 1);
        EXPECT_LE(r.startAnimals, 3);
        EXPECT_GE(r.seconds, 20.0);
        EXPECT_LE(r.seconds, 60.0);
    }
    // The last clear is stored like the others: the next run starts after it.
    EXPECT_EQ(ClearedLevel::Value(), range.last);
}

INSTANTIATE_TEST_SUITE_P(Stages, StagesRangeTest,
                         ::testing::Values(StageRange{1, 12}, StageRange{13, 24}, StageRange{25, 30},
                                           StageRange{31, 36}, StageRange{37, 42}),
                         [](const ::testing::TestParamInfo<StageRange>& info) {
                             return std::to_string(info.param.first) + "to" + std::to_string(info.param.last);
                         });

struct ListRun {
    const char* what;
    int first;
    std::vector<int> stages;  // played from the first level on
};

TEST_F(StagesAutoplayTest, WithoutALastLevelTheRunEndsAtTheLastStageOfTheList) {
    // The list a fetch stored in an earlier run. Its last stage comes first too: the run
    // ends at the last entry, not at the first level that plays that stage.
    Store().SetString("StageIdList", "1,2,3,4,1");
    const ListRun runs[] = {
        {"from the first level", 1, {1, 2, 3, 4, 1}},
        {"from past the end, to the end of the pass", 6, {4, 1}},
    };
    for (const ListRun& run : runs) {
        SCOPED_TRACE(run.what);
        const std::vector<AutoplayResult> results = Play(run.first, std::nullopt);
        ASSERT_EQ(results.size(), run.stages.size());
        for (size_t i = 0; i < results.size(); ++i) {
            SCOPED_TRACE(results[i].Line());
            EXPECT_EQ(results[i].level, run.first + static_cast<int>(i));
            EXPECT_EQ(results[i].stageId, run.stages[i]);
            EXPECT_TRUE(results[i].cleared);
        }
        EXPECT_EQ(ClearedLevel::Value(), results.back().level);
    }
}

// Turns every later write to the store file down, the way a full disk does; reads go on
// giving what is there.
void RefuseWrites(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql;
    for (const char* change : {"INSERT", "UPDATE", "DELETE"}) {
        sql += std::string("CREATE TRIGGER refuse_") + change + " BEFORE " + change +
               " ON kv BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
    }
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    EXPECT_EQ(code, SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(StagesAutoplayTest, AStoreThatLosesItsWritesCostsALinePerLevelNotAStagePerFrame) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenFile(dir.File("settings.db"));
    RefuseWrites(dir.File("settings.db"));
    SettingsStore::SetCurrent(store.get());

    constexpr int kLevels = 3;
    const std::vector<AutoplayResult> results = Play(1, kLevels);
    ASSERT_EQ(results.size(), static_cast<size_t>(kLevels));
    // A store may keep a refused write to retry later; one that does not makes the loop
    // build the same level again. Each clear it did not keep is one line.
    int lost = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(results[i].Line());
        EXPECT_TRUE(results[i].cleared);
        const int next = i + 1 < results.size() ? results[i + 1].level : ClearedLevel::Value() + 1;
        if (next != results[i].level + 1) ++lost;
    }
    int faultLines = 0;
    for (const std::string& line : log_.Texts(LogLevel::Error)) {
        if (line.find("autoplay: the settings store did not keep ClearedLevel") != std::string::npos) ++faultLines;
    }
    EXPECT_EQ(faultLines, lost);
    // The store's own lines come once per write, and the autopilot writes once a level.
    EXPECT_LT(log_.Texts(LogLevel::Error).size(), static_cast<size_t>(10 * kLevels))
        << ::testing::PrintToString(log_.Texts(LogLevel::Error));
    SettingsStore::SetCurrent(store_.get());
}

struct CarelessRoute {
    int stageId;
    const char* mistake;
    std::function<AutoplayRoute(AutoplayRoute)> change;
    std::optional<bool> clears = std::nullopt;  // whether the stage is still cleared, if that is sure
};

AutoplayRoute WithoutWaypoints(AutoplayRoute route, std::vector<size_t> skipped) {
    std::sort(skipped.rbegin(), skipped.rend());
    for (size_t i : skipped) route.points.erase(route.points.begin() + static_cast<std::ptrdiff_t>(i));
    return route;
}

AutoplayRoute LeavingAtOnce(AutoplayRoute route) {
    route.points.at(0).wait = 0.0f;
    return route;
}

// The stages' own routes, spoiled the way a careless player would: each loses animals to
// a hunter or a live field and falls short of the promise.
const CarelessRoute kCarelessRoutes[] = {
    {4, "keeps to the watcher's side of the corridor",
     [](AutoplayRoute route) {
         for (AutoplayWaypoint& w : route.points) w.position.x = std::abs(w.position.x);
         return route;
     }},
    {5, "crosses without waiting for the hunter to turn away",
     [](AutoplayRoute route) {
         for (AutoplayWaypoint& w : route.points) w.wait = 0.0f;
         return route;
     }},
    {7, "reaches for the cage in front of a watcher",
     [](AutoplayRoute route) {
         // After the first cage, across to the one the hedge does not hide.
         route.points.insert(route.points.begin() + 1, AutoplayWaypoint{{1.36f, 8.0f}, 0.0f});
         return route;
     }},
    {12, "walks out under the watchman's look", LeavingAtOnce},
    {19, "walks past the button into the live field",
     [](AutoplayRoute route) {
         route.points.erase(route.points.begin() + 1);
         return route;
     }},
    {20, "cuts the corner across the field that never goes out",
     [](AutoplayRoute route) {
         route.points.insert(route.points.begin() + 1, AutoplayWaypoint{{-0.6f, 8.0f}, 0.0f});
         return route;
     }},
    {25, "walks out under the watchman's look", LeavingAtOnce},
    {41, "heads for the second key straight over the live field",
     [](AutoplayRoute route) {
         route.points.at(6).position = {0.0f, 11.0f};
         return route;
     }},
};

TEST_F(StagesAutoplayTest, ARouteThatIgnoresAHunterOrAFieldLosesAnimals) {
    for (const CarelessRoute& careless : kCarelessRoutes) {
        SCOPED_TRACE(std::string("stage ") + std::to_string(careless.stageId) + ": " + careless.mistake);
        AutopilotSettings settings;
        settings.routeOverrides[careless.stageId] = careless.change(StageRoute(careless.stageId));
        const std::vector<AutoplayResult> results = Play(careless.stageId, careless.stageId, settings);
        // A herd lost on the way is retried from the failure panel, at most kMaxTries times.
        ASSERT_FALSE(results.empty());
        ASSERT_LE(results.size(), static_cast<size_t>(Autopilot::kMaxTries));
        for (const AutoplayResult& r : results) EXPECT_EQ(r.level, careless.stageId) << r.Line();
        EXPECT_GT(results[0].lost, 0) << results[0].Line();
        EXPECT_FALSE(results[0].KeptPromise()) << results[0].Line();
    }
}

// Moves the waypoint that waits for the bar to rest into the bar's lane, at `laneZ`, and
// waits there a while instead.
std::function<AutoplayRoute(AutoplayRoute)> WaitInTheBarsLane(size_t waypoint, float laneZ) {
    return [waypoint, laneZ](AutoplayRoute route) {
        AutoplayWaypoint& lane = route.points.at(waypoint);
        lane.position.y = laneZ;
        lane.untilPushersRest = false;
        lane.wait = 8.0f;
        return route;
    };
}

// The trap and shrink stages' own routes without what they do about a device: each falls
// short.
const CarelessRoute kCarelessDeviceRoutes[] = {
    {26, "waits in the bar's lane instead of short of it", WaitInTheBarsLane(3, 10.5f)},
    {28, "never taps the crate out of the way",
     [](AutoplayRoute route) {
         for (AutoplayWaypoint& w : route.points) w.tap.reset();
         return route;
     }},
    {29, "walks on while the trapdoors stand open",
     [](AutoplayRoute route) {
         route.points.at(4).wait = 0.0f;
         return route;
     }},
    // A full-size leader does not fit a slot: without the potion the herd is held at one,
    // or meets the hunter the slot avoids; shrunk late, it clears the stage without the
    // cages only a small herd reaches early.
    {31, "walks past the potion", [](AutoplayRoute route) { return WithoutWaypoints(route, {3}); }, false},
    {32, "walks by the potion",
     [](AutoplayRoute route) {
         route.points.at(2).position = {0.0f, 6.5f};
         return route;
     },
     false},
    {33, "leaves the pen and drinks the second potion",
     [](AutoplayRoute route) {
         route.points.insert(route.points.begin() + 12, AutoplayWaypoint{{1.6f, 12.0f}, 0.0f});
         return WithoutWaypoints(route, {1, 4, 5, 6, 7, 8, 9});
     },
     true},
    {34, "walks past the potion to the key room", [](AutoplayRoute route) { return WithoutWaypoints(route, {1}); },
     false},
    {35, "walks past the potion", [](AutoplayRoute route) { return WithoutWaypoints(route, {2}); }, false},
    {36, "walks past the potion into the watcher's lane",
     [](AutoplayRoute route) {
         route = WithoutWaypoints(route, {5, 6, 7});
         route.points.at(4).position = {1.2f, 12.0f};
         return route;
     }},
    {38, "steps on the trapdoors' button, then across the trapdoors",
     [](AutoplayRoute route) {
         route.points.at(8).position = {1.6f, 15.3f};
         route.points.at(9).position = {1.1f, 17.5f};
         return route;
     }},
    {40, "waits in the bar's lane instead of short of it", WaitInTheBarsLane(6, 17.0f)},
};

TEST_F(StagesAutoplayTest, ARouteThatIgnoresADeviceFallsShortOfItsPromise) {
    for (const CarelessRoute& careless : kCarelessDeviceRoutes) {
        SCOPED_TRACE(std::string("stage ") + std::to_string(careless.stageId) + ": " + careless.mistake);
        AutopilotSettings settings;
        settings.maxStageSeconds = 70.0f;
        settings.routeOverrides[careless.stageId] = careless.change(StageRoute(careless.stageId));
        const std::vector<AutoplayResult> results = Play(careless.stageId, careless.stageId, settings);
        ASSERT_FALSE(results.empty());
        if (careless.clears) {
            EXPECT_EQ(results[0].cleared, *careless.clears) << results[0].Line();
        }
        EXPECT_FALSE(results[0].KeptPromise()) << results[0].Line();
    }
}

TEST_F(StagesAutoplayTest, AHerdWithoutTheKeyIsHeldAtTheDoor) {
    AutopilotSettings settings;
    settings.maxStageSeconds = 40.0f;
    AutoplayRoute route = StageRoute(13);
    route.points.erase(route.points.begin() + 1);  // the key beside the path
    settings.routeOverrides[13] = route;
    const std::vector<AutoplayResult> results = Play(13, 13, settings);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].cleared);
    EXPECT_EQ(results[0].reason, "timed out");
    EXPECT_EQ(results[0].lost, 0);
}

TEST_F(StagesAutoplayTest, AStuckHerdTimesOutAndTheRunGoesOnToTheNextLevel) {
    AutopilotSettings settings;
    settings.maxStageSeconds = 8.0f;
    // Into the back wall, for ever.
    settings.routeOverrides[1] = AutoplayRoute{{{{0.0f, -1.0f}, 0.0f}}, 4, "Backwards"};
    settings.routeOverrides[2] = AutoplayRoute{{{{-1.5f, 3.0f}, 0.0f}}, 2, "A few steps"};
    const std::vector<AutoplayResult> results = Play(1, 2, settings);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0].cleared);
    EXPECT_EQ(results[0].reason, "timed out");
    EXPECT_NEAR(results[0].seconds, 8.0, 0.1);
    EXPECT_EQ(results[0].Line(), "level 1 stage 1: failed after 8.0 s (timed out), passed over");
    // The failed level is passed over: level 2 is built and played.
    EXPECT_EQ(results[1].level, 2);
    EXPECT_EQ(results[1].stageId, 2);
    EXPECT_EQ(results[1].reason, "timed out");
}

TEST_F(StagesAutoplayTest, AGameSceneThatCannotBeBuiltEndsTheRunAsAFailedLevel) {
    world_.RegisterScene("Broken", [](World&) {});
    world_.LoadSceneNow("Broken");
    AutopilotSettings settings;
    settings.firstLevel = 3;
    settings.lastLevel = 5;
    std::vector<AutoplayResult> results;
    Autopilot autopilot(world_, settings);
    autopilot.onResult = [&results](const AutoplayResult& r) { results.push_back(r); };
    for (int f = 0; f < 2 * 60 * 60 && !autopilot.Done(); ++f) {
        autopilot.Tick();
        world_.Frame(kFrame);
    }
    ASSERT_TRUE(autopilot.Done()) << "waits for a stage loop that never comes";
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].level, 3);
    EXPECT_FALSE(results[0].cleared);
    EXPECT_THAT(results[0].reason, HasSubstr("no stage loop came up"));
    EXPECT_EQ(autopilot.Tally().played, 1);
    EXPECT_EQ(autopilot.Tally().keptPromise, 0);
}

TEST(AutoplayResultTest, LinesSayHowTheLevelEnded) {
    struct Case {
        AutoplayResult result;
        const char* line;
    };
    const Case cases[] = {
        {{3, 3, true, 24.46, 2, 6, 0, 6, "", false, 0, false, -1, -1, 0, "", -1, 0},
         "level 3 stage 3: cleared in 24.5 s with 6 animals"},
        {{1, 1, true, 20.0, 1, 1, 0, 1, "", false, 0, false, -1, -1, 0, "", -1, 0},
         "level 1 stage 1: cleared in 20.0 s with 1 animal"},
        {{7, 7, true, 40.0, 2, 5, 2, 7, "", false, 0, false, -1, -1, 0, "", -1, 0},
         "level 7 stage 7: cleared in 40.0 s with 5 animals (the route promises 7)"},
        {{45, 8, false, 12.04, 2, 0, 3, 7, "the herd was lost", false, 0, false, -1, -1, 0, "", -1, 0},
         "level 45 stage 8: failed after 12.0 s (the herd was lost)"},
        {{3, 3, true, 41.6, 2, 6, 0, 6, "", true, 300, true, 100, 4, 1, "", -1, 0},
         "level 3 stage 3: cleared in 41.6 s with 6 animals, +300 coins (x5), present 100%, skin 4 unlocked, "
         "interstitial"},
        {{2, 2, true, 20.0, 2, 6, 0, 6, "", true, 60, false, 66, -1, 0, "", -1, 0},
         "level 2 stage 2: cleared in 20.0 s with 6 animals, +60 coins, present 66%"},
        {{5, 5, false, 12.0, 2, 0, 2, 6, "the herd was lost", true, 0, false, -1, -1, 1, "retried", -1, 0},
         "level 5 stage 5: failed after 12.0 s (the herd was lost), retried, interstitial"},
        {{6, 6, true, 39.1, 3, 6, 0, 6, "", true, 60, false, 30, -1, 1, "", 2, 300},
         "level 6 stage 6: cleared in 39.1 s with 6 animals, +60 coins, present 30%, town +2 items for 300 coins, "
         "interstitial"},
        {{9, 9, true, 38.0, 3, 6, 0, 6, "", true, 60, false, 60, -1, 0, "", 1, 0},
         "level 9 stage 9: cleared in 38.0 s with 6 animals, +60 coins, present 60%, town +1 item for 0 coins"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result.Line(), c.line);
}

TEST(AutoplayRouteTest, ReadsWaypointsWaitsAndThePromise) {
    std::string error;
    const std::optional<AutoplayRoute> route = ParseAutoplayRoute(
        R"({"route": [{"x": 0, "z": 5}, {"x": 2, "z": 9, "wait": 1.5},
                      {"x": 2, "z": 11, "tap": {"x": 0, "y": 0.4, "z": 12}, "until": "pushers"}],
            "animals": 4, "title": "First steps"})",
        error);
    ASSERT_TRUE(route) << error;
    ASSERT_EQ(route->points.size(), 3u);
    EXPECT_EQ(route->points[1].position, glm::vec2(2.0f, 9.0f));
    EXPECT_FLOAT_EQ(route->points[0].wait, 0.0f);
    EXPECT_FLOAT_EQ(route->points[1].wait, 1.5f);
    EXPECT_FALSE(route->points[1].tap);
    EXPECT_FALSE(route->points[1].untilPushersRest);
    EXPECT_EQ(route->points[2].tap, glm::vec3(0.0f, 0.4f, 12.0f));
    EXPECT_TRUE(route->points[2].untilPushersRest);
    EXPECT_EQ(route->animals, 4);
    EXPECT_EQ(route->title, "First steps");
}

TEST(AutoplayRouteTest, NamesWhatIsWrongWithABadRoute) {
    struct Case {
        std::string meta;
        std::string error;
    };
    const Case cases[] = {
        {"", "the template has no \"meta\" with a route"},
        {R"({"route": )", "meta: malformed JSON: parse error at line 1, column 11"},
        {R"({"route": )" + std::string(3000, '[') + std::string(3000, ']') + "}",
         "meta/route/0/0/0/0/0/.../0/0/0/0/0/0: JSON nested deeper than 256 levels"},
        {"[1, 2]", "meta: expected an object"},
        {R"({"animals": 4})", "meta/route: expected a list of at least one waypoint"},
        {R"({"route": [], "animals": 4})", "meta/route: expected a list of at least one waypoint"},
        {R"({"route": [3], "animals": 4})", "meta/route/0: expected an object with x and z"},
        {R"({"route": [{"x": 1}], "animals": 4})", "meta/route/0: \"z\" is missing"},
        {R"({"route": [{"x": 1, "z": 2}, {"x": "left", "z": 2}], "animals": 4})",
         "meta/route/1/x: expected a number, got \"left\""},
        {R"({"route": [{"x": 1, "z": 2, "wait": -1}], "animals": 4})", "meta/route/0/wait: must not be negative"},
        {R"({"route": [{"x": 1, "z": 2, "tap": [0, 0, 1]}], "animals": 4})",
         "meta/route/0/tap: expected an object with x, y and z"},
        {R"({"route": [{"x": 1, "z": 2, "tap": {"x": 0, "z": 1}}], "animals": 4})",
         "meta/route/0/tap: \"y\" is missing"},
        {R"({"route": [{"x": 1, "z": 2, "until": "doors"}], "animals": 4})",
         "meta/route/0/until: expected \"pushers\", got \"doors\""},
        {R"({"route": [{"x": 1, "z": 2}]})", "meta/animals: expected the number of animals the route brings"},
        {R"({"route": [{"x": 1, "z": 2}], "animals": 0})",
         "meta/animals: expected the number of animals the route brings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::string error;
        EXPECT_FALSE(ParseAutoplayRoute(c.meta, error));
        EXPECT_THAT(error, HasSubstr(c.error));
    }
}

}  // namespace
}  // namespace herd::testing
