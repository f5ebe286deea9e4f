// Sound through a whole level of the game scene, headless: the autopilot clears level 1
// and the effects it starts are counted through the recording output. With the stored
// sound switch on, the cages, the chest and the win are heard; with it off
// the game starts none at all.
#include <gmock/gmock.h>

#include <string>

#include "foundation/stored_values.h"
#include "loop/autopilot.h"
#include "platform/services/sound.h"
#include "support/game_scene.h"

namespace herd::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class GameSoundTest : public GameDataTest, public ::testing::WithParamInterface<bool> {
protected:
    GameSoundTest() {
        world_.RegisterScene("GameScene", BuildGameScene);
        SoundOutput::SetCurrent(&sounds_);
    }
    ~GameSoundTest() override { SoundOutput::SetCurrent(nullptr); }

    void PlayLevelOne() {
        AutopilotSettings settings;
        settings.firstLevel = 1;
        settings.lastLevel = 1;
        Autopilot autopilot(world_, settings);
        world_.LoadSceneNow("GameScene");
        const int frameLimit = static_cast<int>((settings.maxStageSeconds + 10.0f) / kFrame);
        for (int f = 0; f < frameLimit && !autopilot.Done(); ++f) {
            autopilot.Tick();
            world_.Frame(kFrame);
        }
        ASSERT_TRUE(autopilot.Done());
        EXPECT_EQ(autopilot.Tally().played, 1);
    }

    RecordingSoundOutput sounds_;
};

TEST_P(GameSoundTest, AClearedLevelIsHeardExactlyWhenTheSoundSwitchIsOn) {
    const bool soundOn = GetParam();
    SoundActive::SetValue(soundOn);
    PlayLevelOne();
    if (!soundOn) {
        EXPECT_EQ(sounds_.StartedInAll(), 0u);
        return;
    }
    EXPECT_GE(sounds_.Started(SoundEffect::CageOpen), 1u);
    EXPECT_GE(sounds_.Started(SoundEffect::ChestStrike), 1u);
    EXPECT_EQ(sounds_.Started(SoundEffect::Win), 1u);
    EXPECT_EQ(sounds_.Started(SoundEffect::Loss), 0u);
}

INSTANTIATE_TEST_SUITE_P(Switch, GameSoundTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
}  // namespace herd::testing
