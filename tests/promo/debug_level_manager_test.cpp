// The debug panel over the game scene: its keypad, and the level and stage jumps building
// the stage the level maps to through the stage list, with what was stored before.
#include <gmock/gmock.h>

#include <string>

#include "foundation/stage_templates.h"
#include "foundation/stored_values.h"
#include "loop/stage_id_from_level.h"
#include "loop/stage_loop_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "promo/debug_level_manager.h"
#include "promo/digit_field.h"
#include "stage/stage_manager.h"
#include "support/game_scene.h"

namespace herd {
namespace {

// Works the debug panel through the named buttons of the built scenes and reads the outcome from
// the stage loop, the stored cleared level and the log. Open comes first in a test, since it
// stores the level, builds the game scene with the panel over it and clicks the panel's open
// button. StageOfLevel works out the expected stage from the list, apart from the running loop.
// Tests that open the panel more than once load the empty scene or rely on a button that leaves
// the game scene.
class DebugPanelTest : public testing::GameDataTest {
protected:
    DebugPanelTest() {
        world_.RegisterScene("Empty", [](World&) {});
    }

    void Open(int clearedLevel) {
        // Stored before the scene is built, so that the loop starts from it. The stored value is
        // the last level cleared and play goes on one above it: 4 stored means level 5 is played.
        ClearedLevel::SetValue(clearedLevel);
        testing::BuildGameScene(world_);
        testing::BuildSceneTemplate(world_, "Scenes/DebugPanel");
        RunFrames(2);
        Click("OpenDebugButton");
    }

    void Click(const std::string& name) {
        // Raising the event skips input handling, so the checks make sure that the button exists
        // and is not hidden. A failed ASSERT leaves only this helper; the calling test runs on.
        GameObject* object = Named(name);
        ASSERT_NE(object, nullptr) << name;
        ASSERT_TRUE(object->ActiveInHierarchy()) << name;
        object->GetComponent<Button>()->OnClick.Raise();
    }
    void Type(const std::string& keys) {
        // Each character names a key object, so "12" clicks Key1 and then Key2. An empty string
        // clicks nothing, as the reset case needs.
        for (char k : keys) Click(std::string("Key") + k);
    }
    DebugLevelManager& Panel() { return *world_.FindObjectOfType<DebugLevelManager>(); }
    StageLoopManager& Loop() { return *world_.FindObjectOfType<StageLoopManager>(); }
    std::string StageOnScreen() {
        const StageManager* stage = Loop().StageInstance();
        return stage ? stage->GetGameObject().Name() : "";
    }
    // The stage a level plays with the compiled-in list, as the loop chooses it: the
    // level's own stage when it ships, else the fallback level's.
    static std::string StageOfLevel(int level) {
        const auto& list = StageIdFromLevel::DefaultStageIdList();
        std::string path = StageTemplatePath(StageIdFromLevel::StageIdFor(list, level));
        if (!Resources::Load(path))
            path = StageTemplatePath(StageIdFromLevel::StageIdFor(list, StageLoopManager::kFallbackLevel));
        // Keeps what follows the last slash, which is the form of the stage object's name. Without
        // a slash, npos + 1 wraps to 0 and the whole path stays.
        return path.substr(path.rfind('/') + 1);
    }
};

TEST_F(DebugPanelTest, TheKeypadTypesAndErasesDigits) {
    Open(0);
    const DigitField& field = *world_.FindObjectOfType<DigitField>();
    Type("12");
    Click("EraseKey");
    Type("0");
    EXPECT_EQ(field.GetText(), "10");
    // The field holds "10", so seven of these ten digits fit and the last three are dropped. Nine
    // digits reach at most 999999999, below the int limit of 2147483647.
    Type("3456789012");
    EXPECT_EQ(field.GetText(), "103456789") << "no more than fits an int";
    // Twelve clicks on nine digits: the last three meet an empty field and must do no harm.
    for (int i = 0; i < 12; ++i) Click("EraseKey");
    EXPECT_EQ(field.GetText(), "");
}

TEST_F(DebugPanelTest, JumpsBuildTheStageTheLevelMapsTo) {
    struct Case {
        int storedLevel;
        const char* keys;
        const char* button;
        int level;          // played afterwards
        const char* stage;  // empty: that of the level through the list
        int storedAfter;
        bool debugIdAfter;
    };
    // A level jump stores the level before the one asked for, so 20 leaves 19. A stage jump keeps
    // the stored value and the level and sets IsDebug instead, and a reset goes back to level 1
    // with 0 stored.
    for (const Case c : {
             Case{0, "20", "LevelButton", 20, "", 19, false},
             Case{5, "43", "LevelButton", 43, "", 42, false},  // past the list: its fourth entry again
             Case{0, "1", "LevelButton", 1, "Stage_001", 0, false},
             Case{4, "7", "StageButton", 5, "Stage_007", 4, true},
             Case{9, "", "ResetButton", 1, "Stage_001", 0, false},
         }) {
        SCOPED_TRACE(std::string(c.button) + " " + c.keys);
        Open(c.storedLevel);
        Type(c.keys);
        log_.Clear();
        Click(c.button);
        const std::string stage = *c.stage ? c.stage : StageOfLevel(c.level);
        EXPECT_EQ(Loop().CurrentLevel(), c.level);
        EXPECT_EQ(StageOnScreen(), stage);
        EXPECT_EQ(ClearedLevel::Value(), c.storedAfter);
        EXPECT_EQ(StageIdFromLevel::Singleton->IsDebug, c.debugIdAfter);
        // The jump itself is complete within the click, as the checks above need no frame; the
        // status text is read after one.
        RunFrames(1);
        EXPECT_THAT(Named("DebugStatus")->GetComponent<Text>()->GetText(),
                    ::testing::StartsWith("Level " + std::to_string(c.level) + " plays " + stage));
        // The replacement message is looked for only when the value changes; going to level 1 with
        // 0 stored leaves 0.
        if (c.storedAfter != c.storedLevel) {
            EXPECT_TRUE(log_.Contains("debug panel: stored cleared level " + std::to_string(c.storedLevel) +
                                      " replaced by " + std::to_string(c.storedAfter)));
        }
        world_.LoadSceneNow("Empty");
        // The flag is still reachable after the scene has gone, so a stage jump in one case would
        // otherwise carry over into the next.
        StageIdFromLevel::Singleton->IsDebug = false;
    }
}

TEST_F(DebugPanelTest, ALevelJumpLeavesAChosenStage) {
    Open(0);
    Type("3");
    Click("StageButton");
    EXPECT_EQ(StageOnScreen(), "Stage_003");
    // The field still holds the 3 from the stage jump; without erasing it, the next key would make
    // 32.
    Click("EraseKey");
    Type("2");
    Click("LevelButton");
    // The level jump has to clear the flag, or the chosen stage would go on overriding the list.
    EXPECT_FALSE(StageIdFromLevel::Singleton->IsDebug);
    EXPECT_EQ(StageOnScreen(), StageOfLevel(2));
}

TEST_F(DebugPanelTest, TextOutOfRangeChangesNothing) {
    struct Case {
        const char* text;
        const char* button;
        const char* warning;
    };
    for (const Case c :
         {Case{"", "LevelButton", "debug panel: level '' is not a whole number in 1..100000001; nothing changes"},
          Case{"0", "StageButton", "debug panel: stage id '0' is not a whole number in 1..100000001; nothing changes"},
          Case{"200000000", "LevelButton",
               "debug panel: level '200000000' is not a whole number in 1..100000001; nothing changes"},
          Case{"4x", "StageButton",
               "debug panel: stage id '4x' is not a whole number in 1..100000001; nothing changes"}}) {
        SCOPED_TRACE(c.text);
        Open(2);
        // The reference tests false once its object is destroyed, so its still being true after
        // the click shows that the same stage stands.
        const Ref<StageManager> before(*Loop().StageInstance());
        // Sets the text directly, because the digit keys cannot produce "4x".
        world_.FindObjectOfType<DigitField>()->SetText(c.text);
        log_.Clear();
        Click(c.button);
        EXPECT_TRUE(log_.Contains(c.warning)) << ::testing::PrintToString(log_.Texts());
        EXPECT_TRUE(before) << "the stage was not rebuilt";
        EXPECT_EQ(ClearedLevel::Value(), 2);
        EXPECT_FALSE(StageIdFromLevel::Singleton->IsDebug);
        world_.LoadSceneNow("Empty");
    }
}

TEST_F(DebugPanelTest, TheSceneButtonsLeaveTheGameScene) {
    for (const char* button : {"RunnerButton", "CameraButton"}) {
        SCOPED_TRACE(button);
        std::string loaded;
        world_.RegisterScene(DebugLevelManager::kRunnerScene,
                             [&](World&) { loaded = DebugLevelManager::kRunnerScene; });
        world_.RegisterScene(DebugLevelManager::kCameraScene,
                             [&](World&) { loaded = DebugLevelManager::kCameraScene; });
        Open(0);
        Click(button);
        RunFrames(1);
        // The expected names are written out, so changing either constant in DebugLevelManager
        // fails here.
        EXPECT_EQ(loaded, std::string(button) == "RunnerButton" ? "RunnerSceneForAd" : "AnimalCameraScene");
    }
}

TEST_F(DebugPanelTest, TheCloseButtonHidesThePanel) {
    Open(0);
    // Without this check the test would also pass if the window had never opened.
    EXPECT_TRUE(Named("DebugPanelWindow")->ActiveSelf());
    Click("CloseDebugButton");
    EXPECT_FALSE(Named("DebugPanelWindow")->ActiveSelf());
}

}  // namespace
}  // namespace herd
