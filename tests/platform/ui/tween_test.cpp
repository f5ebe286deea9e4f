// Tweens on game time: timing at 60 frames per second, eases, delays, sequences, and
// their ends (completion, kill, the target's destruction, a stopped clock).
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/tween.h"
#include "ui_scene.h"

namespace herd {
namespace {

using ::testing::ElementsAre;

// Steps a world frame by frame and compares what tweens drive, what their handles report and when
// their callbacks run with values worked out from a rate of 60 frames per second. Callbacks write
// to the shared log through Note, which adds the frame number, so one list shows both order and
// timing. Ends are compared exactly, points on the way mostly within a tolerance. The callbacks
// capture the fixture and locals by reference, so these must outlive the tweens that call them.
class TweenTest : public testing::UiTest {
protected:
    GameObject& Thing(const char* name = "Thing") { return Make(name); }
    std::vector<std::string> log;
    // The frame number is read when the callback runs, not when it is set up: a callback "a" run
    // in frame 24 is logged as "a@24".
    void Note(std::string what) { log.push_back(what + "@" + std::to_string(Time::FrameCount())); }
};

TEST_F(TweenTest, ReachesTheEndValueOnTimeAt60Fps) {
    Transform& t = Thing().GetTransform();
    t.SetLocalPosition({0, 1, 0});
    int completions = 0;
    Tween tween = Tweens::LocalMove(t, {10, 1, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    EXPECT_NEAR(tween.Duration(), 1.0f, 1e-6f);

    RunFrames(30);
    EXPECT_NEAR(t.LocalPosition().x, 5.0f, 1e-4f);
    // After 59 of 60 frames x is about 9.83, so the tween must still be active; the single frame
    // that follows ends it.
    RunFrames(29);
    EXPECT_LT(t.LocalPosition().x, 10.0f);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(completions, 0);
    RunFrames(1);
    // This is an exact comparison: the last step has to land on the end value itself, not on a sum
    // of rounded steps.
    EXPECT_EQ(t.LocalPosition(), glm::vec3(10, 1, 0));
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(completions, 1);
    RunFrames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, ATweenStartedInsideAFrameTakesItsFullTimeFromTheNextOne) {
    // A click arrives with the frame's input, before any frame step: the tween it starts must
    // not gain that frame's time, whichever component runs first.
    Image& image = ImageBox("Button", {0, 0}, {100, 100});
    Button& button = image.GetGameObject().AddComponent<Button>();
    uint64_t startedAt = 0;
    uint64_t endedAt = 0;
    button.OnClick.Add([&] {
        startedAt = Time::FrameCount();
        Tweens::Float(0, 1, 1.0f, [](float) {}).OnComplete([&] { endedAt = Time::FrameCount(); });
    });
    RunFrames(5);
    // Five frames have passed, so the press is handled in frame 6. A full second from the next
    // frame on ends in frame 66; had the tween gained frame 6 as well, it would end in 65.
    world_.GetInput().InjectDown({50, 50});
    world_.GetInput().InjectUp({50, 50});
    RunFrames(70);
    EXPECT_EQ(startedAt, 6u);
    EXPECT_EQ(endedAt, startedAt + 60);
}

TEST_F(TweenTest, EasesMeetBothEndsAndBendTheMiddle) {
    struct Case {
        Ease ease;
        float middle;
    };
    // Half time tells the curves apart: a power ease in gives 0.5 to that power and its ease out
    // gives one minus that, so the cubic pair is 0.125 and 0.875. Symmetric in-out eases pass
    // through 0.5.
    const Case cases[] = {
        {Ease::Linear, 0.5f},
        {Ease::InQuad, 0.25f},
        {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},
        {Ease::InCubic, 0.125f},
        {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},
        {Ease::InSine, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f},
        {Ease::OutBack, 1.0876975f},  // overshoots on the way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // An ease that missed 0 or 1 at its ends would make a tween jump at its start or stop
        // short of its target.
        EXPECT_NEAR(EaseValue(c.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.middle, 1e-5f);
        EXPECT_NEAR(EaseValue(c.ease, 1.0f), 1.0f, 1e-6f);
    }
    // The first quarter of an in-out ease moves less than a quarter of the way.
    EXPECT_LT(EaseValue(Ease::InOutSine, 0.25f), 0.25f);

    // Applied to a tween: the anchored position is halfway at half time.
    RectTransform& knob = Element("Knob");
    knob.SetAnchoredPosition({-40, 7});
    Tweens::AnchorPosX(knob, 40, 0.5f).SetEase(Ease::InOutSine);
    // Fifteen frames are half of the 0.5 seconds, and the way from -40 to 40 has its middle at 0.
    // The tween drives x alone, so y must keep its 7 exactly.
    RunFrames(15);
    EXPECT_NEAR(knob.AnchoredPosition().x, 0.0f, 1e-3f);
    EXPECT_EQ(knob.AnchoredPosition().y, 7.0f);
}

TEST_F(TweenTest, ADelayedTweenStartsFromWhereItsTargetIsWhenTheDelayEnds) {
    Transform& t = Thing().GetTransform();
    Tweens::Move(t, {0, 0, 8}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    RunFrames(20);
    EXPECT_EQ(t.Position(), glm::vec3(0));
    t.SetPosition({0, 0, 4});  // moved by something else during the delay
    // Ten frames finish the 30-frame delay and 15 are half of the move. From 4 to 8 that gives 6;
    // a start value taken when the tween was created would give 4.
    RunFrames(10 + 15);
    EXPECT_NEAR(t.Position().z, 6.0f, 1e-4f);
    RunFrames(15);
    EXPECT_EQ(t.Position(), glm::vec3(0, 0, 8));
}

TEST_F(TweenTest, ASequenceRunsItsPartsInTimelineOrderThenCompletes) {
    Transform& a = Thing("A").GetTransform();
    Transform& b = Thing("B").GetTransform();
    Image& image = ImageBox("Badge", {0, 0}, {10, 10});

    Sequence sequence = Tweens::NewSequence();
    // Append places a part at the current end and Join beside the part appended last, while Insert
    // takes an absolute time. So a runs from 0 to 0.4, b from 0.5 to 1.0, the colour from 0.5 to
    // 0.75, the callback falls at 1.0 and the float runs from 0.2 to 0.3 without lengthening the
    // whole.
    sequence.Append(Tweens::LocalMove(a, {4, 0, 0}, 0.4f).OnComplete([&] { Note("a"); }))
        .AppendInterval(0.1f)
        .Append(Tweens::LocalMove(b, {0, 3, 0}, 0.5f).OnComplete([&] { Note("b"); }))
        .Join(Tweens::Color(image, {1, 0, 0, 1}, 0.25f).OnComplete([&] { Note("colour"); }))
        .AppendCallback([&] { Note("callback"); })
        .Insert(0.2f, Tweens::Float(0, 1, 0.1f, [&](float) {}).OnComplete([&] { Note("float"); }));
    sequence.OnComplete([&] { Note("sequence"); });
    EXPECT_NEAR(sequence.Duration(), 1.0f, 1e-6f);

    // Frame 29 is at about 0.483 seconds: a has ended at 0.4 and b does not begin before 0.5.
    RunFrames(29);
    EXPECT_EQ(a.LocalPosition(), glm::vec3(4, 0, 0));
    EXPECT_EQ(b.LocalPosition(), glm::vec3(0));  // waits out the interval
    RunFrames(41);
    // ElementsAre checks order too. Three entries share frame 60: the part that ends there comes
    // first, then the callback placed at the same time, and the sequence's own completion last.
    EXPECT_THAT(log, ElementsAre("float@18", "a@24", "colour@45", "b@60", "callback@60", "sequence@60"));
    EXPECT_EQ(b.LocalPosition(), glm::vec3(0, 3, 0));
    EXPECT_EQ(image.Color(), glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenTest, CompletingJumpsToTheEndAtOnceAndKillingStopsWhereItStands) {
    Transform& a = Thing("A").GetTransform();
    Transform& b = Thing("B").GetTransform();
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(Tweens::LocalMove(a, {1, 0, 0}, 0.3f).OnComplete([&] { Note("a"); }))
        .Append(Tweens::LocalMove(b, {2, 0, 0}, 0.3f).OnComplete([&] { Note("b"); }))
        .OnComplete([&] { Note("sequence"); });
    RunFrames(3);
    // Only 0.05 seconds have passed and b has not begun. Completing must still carry every part to
    // its end and run the callbacks in timeline order, all within frame 3.
    sequence.Complete();
    EXPECT_THAT(log, ElementsAre("a@3", "b@3", "sequence@3"));
    EXPECT_EQ(b.LocalPosition(), glm::vec3(2, 0, 0));
    EXPECT_FALSE(sequence.IsActive());
    sequence.Complete();  // a finished tween ignores calls
    EXPECT_EQ(log.size(), 3u);

    log.clear();
    Tween move = Tweens::LocalMove(a, {5, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { Note("move"); });
    // The completed sequence left a at x = 1, so a quarter of the way to 5 is 2.
    RunFrames(15);
    move.Kill();
    const glm::vec3 stopped = a.LocalPosition();
    EXPECT_NEAR(stopped.x, 2.0f, 1e-4f);
    RunFrames(60);
    EXPECT_EQ(a.LocalPosition(), stopped);
    // Sixty more frames would have finished the move. The empty log shows that a kill does not
    // count as completion.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(move.IsActive());
}

TEST_F(TweenTest, ATweenEndsWithTheObjectItDrivesOrIsBoundTo) {
    GameObject& coin = Thing("Coin");
    Tweens::LocalMove(coin.GetTransform(), {0, 100, 0}, 1.0f).OnComplete([&] { Note("moved"); });

    struct Part : Component {};
    Component& ownerPart = Thing("Owner").AddComponent<Part>();
    float value = 0.0f;
    // A float tween has no target object of its own, so BindTo is what ties its life to the
    // component. Here the component alone is destroyed, not the object that carries it.
    Tweens::Float(0, 1, 1.0f, [&](float v) { value = v; }).BindTo(ownerPart).OnComplete([&] { Note("float"); });

    // A sequence ends as a whole when one of its targets goes.
    GameObject& other = Thing("Other");
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(Tweens::LocalMove(other.GetTransform(), {1, 0, 0}, 0.2f))
        .Append(Tweens::LocalMove(coin.GetTransform(), {0, 0, 1}, 0.5f))
        .AppendCallback([&] { Note("after coin"); });

    // At frame 10 the sequence is still moving the other object; its part for the coin would begin
    // at 0.2 seconds, frame 12. The loss of a target whose turn has not come must end it too. The
    // sequence counts as one active tween, whatever its parts.
    RunFrames(10);
    EXPECT_EQ(Tweens::ActiveCount(), 3u);
    world_.Destroy(coin);
    world_.Destroy(ownerPart);
    RunFrames(1);
    const float frozen = value;
    // Eighty frames outlast every duration used here, so a tween that had survived would have
    // changed the value or written to the log.
    RunFrames(80);
    EXPECT_EQ(value, frozen);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, NothingMovesWhileTheTimeScaleIsZero) {
    Transform& t = Thing().GetTransform();
    Tween tween = Tweens::LocalMove(t, {6, 0, 0}, 1.0f).SetEase(Ease::Linear);
    // Even a tween of zero length needs game time to move before it finishes, so it stays active
    // through all the stopped frames.
    Tween instant = Tweens::Float(0, 1, 0.0f, [](float) {});
    Time::SetTimeScale(0.0f);
    RunFrames(100);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0));
    EXPECT_TRUE(instant.IsActive());
    Time::SetTimeScale(1.0f);
    // Half a second of moving time gives 3; the 100 stopped frames must not be made up for
    // afterwards.
    RunFrames(30);
    EXPECT_NEAR(t.LocalPosition().x, 3.0f, 1e-4f);
    EXPECT_FALSE(instant.IsActive());
    Time::SetTimeScale(0.0f);
    RunFrames(100);
    EXPECT_NEAR(t.LocalPosition().x, 3.0f, 1e-4f);
    Time::SetTimeScale(1.0f);
    RunFrames(30);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(6, 0, 0));
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, MisuseIsRefusedWithAReason) {
    Tween bad = Tweens::Float(0, 1, -1.0f, [](float) {});
    EXPECT_EQ(bad.Duration(), 0.0f);
    Tween inner = Tweens::Float(0, 1, 1.0f, [](float) {});
    Sequence first = Tweens::NewSequence();
    first.Append(inner);
    Sequence second = Tweens::NewSequence();
    // The tween already belongs to the first sequence, so this call is refused and logs the same
    // error as appending a sequence to itself.
    second.Append(inner);  // already placed
    first.Append(first);   // itself
    inner.Kill();          // controlled by its sequence
    EXPECT_TRUE(inner.IsActive());
    // A default handle stands for no tween. Killing it does nothing and logs nothing, as the
    // complete message lists below confirm.
    Tween none;
    none.Kill();
    EXPECT_FALSE(none.IsActive());
    EXPECT_THAT(log_.Texts(LogLevel::Error),
                ElementsAre("Tween: duration must be zero or more, got -1; using 0",
                            "Tween sequence: a tween joins one sequence, before it has started",
                            "Tween sequence: a tween joins one sequence, before it has started"));
    EXPECT_THAT(log_.Texts(LogLevel::Warning),
                ElementsAre("Tween: a tween inside a sequence is killed with its sequence, not alone"));
}

}  // namespace
}  // namespace herd
