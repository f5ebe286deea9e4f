// The loading bar's fill and drift, and the loading screen's fixed curve into the game scene.
#include <gmock/gmock.h>

#include "platform/core/resources.h"
#include "support/world_fixture.h"
#include "ui/animated_progressbar.h"
#include "ui/load_scene_script.h"

namespace herd {
namespace {

// The texture rectangle is 2 wide so that the cut width and the fill are different numbers: a fill
// of 0.5 leaves 1.0.
constexpr char kLoading[] = R"({"root": {"id": "canvas", "components": [
    {"type": "RectTransform"}, {"type": "Canvas"},
    {"type": "LoadSceneScript", "fields": {"_progressBar": {"ref": "bar"}, "_firstGameSceneName": "Next"}}],
  "children": [{"id": "bar", "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [400, 40]}},
    {"type": "RawImage", "fields": {"uvRect": {"min": [0, 0], "max": [2, 1]}}},
    {"type": "AnimatedProgressbar", "fields": {"m_barUI": {"ref": "bar"}, "m_speed": 0.25, "m_fillAmount": 0.5}}]}]}})";

class LoadingScreenTest : public testing::WorldTest {
protected:
    LoadingScreenTest() : resources_(ComponentRegistry::Global(), HERD_SOURCE_DIR "/tests/data") {
        auto loaded = resources_.LoadText(kLoading, "loading.json", "Scenes/Loading");
        EXPECT_TRUE(loaded) << loaded.ErrorText();
        tmpl_ = loaded.tmpl;
        // Reads tmpl_ when the scene is loaded, not here, so tmpl_ has to be set before
        // LoadSceneNow.
        world_.RegisterScene("Loading", [this](World& w) { tmpl_->Instantiate(w); });
        world_.RegisterScene("Next", [](World& w) { w.CreateGameObject("NextRoot"); });
        world_.LoadSceneNow("Loading");
        // Both pointers belong to objects of the loading scene; tests may read them only while
        // that scene is active.
        bar_ = world_.FindObjectOfType<AnimatedProgressbar>();
        raw_ = world_.FindObjectOfType<RawImage>();
    }

    Resources resources_;
    std::shared_ptr<const Template> tmpl_;
    AnimatedProgressbar* bar_ = nullptr;
    RawImage* raw_ = nullptr;
};

TEST_F(LoadingScreenTest, TheBarCutsItsTextureToTheClampedFill) {
    ASSERT_NE(bar_, nullptr);
    // Placed at half: the texture rectangle of width 2 was captured before it was cut.
    EXPECT_FLOAT_EQ(bar_->FillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(raw_->UvRect().Width(), 1.0f);
    struct Case {
        float set, fill;
    };
    // The order matters. Going from fill 0 back to 0.25 must give width 0.5, which works only if
    // each cut starts from the captured width 2; cutting the current width would stay at 0.
    for (const Case c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f}}) {
        SCOPED_TRACE(c.set);
        bar_->SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(bar_->FillAmount(), c.fill);
        EXPECT_FLOAT_EQ(raw_->GetTransform().LocalScale().x, c.fill);
        EXPECT_FLOAT_EQ(raw_->GetTransform().LocalScale().y, 1.0f);
        EXPECT_FLOAT_EQ(raw_->UvRect().Width(), 2.0f * c.fill);
        EXPECT_FLOAT_EQ(raw_->UvRect().Height(), 1.0f);
    }
}

TEST_F(LoadingScreenTest, TheTextureDriftsByTheSpeedEachFrame) {
    const Rect before = raw_->UvRect();
    world_.FindObjectOfType<LoadSceneScript>()->SetEnabled(false);  // it would refill the bar
    RunFrames(4, 1.0f / 30.0f);
    // The speed counts per frame, not per second: 4 frames of 0.25 make 1.0, whereas scaling by
    // the frame time would give only about 0.03.
    EXPECT_FLOAT_EQ(raw_->UvRect().min.x, before.min.x - 1.0f);
    EXPECT_FLOAT_EQ(raw_->UvRect().Width(), before.Width());
}

TEST_F(LoadingScreenTest, OpensTheGameSceneAfterAboutThreePointOneSecondsAt30Fps) {
    const float dt = 1.0f / 30.0f;
    bool sawFullAmount = false;
    int framesWithFullAmount = 0;
    // The limit of 200 frames, about 6.7 s, ends the loop if the scene never changes; about 93
    // frames are expected.
    for (int frame = 0; frame < 200 && world_.ActiveSceneName() == "Loading"; ++frame) {
        RunFrames(1, dt);
        // The frame just run may have changed the scene, and then the script and bar_ are no
        // longer there to be read.
        if (world_.ActiveSceneName() != "Loading") break;
        const LoadSceneScript* script = world_.FindObjectOfType<LoadSceneScript>();
        ASSERT_NE(script, nullptr);
        if (script->Amount() >= 1.0f) {
            sawFullAmount = true;
            ++framesWithFullAmount;
            EXPECT_LT(bar_->FillAmount(), 1.0f) << "the bar shows the amount of the frame before";
        }
    }
    EXPECT_EQ(world_.ActiveSceneName(), "Next");
    EXPECT_TRUE(sawFullAmount);
    // The frame that lifts the amount to 1 does not open the scene; the next one does.
    EXPECT_EQ(framesWithFullAmount, 1);
    // The tolerance is one and a half frames of 1/30 s.
    EXPECT_NEAR(Time::GameTime(), 3.1, 0.05);
}

// Has no set-up of its own, so the scene with a bar is never loaded here and the log holds only
// what this test causes.
class LoadingScreenWithoutABarTest : public testing::WorldTest {};

TEST_F(LoadingScreenWithoutABarTest, LogsTheMissingBarOnceAndStillOpensTheGameScene) {
    Resources resources(ComponentRegistry::Global(), HERD_SOURCE_DIR "/tests/data");
    auto loaded = resources.LoadText(R"({"root": {"id": "canvas", "name": "Canvas", "components": [
        {"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "LoadSceneScript", "fields": {"_firstGameSceneName": "Next"}}]}})",
                                     "loading.json", "Scenes/Loading");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    // Holds loaded by reference, so the scene can be loaded only while this test body runs.
    world_.RegisterScene("Loading", [&loaded](World& w) { loaded->Instantiate(w); });
    world_.RegisterScene("Next", [](World& w) { w.CreateGameObject("NextRoot"); });
    world_.LoadSceneNow("Loading");
    // 120 frames are 4 s, comfortably past the 3.1 s the curve takes.
    RunFrames(120, 1.0f / 30.0f);
    EXPECT_EQ(world_.ActiveSceneName(), "Next");
    // ElementsAre wants exactly this one entry, so a message repeated each frame or any other
    // error fails the test.
    EXPECT_THAT(log_.Texts(LogLevel::Error),
                ::testing::ElementsAre("LoadSceneScript on Canvas: _progressBar is not set; loading without a bar"));
}

}  // namespace
}  // namespace herd
