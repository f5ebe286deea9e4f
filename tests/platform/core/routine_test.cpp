// Timed routines and delayed calls.
#include <ostream>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace herd {
namespace {

// Timed appends an entry to `seen` at the points its routines and its delayed call reach, so a
// test can compare the whole history, in order, with an expected list. An entry before and one
// after a co_await show whether the routine was merely started, was resumed, or was dropped while
// it waited.
class Timed : public Component {
public:
    std::vector<std::string> seen;
    // StopsItself reads this after its first wait, so a test has to store the handle from
    // StartCoroutine before it runs a frame.
    RoutineHandle handle;

    // The label is taken by value because the coroutine keeps its own copy across the wait; a
    // reference to the caller's temporary string would dangle once the routine is suspended.
    Routine Seconds(float s, std::string label) {
        seen.push_back(label + " begin");
        co_await WaitForSeconds(s);
        seen.push_back(label + " end");
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            seen.push_back("frame");
        }
    }
    Routine Child() {
        co_await WaitForSeconds(0.1f);
        seen.push_back("child done");
    }
    Routine Parent() {
        seen.push_back("parent begin");
        co_await Child();
        seen.push_back("parent after child");
    }
    // The first wait lets StartCoroutine return, so that the test can store the handle which the
    // stop needs. The stop is then asked for while the body is still running, and the second
    // co_await is where it has to take hold.
    Routine StopsItself() {
        co_await NextFrame();
        seen.push_back("before stop");
        StopCoroutine(handle);
        co_await NextFrame();
        seen.push_back("after stop");
    }
    void Ping() { seen.push_back("ping"); }
};

class RoutineTest : public testing::WorldTest {
protected:
    Timed& timed_ = Make("t").AddComponent<Timed>();
};

TEST_F(RoutineTest, StartRunsSynchronouslyToFirstWait) {
    timed_.StartCoroutine(timed_.Seconds(1.0f, "a"));
    // No frame has run yet, so "a begin" can only have been added inside StartCoroutine.
    EXPECT_EQ(timed_.seen, (std::vector<std::string>{"a begin"}));
}

TEST_F(RoutineTest, SecondsWaitCountsGameTime) {
    timed_.StartCoroutine(timed_.Seconds(0.4f, "a"));
    // 23 frames of 1/60 s make about 0.383 s, just short of the 0.4 s wait.
    RunFrames(23);
    EXPECT_EQ(timed_.seen.size(), 1u);
    RunFrames(1);  // 24 frames of 1/60 s make 0.4 s
    EXPECT_EQ(timed_.seen.back(), "a end");
}

TEST_F(RoutineTest, TimeScaleZeroFreezesWaitsButNotFrameSteps) {
    struct Counter : Component {
        int updates = 0;
        void Update() { ++updates; }
    };
    auto& counter = Make("c").AddComponent<Counter>();
    timed_.StartCoroutine(timed_.Seconds(0.1f, "a"));
    world_.Time().timeScale = 0.0f;
    RunFrames(60);
    EXPECT_EQ(timed_.seen.size(), 1u);
    // Update ran in each of the 60 frames although deltaTime was 0, while the routine's wait
    // gained nothing.
    EXPECT_EQ(counter.updates, 60);
    EXPECT_EQ(world_.Time().deltaTime, 0.0f);
    world_.Time().timeScale = 1.0f;
    // Six frames of 1/60 s make up the whole 0.1 s, since the frozen frames did not count towards
    // it.
    RunFrames(6);
    EXPECT_EQ(timed_.seen.back(), "a end");
}

TEST_F(RoutineTest, NextFrameWaitsOneFrameEach) {
    timed_.StartCoroutine(timed_.Frames(3));
    RunFrames(2);
    EXPECT_EQ(timed_.seen.size(), 2u);
    // Five more frames add a single entry, because the loop of three ends with the third.
    RunFrames(5);
    EXPECT_EQ(timed_.seen.size(), 3u);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToTheEnd) {
    timed_.StartCoroutine(timed_.Parent());
    EXPECT_EQ(timed_.seen, (std::vector<std::string>{"parent begin"}));
    // The child's 0.1 s is six frames of 1/60 s; the seventh leaves room for rounding.
    RunFrames(7);
    EXPECT_EQ(timed_.seen, (std::vector<std::string>{"parent begin", "child done", "parent after child"}));
}

TEST_F(RoutineTest, StopByHandleAndRestartKeepsOneRunning) {
    timed_.handle = timed_.StartCoroutine(timed_.Seconds(0.1f, "a"));
    EXPECT_TRUE(timed_.handle.IsRunning());
    // "a" is replaced during its 0.1 s wait, so "a end" stays out of the list although 30 frames,
    // 0.5 s, go by. "b" begins at once and ends after 0.2 s.
    timed_.RestartCoroutine(timed_.handle, timed_.Seconds(0.2f, "b"));
    RunFrames(30);
    EXPECT_EQ(timed_.seen, (std::vector<std::string>{"a begin", "b begin", "b end"}));
    EXPECT_FALSE(timed_.handle.IsRunning());
    EXPECT_EQ(world_.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, ARoutineStoppingItselfEndsAtItsWait) {
    timed_.handle = timed_.StartCoroutine(timed_.StopsItself());
    // The first frame resumes the routine, which stops itself; the next two would add "after stop"
    // if it were still waiting.
    RunFrames(3);
    EXPECT_EQ(timed_.seen, (std::vector<std::string>{"before stop"}));
    EXPECT_EQ(world_.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponentAndWithDeactivation) {
    timed_.StartCoroutine(timed_.Seconds(0.1f, "a"));
    auto& other = Make("o").AddComponent<Timed>();
    other.StartCoroutine(other.Seconds(0.1f, "b"));
    // One object is switched off and the other destroyed, both before the 0.1 s waits are over.
    timed_.GetGameObject().SetActive(false);
    world_.Destroy(other.GetGameObject());
    RunFrames(30);
    // The one entry is "a begin". The other component is not read here, as its object has been
    // destroyed by now.
    EXPECT_EQ(timed_.seen.size(), 1u);
    EXPECT_EQ(world_.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallRunsOnceAndIsDroppedWithItsComponent) {
    timed_.Invoke(&Timed::Ping, 0.5f);
    // 29 frames make about 0.483 s, so the call is not due until the 30th.
    RunFrames(29);
    EXPECT_TRUE(timed_.seen.empty());
    RunFrames(1);
    EXPECT_EQ(timed_.seen, (std::vector<std::string>{"ping"}));

    auto& doomed = Make("d").AddComponent<Timed>();
    bool pinged = false;
    // Hit writes through a pointer to a local of the test, so the result can still be read after
    // the component is gone.
    struct Probe : Timed {
        bool* flag = nullptr;
        void Hit() { *flag = true; }
    };
    auto& probe = doomed.GetGameObject().AddComponent<Probe>();
    probe.flag = &pinged;
    probe.Invoke(&Probe::Hit, 0.1f);
    world_.Destroy(doomed.GetGameObject());
    // 20 frames go well past the 0.1 s at which the call would have been due.
    RunFrames(20);
    EXPECT_FALSE(pinged);
}

// ---- a delay of 0 ----

// The steps of a frame that can ask for a delay; each is reached once the probe starts.
enum class MadeIn {
    PostedWork,
    StartStep,
    PhysicsStep,
    // Reached through ContactsToProbe, which calls the probe from DispatchContacts.
    ContactCallback,
    RoutineAfterPhysicsStep,
    FrameStep,
    RoutineAfterFrame,
    RoutineAfterSeconds,
    DelayedCall,
    RoutineAtEndOfFrame,
};
// Call asks through Invoke with 0 seconds, Wait through a routine that awaits 0 seconds; both must
// give the same result.
enum class Delay { Call, Wait };

struct ZeroDelayCase {
    const char* name;
    MadeIn step;
    Delay delay;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const ZeroDelayCase& c, std::ostream* os) { *os << c.name; }

// The probe gets itself to the chosen step, through Start or one of the per-step methods, and
// calls Ask there. Ask notes the frame and requests the zero delay, and Ran notes the frame in
// which that delay ended.
class ZeroDelay : public Component {
public:
    MadeIn step = MadeIn::StartStep;
    Delay delay = Delay::Call;
    // 0 means "not asked yet": AskIn uses it to ask once, and the test uses it to notice a step
    // that was not reached.
    uint64_t madeFrame = 0;
    uint64_t ranFrame = 0;

    void Start() override {
        switch (step) {
            case MadeIn::PostedWork: GetWorld().MainThread().Post([this] { Ask(); }); break;
            case MadeIn::StartStep: Ask(); break;
            case MadeIn::RoutineAfterPhysicsStep: StartCoroutine(After(NextPhysicsStep())); break;
            case MadeIn::RoutineAfterFrame: StartCoroutine(After(NextFrame())); break;
            // 0.05 s is more than two frames of 0.02 s, and well within the ten frames the test
            // allows.
            case MadeIn::RoutineAfterSeconds: StartCoroutine(After(WaitForSeconds{0.05f})); break;
            case MadeIn::DelayedCall: Invoke(&ZeroDelay::Ask, 0.05f); break;
            case MadeIn::RoutineAtEndOfFrame: StartCoroutine(After(EndOfFrame())); break;
            // PhysicsStep, ContactCallback and FrameStep need nothing here; FixedUpdate, Contact
            // and Update ask when they are called.
            default: break;
        }
    }
    void FixedUpdate() { AskIn(MadeIn::PhysicsStep); }
    void Contact() { AskIn(MadeIn::ContactCallback); }
    void Update() { AskIn(MadeIn::FrameStep); }

private:
    template <class Wait>
    Routine After(Wait wait) {
        co_await wait;
        Ask();
    }
    // These methods can be called again in later frames. Without the madeFrame check a second
    // Update would ask again and overwrite the frame that ranFrame is compared with.
    void AskIn(MadeIn here) {
        if (here == step && madeFrame == 0) Ask();
    }
    void Ask() {
        // Noted before the request, so a call that ran at once would leave ranFrame equal to
        // madeFrame and fail the test.
        madeFrame = GetWorld().Time().frameCount;
        if (delay == Delay::Call) {
            Invoke(&ZeroDelay::Ran, 0.0f);
        } else {
            StartCoroutine(WaitsNothing());
        }
    }
    Routine WaitsNothing() {
        co_await WaitForSeconds{0.0f};
        Ran();
    }
    void Ran() { ranFrame = GetWorld().Time().frameCount; }
};

// Stands in for the physics world: its contacts go to the probe.
class ContactsToProbe : public PhysicsSystem {
public:
    // Null during the two frames the test runs before it makes the probe, hence the check in
    // DispatchContacts.
    ZeroDelay* probe = nullptr;
    void Simulate(float) override {}
    void DispatchContacts() override {
        if (probe) probe->Contact();
    }
};

class ZeroDelayTest : public testing::WorldTest, public ::testing::WithParamInterface<ZeroDelayCase> {};

TEST_P(ZeroDelayTest, RunsOnTheNextFrameWhicheverStepAskedForIt) {
    ContactsToProbe physics;
    world_.SetPhysics(&physics);
    RunFrames(2, 0.02f);
    ZeroDelay& probe = Make("probe").AddComponent<ZeroDelay>();
    // Start switches on the step, so it must be set before the frame that starts the probe.
    probe.step = GetParam().step;
    probe.delay = GetParam().delay;
    physics.probe = &probe;
    // 1/50 s frames: one physics step each.
    for (int i = 0; i < 10 && probe.ranFrame == 0; ++i) world_.Frame(0.02f);
    // The physics object is a local of this test while the world belongs to the fixture and
    // outlives it. It is detached before the ASSERT, which would leave the function early on
    // failure.
    world_.SetPhysics(nullptr);
    ASSERT_NE(probe.madeFrame, 0u) << "the step never came";
    // If the step asked in frame 5, the delay has to end in frame 6: not still in 5, and not as
    // late as 7.
    EXPECT_EQ(probe.ranFrame, probe.madeFrame + 1);
}

// The ten steps are crossed with both kinds of delay, 20 cases. GoogleTest needs the names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    FrameSteps, ZeroDelayTest,
    ::testing::Values(ZeroDelayCase{"CallFromPostedWork", MadeIn::PostedWork, Delay::Call},
                      ZeroDelayCase{"WaitFromPostedWork", MadeIn::PostedWork, Delay::Wait},
                      ZeroDelayCase{"CallFromStartStep", MadeIn::StartStep, Delay::Call},
                      ZeroDelayCase{"WaitFromStartStep", MadeIn::StartStep, Delay::Wait},
                      ZeroDelayCase{"CallFromPhysicsStep", MadeIn::PhysicsStep, Delay::Call},
                      ZeroDelayCase{"WaitFromPhysicsStep", MadeIn::PhysicsStep, Delay::Wait},
                      ZeroDelayCase{"CallFromContactCallback", MadeIn::ContactCallback, Delay::Call},
                      ZeroDelayCase{"WaitFromContactCallback", MadeIn::ContactCallback, Delay::Wait},
                      ZeroDelayCase{"CallFromRoutineAfterPhysicsStep", MadeIn::RoutineAfterPhysicsStep, Delay::Call},
                      ZeroDelayCase{"WaitFromRoutineAfterPhysicsStep", MadeIn::RoutineAfterPhysicsStep, Delay::Wait},
                      ZeroDelayCase{"CallFromFrameStep", MadeIn::FrameStep, Delay::Call},
                      ZeroDelayCase{"WaitFromFrameStep", MadeIn::FrameStep, Delay::Wait},
                      ZeroDelayCase{"CallFromRoutineAfterFrame", MadeIn::RoutineAfterFrame, Delay::Call},
                      ZeroDelayCase{"WaitFromRoutineAfterFrame", MadeIn::RoutineAfterFrame, Delay::Wait},
                      ZeroDelayCase{"CallFromRoutineAfterSeconds", MadeIn::RoutineAfterSeconds, Delay::Call},
                      ZeroDelayCase{"WaitFromRoutineAfterSeconds", MadeIn::RoutineAfterSeconds, Delay::Wait},
                      ZeroDelayCase{"CallFromDelayedCall", MadeIn::DelayedCall, Delay::Call},
                      ZeroDelayCase{"WaitFromDelayedCall", MadeIn::DelayedCall, Delay::Wait},
                      ZeroDelayCase{"CallFromEndOfFrame", MadeIn::RoutineAtEndOfFrame, Delay::Call},
                      ZeroDelayCase{"WaitFromEndOfFrame", MadeIn::RoutineAtEndOfFrame, Delay::Wait}),
    [](const ::testing::TestParamInfo<ZeroDelayCase>& info) { return std::string(info.param.name); });

// Unlike a routine, which ends when its object is deactivated, a pending delayed call survives
// that. Ten frames, about 0.167 s, cover its 0.1 s.
TEST_F(RoutineTest, DelayedCallsRunOnInactiveObjects) {
    timed_.Invoke(&Timed::Ping, 0.1f);
    timed_.GetGameObject().SetActive(false);
    RunFrames(10);
    EXPECT_EQ(timed_.seen, (std::vector<std::string>{"ping"}));
}

}  // namespace
}  // namespace herd
