// Level blocks pick the sky and the floor colours; skies and colour sets cycle apart.
#include <gmock/gmock.h>

#include "platform/core/resources.h"
#include "platform/render/art.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "stage/env_manager.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

// Two skies and three colour sets; the floor is the catalogue's shared "Floor".
constexpr char kEnv[] = R"({"root": {"id": "env", "components": [{"type": "EnvManager", "fields": {
  "_floorMaterial": "Floor",
  "_skyBoxes": [{"Top": "#000010", "Bottom": "#000011"}, {"Top": "#000020", "Bottom": "#000021"}],
  "_floorColorSets": [{"Color": "#100000", "Emission": "#010000"}, {"Color": "#200000", "Emission": "#020000"},
                      {"Color": "#300000", "Emission": "#030000"}]}}]}})";

// Takes channels from 0 to 255, like the pairs of digits in the JSON above, with an alpha of 1.
// Hex(0, 0, 0x20) is "#000020", a blue of 32 / 255.
glm::vec4 Hex(int r, int g, int b) { return glm::vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// Loads the template into a world and keeps what the tests compare with. The floor material is
// shared, so changes made by one test would reach the next if the destructor did not put them
// back.
class EnvManagerTest : public testing::WorldTest {
protected:
    EnvManagerTest() : resources_(ComponentRegistry::Global()) {
        Art::SetDirectory(HERD_SOURCE_DIR "/data/art");
        floor_ = Art::Catalogue().SharedMaterial("Floor");
        // A copy by value, taken before the template is instantiated, so it holds the look from
        // before any change.
        saved_ = *floor_;
        auto loaded = resources_.LoadText(kEnv, "env.json", "Scenes/Env");
        // ASSERT macros return from the function, which a constructor does not allow, so a failed
        // load is reported with EXPECT.
        EXPECT_TRUE(loaded) << loaded.ErrorText();
        loaded->Instantiate(world_);
        env_ = world_.FindObjectOfType<EnvManager>();
        sceneSky_ = RenderSettings::GetSky();
    }
    // Assigns into the shared object and does not replace the pointer, so everyone who holds the
    // material sees the old look again.
    ~EnvManagerTest() override { *floor_ = saved_; }

    glm::vec4 SkyTop() const { return RenderSettings::GetSky().top; }

    Resources resources_;
    MaterialPtr floor_;
    Material saved_;
    EnvManager* env_ = nullptr;
    Sky sceneSky_;
};

TEST_F(EnvManagerTest, TheStartStepSwitchesTheFloorEmissionOn) {
    // Switched off first, so that finding it on afterwards proves the start step did it.
    floor_->DisableKeyword(kEmissionKeyword);
    RunFrames(1);
    EXPECT_TRUE(floor_->IsKeywordEnabled(kEmissionKeyword));
}

TEST_F(EnvManagerTest, EachBlockOfTenLevelsAppliesItsSkyAndFloor) {
    const glm::vec4 sceneFloor = floor_->Color();
    // Levels 1 to 10 are all block 0, where the manager begins, so nothing may be applied yet.
    for (int level = 1; level <= 10; ++level) env_->SetLevelEnv(level);
    EXPECT_EQ(SkyTop(), sceneSky_.top) << "block 0 keeps the scene's own sky";
    EXPECT_EQ(floor_->Color(), sceneFloor);

    struct Case {
        int level;
        glm::vec4 sky, floor, emission;
    };
    // The block is (level - 1) / 10, and it picks the sky modulo 2 and the colour set modulo 3.
    // Level 31 is block 3, giving sky 1 and set 0. The rows run on one manager in this order, so
    // level 5 comes as a return from block 3 and applies sky 0, not the scene's own.
    const Case cases[] = {
        {11, Hex(0, 0, 0x20), Hex(0x20, 0, 0), Hex(2, 0, 0)},
        {21, Hex(0, 0, 0x10), Hex(0x30, 0, 0), Hex(3, 0, 0)},  // sky 0, set 2
        {31, Hex(0, 0, 0x20), Hex(0x10, 0, 0), Hex(1, 0, 0)},  // sky 1, set 0
        {5, Hex(0, 0, 0x10), Hex(0x10, 0, 0), Hex(1, 0, 0)},   // back to block 0: sky 0, set 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        env_->SetLevelEnv(c.level);
        EXPECT_EQ(SkyTop(), c.sky);
        EXPECT_EQ(floor_->Color(), c.floor);
        EXPECT_EQ(glm::vec3(floor_->GetColor(kEmissionColorProperty)), glm::vec3(c.emission));
        EXPECT_TRUE(floor_->IsKeywordEnabled(kEmissionKeyword));
    }
}

TEST_F(EnvManagerTest, ReplayingALevelOrTheNextOfTheSameBlockChangesNothing) {
    env_->SetLevelEnv(21);
    // Marks that only a new block would overwrite.
    floor_->SetColor(Hex(1, 2, 3));
    RenderSettings::SetSky(Sky::Solid(Hex(4, 5, 6)));
    // Level 30 is the last of its block: (30 - 1) / 10 = 2, the same as for 21.
    for (int level : {21, 21, 25, 30}) env_->SetLevelEnv(level);
    EXPECT_EQ(floor_->Color(), Hex(1, 2, 3));
    EXPECT_EQ(SkyTop(), Hex(4, 5, 6));
    EXPECT_EQ(env_->CurrentIndex(), 2);
}

TEST_F(EnvManagerTest, QuittingLeavesTheSharedFloorInItsFirstLook) {
    env_->SetLevelEnv(11);
    world_.Quit();
    // Level 11 had put on set 1, so the colours of set 0 show that quitting changed them back.
    EXPECT_EQ(floor_->Color(), Hex(0x10, 0, 0));
    EXPECT_EQ(glm::vec3(floor_->GetColor(kEmissionColorProperty)), glm::vec3(Hex(1, 0, 0)));
}

}  // namespace
}  // namespace herd
