// Haptic impacts through the one manager, recorded by the desktop implementation.
#include "foundation/haptic_active_manager.h"

#include "foundation/stored_values.h"
#include "platform/services/haptics.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

// Default() hands out one shared recorder, so its impacts would carry over from test to test.
// Clearing before and after keeps each test's count its own.
class HapticActiveManagerTest : public testing::WorldTest {
protected:
    HapticActiveManagerTest() { Desktop().ClearImpacts(); }
    ~HapticActiveManagerTest() override { Desktop().ClearImpacts(); }
    static DesktopHapticFeedback& Desktop() { return DesktopHapticFeedback::Default(); }
};

TEST_F(HapticActiveManagerTest, ActivatedManagerPlaysOneLightImpactWhateverTheStoredSwitch) {
    HapticActiveManager& manager = Make("Haptics").AddComponent<HapticActiveManager>();
    // No implementation has been installed here, so calls reach the desktop recorder.
    EXPECT_EQ(&HapticFeedback::Current(), &Desktop());
    EXPECT_TRUE(manager.IsActivated());
    // The stored vibration switch belongs to the settings panel; this manager never reads it.
    for (bool vibration : {true, false}) {
        VibrationActive::SetValue(vibration);
        // Empties the record in each round, so the comparison below sees just the impact of this
        // one.
        Desktop().ClearImpacts();
        // Goes through the singleton, as game code does, and not through the reference held above.
        HapticActiveManager::Singleton->Impact();
        EXPECT_EQ(Desktop().Impacts(), std::vector<HapticImpact>{HapticImpact::Light}) << vibration;
    }
    EXPECT_TRUE(log_.Contains("Haptic impact: light"));
}

TEST_F(HapticActiveManagerTest, DeactivatedManagerPlaysNothing) {
    HapticActiveManager& manager = Make("Haptics").AddComponent<HapticActiveManager>();
    manager.SetIsActivated(false);
    manager.Impact();
    EXPECT_TRUE(Desktop().Impacts().empty());
    // The desktop recorder logs what it plays, so an empty log is a second sign that the call
    // never got that far.
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(HapticActiveManagerTest, LaterSceneCopyRemovesItselfAndTheFirstKeepsWorking) {
    world_.RegisterScene("GameScene",
                         [](World& w) { w.CreateGameObject("Haptics").AddComponent<HapticActiveManager>(); });
    world_.LoadSceneNow("GameScene");
    RunFrames(1);
    HapticActiveManager* first = HapticActiveManager::Singleton.Get();
    ASSERT_NE(first, nullptr);
    // The first manager outlives the scene change, so the new scene's copy finds the singleton
    // taken.
    world_.LoadScene("GameScene");
    // Leaves time for the scene to load and for the copy's removal to take effect.
    RunFrames(2);
    EXPECT_EQ(HapticActiveManager::Singleton.Get(), first);
    std::vector<HapticActiveManager*> managers;
    world_.FindObjectsOfType(managers);
    // The pointer check alone would pass with an idle copy still in the world; the count would
    // not.
    EXPECT_EQ(managers.size(), 1u);
    HapticActiveManager::Singleton->Impact();
    // One call gives one impact, so the removed copy does not answer as well.
    EXPECT_EQ(Desktop().Impacts().size(), 1u);
}

TEST_F(HapticActiveManagerTest, InstalledImplementationReceivesImpacts) {
    struct Recorder final : HapticFeedback {
        std::vector<HapticImpact> got;
        void Impact(HapticImpact strength) override { got.push_back(strength); }
    } recorder;
    // The manager looks up the current implementation, so the recorder must be in place before
    // Impact is called.
    HapticFeedback::SetCurrent(&recorder);
    Make("Haptics").AddComponent<HapticActiveManager>().Impact();
    // Null brings the desktop recorder back, as the last check confirms. This has to happen before
    // the local recorder goes out of scope, or later impacts would go to a dead object.
    HapticFeedback::SetCurrent(nullptr);
    EXPECT_EQ(recorder.got, std::vector<HapticImpact>{HapticImpact::Light});
    EXPECT_TRUE(Desktop().Impacts().empty());
    EXPECT_EQ(&HapticFeedback::Current(), &Desktop());
}

TEST(DesktopHapticFeedbackTest, TheRecordKeepsTheLatestImpactsOnly) {
    // An instance of its own, so filling it leaves the shared recorder alone.
    DesktopHapticFeedback desktop;
    desktop.Impact(HapticImpact::Heavy);
    // One heavy and kKeptImpacts - 1 light impacts fill the record exactly; nothing has been
    // dropped yet, and the medium one is the first too many.
    for (size_t i = 0; i < DesktopHapticFeedback::kKeptImpacts - 1; ++i) desktop.Impact(HapticImpact::Light);
    desktop.Impact(HapticImpact::Medium);
    // The heavy one, the oldest, made room for the medium one.
    ASSERT_EQ(desktop.Impacts().size(), DesktopHapticFeedback::kKeptImpacts);
    EXPECT_EQ(desktop.Impacts().front(), HapticImpact::Light);
    EXPECT_EQ(desktop.Impacts().back(), HapticImpact::Medium);
}

}  // namespace
}  // namespace herd
