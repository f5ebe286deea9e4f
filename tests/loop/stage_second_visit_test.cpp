// Levels past the stage list replay its stages in the same world, one after another: the
// second visit of a stage must find it as the first did, with every cage full, every key
// on the ground, the hunters on their legs, the doors closed, the fields live, the
// trapdoors shut and the crates in place, whatever the herd did to them the first time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "loop/autopilot.h"
#include "platform/core/game_object.h"
#include "stage/cage.h"
#include "stage/electrical.h"
#include "stage/hunter.h"
#include "stage/locked_door_key.h"
#include "stage/stage_manager.h"
#include "support/game_scene.h"

namespace herd::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Long enough for the devices to start moving, short of the herd reaching any of them.
constexpr int kFramesIntoTheStage = 60;

std::string Rounded(const glm::vec3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f %.2f %.2f)", std::round(v.x * 100) / 100 + 0.0,
                  std::round(v.y * 100) / 100 + 0.0, std::round(v.z * 100) / 100 + 0.0);
    return text;
}

// One line per device part of the stage under `object`: where it stands and what state it
// is in. The herd's own animals are left out: they move with the autopilot's drag.
void Describe(const GameObject& object, const std::string& path, std::vector<std::string>& lines) {
    static const char* const kParts[] = {"Key",     "DoorBody", "TrapdoorLeft", "TrapdoorRight",
                                         "PushBar", "Crate",    "Hunter",       "SwingDoor"};
    const Transform& t = object.GetTransform();
    std::string line;
    for (const char* part : kParts) {
        if (object.Name() == part)
            line = Rounded(t.Position()) + " " + Rounded(t.EulerAngles()) + " " + Rounded(t.LossyScale());
    }
    if (const Cage* cage = object.GetComponent<Cage>()) line += cage->IsAlreadyOpen() ? " open" : " full";
    if (const LockedDoorKey* key = object.GetComponent<LockedDoorKey>())
        line += key->IsHeld() ? " held" : " on the ground";
    if (const Hunter* hunter = object.GetComponent<Hunter>()) {
        line += hunter->IsDead() ? " dead" : hunter->IsCatching() ? " catching" : " standing";
    }
    if (const Electrical* field = object.GetComponent<Electrical>())
        line += field->bElectOn && field->Death() ? " live" : " off";
    if (!line.empty()) lines.push_back(path + (object.ActiveInHierarchy() ? "" : " (inactive)") + ":" + line);
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        Describe(object.Child(i), path + "/" + object.Child(i).Name(), lines);
    }
}

class StageSecondVisitTest : public GameDataTest, public ::testing::WithParamInterface<int> {
protected:
    StageSecondVisitTest() { world_.RegisterScene("GameScene", BuildGameScene); }

    // Plays `levels` levels from `first` through the stage loop without leaving the scene,
    // and describes each stage it builds kFramesIntoTheStage frames after it was built.
    std::vector<std::vector<std::string>> PlayAndDescribe(int first, int levels) {
        AutopilotSettings settings;
        settings.firstLevel = first;
        settings.lastLevel = first + levels - 1;
        std::vector<AutoplayResult> results;
        Autopilot autopilot(world_, settings);
        autopilot.onResult = [&results](const AutoplayResult& r) { results.push_back(r); };
        world_.LoadSceneNow("GameScene");
        std::vector<std::vector<std::string>> stages;
        Ref<StageManager> current;
        int framesInStage = 0;
        const int frameLimit = static_cast<int>(levels * (settings.maxStageSeconds + 10.0f) / kFrame);
        for (int f = 0; f < frameLimit && !autopilot.Done(); ++f) {
            autopilot.Tick();
            world_.Frame(kFrame);
            StageManager* stage = world_.FindObjectOfType<StageManager>();
            if (!stage) continue;
            if (!current || current.Get() != stage) {
                current = Ref<StageManager>(*stage);
                framesInStage = 0;
            }
            if (++framesInStage == kFramesIntoTheStage) {
                stages.emplace_back();
                Describe(stage->GetGameObject(), stage->GetGameObject().Name(), stages.back());
            }
        }
        EXPECT_TRUE(autopilot.Done()) << "the autopilot did not finish from level " << first;
        EXPECT_EQ(results.size(), static_cast<size_t>(levels));
        for (const AutoplayResult& r : results) EXPECT_TRUE(r.KeptPromise()) << r.Line();
        return stages;
    }
};

TEST_P(StageSecondVisitTest, TheNextLevelThatReplaysTheStageFindsItWhole) {
    const int stageId = GetParam();
    // A list whose loop past the end is this stage alone: levels 4 and 5 both play it.
    Store().SetString("StageIdList", "1,2,3," + std::to_string(stageId));
    const std::vector<std::vector<std::string>> stages = PlayAndDescribe(4, 2);
    ASSERT_EQ(stages.size(), 2u);
    ASSERT_FALSE(stages[0].empty());
    EXPECT_EQ(stages[1], stages[0]);
    for (const std::string& line : stages[1]) {
        EXPECT_EQ(line.find("(inactive)"), std::string::npos) << line;
        for (const char* spent : {" open", " held", " dead", " catching", " off"}) {
            EXPECT_EQ(line.find(spent), std::string::npos) << line;
        }
    }
}

// Stages whose route opens cages, uses a key, switches a field off, holds trapdoors open,
// sends a bar across or taps a crate away on the first visit.
INSTANTIATE_TEST_SUITE_P(Stages, StageSecondVisitTest, ::testing::Values(12, 18, 23, 29, 30, 40),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "stage" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace herd::testing
