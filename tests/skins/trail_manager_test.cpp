// The selected skin's trail: switching skins, the short gap after a rebuild, following the leader.
#include <gmock/gmock.h>

#include "platform/core/resources.h"
#include "skins/trail_manager.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

// Runs the trail manager over four trail objects, of which only the first is active in the scene.
// The fixture creates the scene and takes the manager from its singleton, and Shown() turns the
// trails' active flags into a row in list order. The tests select a position, hide the trail for
// the gap, run frames and compare the row, which shows both the trail that should be visible and
// those that should not.
constexpr char kTrails[] = R"({"root": {"id": "manager", "components": [{"type": "TrailManager", "fields": {
  "_trailParent": {"ref": "parent"},
  "_trailPrefs": [{"Id": 0, "Trail": {"ref": "t0"}, "CollectionIcon": "Icon0"}, {"Id": 1, "Trail": {"ref": "t1"}},
                  {"Id": 2, "Trail": {"ref": "t2"}}, {"Id": 3, "Trail": {"ref": "t3"}}]}}],
  "children": [{"id": "parent", "children": [
    {"id": "t0"}, {"id": "t1", "active": false}, {"id": "t2", "active": false}, {"id": "t3", "active": false}]}]}})";

class TrailManagerTest : public testing::WorldTest {
protected:
    TrailManagerTest() : resources_(ComponentRegistry::Global()) {
        auto loaded = resources_.LoadText(kTrails, "trails.json", "Scenes/Trails");
        EXPECT_TRUE(loaded) << loaded.ErrorText();
        root_ = &loaded->Instantiate(world_);
        // Taken after the scene is created, since the manager comes into being with it.
        trails_ = TrailManager::Singleton.Get();
    }
    // Which trails are shown, by position.
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        // ActiveSelf is the trail's own flag and does not depend on its parents.
        for (const PlayerSkinSet& set : trails_->TrailSets()) shown.push_back(set.Trail->ActiveSelf());
        return shown;
    }

    Resources resources_;
    GameObject* root_ = nullptr;
    TrailManager* trails_ = nullptr;
};

TEST_F(TrailManagerTest, SelectingASkinSwapsTheShownTrail) {
    ASSERT_NE(trails_, nullptr);
    EXPECT_EQ(trails_->TrailSets().size(), 4u);
    EXPECT_EQ(trails_->TrailSets()[0].CollectionIcon, "Icon0");
    trails_->SetIndex(3);
    EXPECT_EQ(trails_->Index(), 3);
    EXPECT_THAT(Shown(), ::testing::ElementsAre(false, false, false, true));
}

TEST_F(TrailManagerTest, ClearTrailHidesTheTrailForATenthOfASecond) {
    trails_->SetIndex(3);
    trails_->ClearTrail();
    EXPECT_THAT(Shown(), ::testing::ElementsAre(false, false, false, false));
    // At 60 frames a second the gap of 0.1 s ends at about frame 6, so the checks stand one frame
    // to either side of it.
    RunFrames(5);  // 0.083 s
    EXPECT_FALSE(Shown()[3]);
    RunFrames(2);  // 0.117 s
    EXPECT_THAT(Shown(), ::testing::ElementsAre(false, false, false, true));
}

TEST_F(TrailManagerTest, ASkinChosenDuringTheGapIsTheOneThatComesBack) {
    trails_->ClearTrail();
    // Chosen while the trails are hidden. The trail shown after the gap has to be looked up when
    // the gap ends, not when it begins.
    trails_->SetIndex(2);
    RunFrames(10);
    EXPECT_THAT(Shown(), ::testing::ElementsAre(false, false, true, false));
}

TEST_F(TrailManagerTest, ThePositionOutsideTheListIsAnErrorNotACrash) {
    // The last valid position is 3.
    trails_->SetIndex(7);
    EXPECT_FALSE(log_.Texts(LogLevel::Error).empty());
    // The end of the gap must cope with the bad position too, and shows nothing.
    trails_->ClearTrail();
    RunFrames(10);
    EXPECT_THAT(Shown(), ::testing::ElementsAre(false, false, false, false));
}

TEST_F(TrailManagerTest, TheTrailParentTakesTheLeadersPlacement) {
    // The angles are in degrees. The three coordinates differ, so a mixed-up axis would be
    // noticed.
    trails_->SetTransformData({1.5f, 0.005f, 4.0f}, {0.0f, 90.0f, 0.0f});
    const Transform& parent = root_->Child(0).GetTransform();
    EXPECT_NEAR(parent.Position().x, 1.5f, 1e-5f);
    EXPECT_NEAR(parent.Position().y, 0.005f, 1e-5f);
    EXPECT_NEAR(parent.Position().z, 4.0f, 1e-5f);
    EXPECT_NEAR(parent.Forward().x, 1.0f, 1e-5f);  // yaw 90 faces +x
}

}  // namespace
}  // namespace herd
