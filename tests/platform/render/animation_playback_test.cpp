/*
 * Checks the playback clock for animation states: requests made with Play or CrossFade wait until
 * Advance, which applies them and moves the time, and Pose then reports motion, phase and blend
 * weight per layer. The tests share one small controller with two layers, whose clip lengths are
 * chosen so that the expected times are easy to work out. Advance(0) is used throughout to apply a
 * request without letting time pass.
 */
#include "platform/render/animation_playback.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace herd {
namespace {

// Layer 0 holds Idle, Run, Jump and Blink; layer 1 holds Still and Attack. The first state listed
// for a layer is the one it starts in, so the order matters. Playback takes the controller by
// pointer, and the tests declare it before the playback so that it outlives it.
AnimationControllerDef Controller() {
    AnimationControllerDef c;
    c.name = "Test";
    c.layerCount = 2;
    c.states = {
        {"Idle", 2.0f, true, Motion::Idle, 0},  {"Run", 0.5f, true, Motion::Run, 0},
        {"Jump", 1.0f, false, Motion::Jump, 0}, {"Blink", 0.0f, false, Motion::None, 0},
        {"Still", 1.0f, true, Motion::None, 1}, {"Attack", 0.25f, false, Motion::Hit, 1},
    };
    return c;
}

TEST(AnimationPlayback, StartsInEachLayersFirstState) {
    const AnimationControllerDef c = Controller();
    AnimationPlayback p(&c);
    EXPECT_EQ(p.LayerCount(), 2);
    EXPECT_EQ(p.CurrentState(0), "Idle");
    EXPECT_EQ(p.CurrentState(1), "Still");
    // A layer that does not exist gives an empty name, not a failure.
    EXPECT_EQ(p.CurrentState(5), "");
    EXPECT_FLOAT_EQ(p.CurrentClipLength(), 2.0f);
}

TEST(AnimationPlayback, PlayTakesEffectAtTheNextAdvance) {
    const AnimationControllerDef c = Controller();
    AnimationPlayback p(&c);
    p.Play("Jump");
    EXPECT_EQ(p.CurrentState(), "Idle");
    p.Advance(0.0f);
    EXPECT_EQ(p.CurrentState(), "Jump");
    EXPECT_FLOAT_EQ(p.CurrentClipLength(), 1.0f);
    EXPECT_FLOAT_EQ(p.NormalizedTime(), 0.0f);
    // Clip lengths can be asked for by name without playing the state; an unknown name gives 0.
    EXPECT_FLOAT_EQ(p.ClipLength("Run"), 0.5f);
    EXPECT_FLOAT_EQ(p.ClipLength("Nope"), 0.0f);
}

TEST(AnimationPlayback, TimeFollowsSpeedAndClipsLoopOrStop) {
    const AnimationControllerDef c = Controller();
    AnimationPlayback p(&c);
    p.Play("Run", 0, 0.0f);
    p.SetSpeed(2.0f);
    p.Advance(0.375f);  // 0.75 s of a 0.5 s clip
    // Normalized time counts whole loops: 0.375 s at speed 2 is 0.75 s, and 0.75 / 0.5 = 1.5. The
    // phase in the pose is the part within the current loop, 0.5. A looping clip is not finished
    // even beyond 1.
    EXPECT_FLOAT_EQ(p.NormalizedTime(), 1.5f);
    EXPECT_NEAR(p.Pose().layers[0].phase, 0.5f, 1e-5f);
    EXPECT_FALSE(p.IsFinished());
    p.SetSpeed(1.0f);
    p.Play("Jump");
    p.Advance(1.5f);
    EXPECT_TRUE(p.IsFinished());
    // A clip that does not loop holds its last frame: the phase stops at 1 though 1.5 s have
    // passed.
    EXPECT_FLOAT_EQ(p.Pose().layers[0].phase, 1.0f);
    // A clip of length 0 is over at once.
    p.Play("Blink");
    p.Advance(0.0f);
    // Time divided by length has no answer for length 0, so such a clip counts as fully played.
    EXPECT_FLOAT_EQ(p.NormalizedTime(), 1.0f);
    EXPECT_TRUE(p.IsFinished());
}

// Game code may call Play every frame without restarting the clip. An explicit time does restart
// it, and is given as a fraction of the clip: 0.2 of Run means 0.1 s.
TEST(AnimationPlayback, PlayingTheCurrentStateKeepsItsTimeUnlessATimeIsGiven) {
    const AnimationControllerDef c = Controller();
    AnimationPlayback p(&c);
    p.Play("Run");
    p.Advance(0.25f);
    p.Play("Run");
    p.Advance(0.0f);
    EXPECT_FLOAT_EQ(p.NormalizedTime(), 0.5f);
    p.Play("Run", 0, 0.0f);
    p.Advance(0.0f);
    EXPECT_FLOAT_EQ(p.NormalizedTime(), 0.0f);
    p.Play("Run", -1, 0.2f);
    p.Advance(0.0f);
    EXPECT_FLOAT_EQ(p.NormalizedTime(), 0.2f);
    // The last request before an advance wins.
    p.Play("Jump");
    p.Play("Idle");
    p.Advance(0.0f);
    EXPECT_EQ(p.CurrentState(), "Idle");
}

// One Advance moves both layers. After 0.1 s Attack, 0.25 s long, is at 0.4.
TEST(AnimationPlayback, LayersPlayIndependently) {
    const AnimationControllerDef c = Controller();
    AnimationPlayback p(&c);
    p.Play("Attack", 1, 0.0f);
    p.Play("Jump", 0, 0.0f);
    p.Advance(0.1f);
    EXPECT_EQ(p.CurrentState(0), "Jump");
    EXPECT_EQ(p.CurrentState(1), "Attack");
    const AnimationPose pose = p.Pose();
    EXPECT_EQ(pose.layerCount, 2);
    EXPECT_EQ(pose.layers[0].motion, Motion::Jump);
    EXPECT_EQ(pose.layers[1].motion, Motion::Hit);
    EXPECT_NEAR(pose.layers[1].phase, 0.4f, 1e-5f);
}

TEST(AnimationPlayback, BadRequestsWarnAndChangeNothing) {
    const AnimationControllerDef c = Controller();
    AnimationPlayback p(&c);
    AnimationPlayback empty;
    LogCapture capture;
    p.Play("Fly");
    p.Play("Attack", 0);
    empty.Play("Run");
    // Requests wait for an advance, so a wrongly accepted one would only show after this call.
    p.Advance(0.0f);
    empty.Advance(1.0f);
    EXPECT_EQ(p.CurrentState(), "Idle");
    EXPECT_EQ(empty.CurrentState(), "");
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              (std::vector<std::string>{"animation: controller \"Test\" has no state \"Fly\"",
                                        "animation: state \"Attack\" of controller \"Test\" is on layer 1, not 0",
                                        "animation: no controller to play \"Run\""}));
}

TEST(AnimationPlayback, DisabledPlaybackHoldsItsPose) {
    const AnimationControllerDef c = Controller();
    AnimationPlayback p(&c);
    p.Play("Run");
    p.Advance(0.1f);
    p.SetEnabled(false);
    // Ignored while disabled: Run stays at 0.1 / 0.5 = 0.2, and the next enabled 0.1 s brings it
    // to 0.4. The pose reports speed 0 meanwhile.
    p.Advance(0.2f);
    EXPECT_FLOAT_EQ(p.NormalizedTime(), 0.2f);
    EXPECT_EQ(p.Pose().layers[0].speed, 0.0f);
    p.SetEnabled(true);
    p.Advance(0.1f);
    EXPECT_FLOAT_EQ(p.NormalizedTime(), 0.4f);
}

// The weight belongs to the new state and grows over the fade time: 0.05 s of 0.2 s gives 0.25.
// After 0.25 s in total the fade is over and the old motion is dropped.
TEST(AnimationPlayback, CrossFadeBlendsFromThePreviousState) {
    const AnimationControllerDef c = Controller();
    AnimationPlayback p(&c);
    p.CrossFade("Run", 0.2f);
    p.Advance(0.05f);
    AnimationPose pose = p.Pose();
    EXPECT_EQ(pose.layers[0].motion, Motion::Run);
    EXPECT_EQ(pose.layers[0].fromMotion, Motion::Idle);
    EXPECT_NEAR(pose.layers[0].weight, 0.25f, 1e-5f);
    p.Advance(0.2f);
    pose = p.Pose();
    EXPECT_EQ(pose.layers[0].fromMotion, Motion::None);
    EXPECT_FLOAT_EQ(pose.layers[0].weight, 1.0f);
}

// Parameters work without a controller, and a bool that was never set reads as false.
TEST(AnimationPlayback, Parameters) {
    AnimationPlayback p;
    EXPECT_FALSE(p.GetBool("bounce"));
    p.SetBool("bounce", true);
    p.SetFloat("speed", 2.5f);
    EXPECT_TRUE(p.GetBool("bounce"));
    EXPECT_FLOAT_EQ(p.GetFloat("speed"), 2.5f);
    p.SetBool("bounce", false);
    EXPECT_FALSE(p.GetBool("bounce"));
}

// Motion values must run from 0 without gaps, and each needs a name of its own; two motions
// sharing a name would fail here, because parsing can return just one of them.
TEST(Motion, NamesRoundTrip) {
    for (int i = 0; i < kMotionCount; ++i) {
        const auto m = static_cast<Motion>(i);
        EXPECT_EQ(ParseMotion(MotionName(m)), m);
    }
    EXPECT_EQ(ParseMotion("fly"), std::nullopt);
}

}  // namespace
}  // namespace herd
