// The needle's multiple at given times of its swing, its turns at the ends, and the
// events it raises only when the multiple changes.
#include "results/roulette.h"

#include <string>
#include <vector>

#include "support/stage_fixture.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

class RouletteTest : public testing::WorldTest {
protected:
    RouletteTest() {
        GameObject& holder = Make("Roulette");
        pin_ = &Make("Needle", &holder);
        roulette_ = &holder.AddComponent<Roulette>();
        testing::SetObjectRef(*roulette_, "_pin", pin_);
        roulette_->OnRateChanged.Add([this](float rate) { changes_.push_back(rate); });
        RunFrames(1, 0.0f);  // start step: spinning from the centre
    }
    Roulette* roulette_ = nullptr;
    GameObject* pin_ = nullptr;
    std::vector<float> changes_;
};

TEST_F(RouletteTest, StartsSpinningFromTheCentreAtThreeTimes) {
    EXPECT_TRUE(roulette_->IsSpinning());
    EXPECT_EQ(roulette_->AngleX(), 0.0f);
    EXPECT_EQ(roulette_->Rate(), 3.0f);
    EXPECT_TRUE(changes_.empty());
}

struct AtTime {
    float seconds;
    float angle;  // about: the turns at the ends lose up to a frame's movement
    float rate;
};

class RouletteSwingTest : public RouletteTest, public ::testing::WithParamInterface<AtTime> {};

TEST_P(RouletteSwingTest, ShowsTheMultipleOfWhereTheNeedleStands) {
    const AtTime at = GetParam();
    RunFrames(static_cast<int>(at.seconds * 60.0f + 0.5f));
    EXPECT_NEAR(roulette_->AngleX(), at.angle, 2.6f);
    EXPECT_EQ(roulette_->Rate(), at.rate);
    EXPECT_NEAR(pin_->GetTransform().LocalEulerAngles().z, at.angle < 0 ? at.angle + 360.0f : at.angle, 2.6f);
}

// 150 degrees a second: right to 90 by 0.6 s, left to -90 by 1.8 s, right again.
INSTANTIATE_TEST_SUITE_P(Times, RouletteSwingTest,
                         ::testing::Values(AtTime{0.1f, 15, 3}, AtTime{0.2f, 30, 2}, AtTime{0.5f, 75, 2},
                                           AtTime{1.0f, 30, 2}, AtTime{1.1f, 15, 3}, AtTime{1.3f, -15, 3},
                                           AtTime{1.5f, -45, 2}, AtTime{2.0f, -60, 2}, AtTime{2.3f, -15, 3}),
                         [](const ::testing::TestParamInfo<AtTime>& info) {
                             return "At" + std::to_string(static_cast<int>(info.param.seconds * 1000.0f + 0.5f)) + "ms";
                         });

TEST(RouletteZones, BothEdgesBelongToTheThreeTimesZone) {
    Roulette roulette;
    for (float angle : {-22.0f, 0.0f, 22.0f}) EXPECT_EQ(roulette.RateAt(angle), 3.0f) << angle;
    for (float angle : {-22.01f, 22.01f, -90.0f, 90.0f}) EXPECT_EQ(roulette.RateAt(angle), 2.0f) << angle;
}

TEST_F(RouletteTest, AFramePastTheEndStopsThereAndTurnsBack) {
    RunFrames(2, 0.25f);  // 75 degrees
    RunFrames(1, 0.25f);  // on to 112.5
    EXPECT_EQ(roulette_->AngleX(), 90.0f);
    RunFrames(1, 0.1f);
    EXPECT_FLOAT_EQ(roulette_->AngleX(), 75.0f);
}

TEST_F(RouletteTest, RaisesEachChangeOfTheMultipleOnce) {
    RunFrames(90);  // 1.5 s: out of the zone, back through it, out on the left
    EXPECT_EQ(changes_, (std::vector<float>{2, 3, 2}));
}

TEST_F(RouletteTest, ResetRestartsFromTheCentreInTheLastDirectionWithoutAnEvent) {
    RunFrames(48);  // 0.8 s: turned at 90, on its way left at 60
    changes_.clear();
    roulette_->Reset();
    EXPECT_EQ(roulette_->AngleX(), 0.0f);
    EXPECT_EQ(roulette_->Rate(), 3.0f);
    EXPECT_TRUE(changes_.empty());
    RunFrames(6);
    EXPECT_LT(roulette_->AngleX(), 0.0f);
}

TEST_F(RouletteTest, StopHoldsTheNeedleAndReturnsItsMultiple) {
    RunFrames(12);  // 30 degrees
    EXPECT_EQ(roulette_->Stop(), 2.0f);
    const float angle = roulette_->AngleX();
    RunFrames(30);
    EXPECT_EQ(roulette_->AngleX(), angle);
    EXPECT_EQ(changes_, (std::vector<float>{2}));
}

}  // namespace
}  // namespace herd
