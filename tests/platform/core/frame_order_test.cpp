// The order in which the engine drives components, over whole frames.
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace herd {
namespace {

// One log shared by the fake physics and all recorders, so that calls from different objects can
// be compared in order.
std::vector<std::string> g_calls;

// Simulates nothing; it only marks where in the frame the step and the contact dispatch happen.
class FakePhysics : public PhysicsSystem {
public:
    void Simulate(float) override { g_calls.push_back("world step"); }
    void DispatchContacts() override { g_calls.push_back("contacts"); }
};

// Logs each engine callback as its tag, a dot and the callback's name. The tag tells several
// recorders apart in the shared log.
class Recorder : public Component {
public:
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    std::string tag;
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override {
        g_calls.push_back(tag + ".Start");
        // Started from Start, so the first wait is already pending when the first frame's physics
        // step runs.
        StartCoroutine(Waits());
    }
    void FixedUpdate() { g_calls.push_back(tag + ".FixedUpdate"); }
    void Update() { g_calls.push_back(tag + ".Update"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }

    // Logs each time it resumes, so the place of an entry in the log shows the phase in which that
    // kind of wait ends. It runs through once, which is why the second frame has none of these
    // entries.
    Routine Waits() {
        co_await NextPhysicsStep();
        g_calls.push_back(tag + ".after physics step");
        co_await NextFrame();
        g_calls.push_back(tag + ".after frame");
        co_await EndOfFrame();
        g_calls.push_back(tag + ".end of frame");
    }
};

class FrameOrderTest : public testing::WorldTest {
protected:
    // The log is global and outlives a test, so each test has to begin by emptying it.
    FrameOrderTest() { g_calls.clear(); }
    FakePhysics physics_;
};

TEST_F(FrameOrderTest, TwoFramesRunEveryPhaseInOrder) {
    world_.SetPhysics(&physics_);
    Make("a").AddComponent<Recorder>();
    // 1/50 s frames: exactly one physics step each.
    world_.Frame(0.02f);
    world_.Frame(0.02f);
    const std::vector<std::string> expected = {
        "r.Awake",
        "r.OnEnable",
        // frame 1
        "r.Start",
        "r.FixedUpdate",
        "world step",
        "contacts",
        "r.after physics step",
        "r.Update",
        // a frame wait that began in the physics phase ends after this frame's steps
        "r.after frame",
        "r.end of frame",
        // frame 2
        "r.FixedUpdate",
        "world step",
        "contacts",
        "r.Update",
    };
    // Compares the whole log, so an extra or repeated call fails as well as a misplaced one.
    EXPECT_EQ(g_calls, expected);
}

// Steps are 0.02 s long and time left over carries to the next frame. The first 0.01 s gives no
// step, the second completes one, and 0.05 s more brings the total to 0.07 s, which makes three
// steps with 0.01 s left.
TEST_F(FrameOrderTest, PhysicsStepsFollowAccumulatedGameTime) {
    world_.SetPhysics(&physics_);
    auto count = [] { return std::count(g_calls.begin(), g_calls.end(), "world step"); };
    world_.Frame(0.01f);
    EXPECT_EQ(count(), 0);
    world_.Frame(0.01f);
    EXPECT_EQ(count(), 1);
    world_.Frame(0.05f);
    EXPECT_EQ(count(), 3);
    // With a time scale of zero, the next 0.1 s adds no game time and so no step.
    world_.Time().timeScale = 0.0f;
    world_.Frame(0.1f);
    EXPECT_EQ(count(), 3);
}

TEST_F(FrameOrderTest, CreationStepRunsAtAddAndStartBeforeFirstStep) {
    GameObject& o = Make("a");
    o.AddComponent<Recorder>("first");
    // No frame has run yet, so both calls came from within AddComponent, and Start is still to
    // come.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first.Awake", "first.OnEnable"}));
    world_.Frame(1.0f / 60.0f);
    g_calls.clear();

    // Added during a frame step, after the start phase: it starts right before its first step.
    struct Adder : Component {
        GameObject* target = nullptr;
        // Update runs again in the second frame; without this flag it would add a second recorder.
        bool done = false;
        void Update() {
            if (done) return;
            done = true;
            target->AddComponent<Recorder>("late");
        }
    };
    // The target is set before any frame runs, so Update never sees it null.
    Make("b").AddComponent<Adder>().target = &Make("c");
    world_.Frame(1.0f / 60.0f);
    // The recorder is added during the previous frame's Update; this frame gives it a physics step
    // and an update to be started before.
    world_.Frame(1.0f / 60.0f);
    auto pos = [](const std::string& s) { return std::find(g_calls.begin(), g_calls.end(), s) - g_calls.begin(); };
    // A name missing from the log gives the log's size as its position, so this makes sure that
    // Start was logged before positions are compared.
    ASSERT_LT(pos("late.Start"), static_cast<long>(g_calls.size()));
    EXPECT_LT(pos("late.Awake"), pos("late.Start"));
    EXPECT_LT(pos("late.Start"), pos("late.Update"));
    EXPECT_LT(pos("late.Start"), pos("late.FixedUpdate"));
}

// The child itself stays active; its parent alone holds back Awake and OnEnable.
TEST_F(FrameOrderTest, InactiveObjectDefersCreationUntilActivated) {
    GameObject& parent = Make("parent");
    parent.SetActive(false);
    GameObject& child = Make("child", &parent);
    child.AddComponent<Recorder>();
    RunFrames(2);
    EXPECT_TRUE(g_calls.empty());
    parent.SetActive(true);
    // SetActive runs both calls at once, without a frame. Start is absent because it waits for the
    // next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    parent.SetActive(false);
    EXPECT_EQ(g_calls.back(), "r.OnDisable");
}

TEST_F(FrameOrderTest, DisabledComponentGetsNoSteps) {
    auto& r = Make("a").AddComponent<Recorder>();
    // Awake and OnEnable have already run inside AddComponent; disabling now holds back Start and
    // the frame steps.
    r.SetEnabled(false);
    RunFrames(3);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Update"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Start"), 0);
    r.SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Start"), 1);
    // Start and the first Update fall in the same frame, since starting comes before updating.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Update"), 1);
}

// No frame or physics step to start it on the way: only the start pass does, however
// many frames it waited and whichever way it became ready.
class StartOnly : public Component {
public:
    int starts = 0;
    void Start() override { ++starts; }
};

// Each row holds a component back before its first frame and then releases it in one way. The
// start must come in the first frame after the release, and only once.
TEST_F(FrameOrderTest, StartStepRunsTheFrameAComponentBecomesReady) {
    struct Case {
        const char* name;
        void (*hold)(GameObject& parent, GameObject& object, StartOnly& c);
        void (*release)(GameObject& parent, GameObject& object, StartOnly& c);
    };
    // The lambdas capture nothing, so they convert to plain function pointers; all take the same
    // three arguments and use just the one they need. The last row leaves the parent inactive and
    // moves the object out to the root instead.
    const Case cases[] = {
        {"parent activated", [](GameObject& p, GameObject&, StartOnly&) { p.SetActive(false); },
         [](GameObject& p, GameObject&, StartOnly&) { p.SetActive(true); }},
        {"object activated", [](GameObject&, GameObject& o, StartOnly&) { o.SetActive(false); },
         [](GameObject&, GameObject& o, StartOnly&) { o.SetActive(true); }},
        {"component enabled", [](GameObject&, GameObject&, StartOnly& c) { c.SetEnabled(false); },
         [](GameObject&, GameObject&, StartOnly& c) { c.SetEnabled(true); }},
        {"moved under an active parent", [](GameObject& p, GameObject&, StartOnly&) { p.SetActive(false); },
         [](GameObject&, GameObject& o, StartOnly&) { o.SetParent(nullptr); }},
    };
    for (const Case& c : cases) {
        // Objects from earlier rows stay in the world, so the counts are read from this row's own
        // components and not looked up by name.
        GameObject& parent = Make("parent");
        GameObject& object = Make("object", &parent);
        StartOnly& waiting = object.AddComponent<StartOnly>();
        c.hold(parent, object, waiting);
        RunFrames(3);
        EXPECT_EQ(waiting.starts, 0) << c.name;
        // Another component starting meanwhile does not start the waiting one.
        StartOnly& other = Make("other").AddComponent<StartOnly>();
        RunFrames(1);
        EXPECT_EQ(other.starts, 1) << c.name;
        EXPECT_EQ(waiting.starts, 0) << c.name;
        c.release(parent, object, waiting);
        RunFrames(1);
        EXPECT_EQ(waiting.starts, 1) << c.name;
        // Further frames must not start it again.
        RunFrames(2);
        EXPECT_EQ(waiting.starts, 1) << c.name;
    }
}

// Destroy takes effect in two stages: the component stops counting as active at once, while the
// object and the handles to it last until the end of the next frame run.
TEST_F(FrameOrderTest, DestroyIsDeferredToEndOfFrameAndEmptiesHandles) {
    GameObject& o = Make("a");
    auto& r = o.AddComponent<Recorder>();
    Ref<Recorder> handle(r);
    Ref<GameObject> objectHandle(o);
    RunFrames(1);
    world_.Destroy(o);
    EXPECT_TRUE(handle);  // still there until the frame ends
    EXPECT_FALSE(r.IsActiveAndEnabled());
    // Cleared after Destroy, so what follows was logged by the frame itself. The exact list also
    // shows that a destroyed object gets no Update in its last frame.
    g_calls.clear();
    RunFrames(1);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(objectHandle);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
    RunFrames(1);  // nothing dangles in the dispatch lists
    EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(FrameOrderTest, DestroyingAComponentKeepsItsObject) {
    GameObject& o = Make("a");
    auto& r = o.AddComponent<Recorder>();
    Ref<Recorder> handle(r);
    world_.Destroy(r);
    // Lookup stops finding the component right after Destroy, although it is removed only when the
    // frame ends.
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    RunFrames(1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(o.ComponentCount(), 0u);
    EXPECT_NE(world_.Find("a"), nullptr);
}

TEST_F(FrameOrderTest, ApplicationPauseAndQuitReachComponents) {
    struct Lifecycle : Component {
        std::vector<std::string> seen;
        void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    auto& l = Make("a").AddComponent<Lifecycle>();
    world_.SetApplicationPaused(true);
    world_.SetApplicationPaused(false);
    world_.Quit();
    // No frame is run here, so the callbacks must have been made directly by the calls on the
    // world.
    EXPECT_EQ(l.seen, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(world_.QuitRequested());
}

}  // namespace
}  // namespace herd
