// Timed routines and delayed calls.
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace herd {
namespace {

class Timed : public Component {
public:
    std::vector<std::string> seen;
    RoutineHandle handle;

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
    EXPECT_EQ(timed_.seen, (std::vector<std::string>{"a begin"}));
}

TEST_F(RoutineTest, SecondsWaitCountsGameTime) {
    timed_.StartCoroutine(timed_.Seconds(0.4f, "a"));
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
    EXPECT_EQ(counter.updates, 60);
    EXPECT_EQ(world_.Time().deltaTime, 0.0f);
    world_.Time().timeScale = 1.0f;
    RunFrames(6);
    EXPECT_EQ(timed_.seen.back(), "a end");
}

TEST_F(RoutineTest, NextFrameWaitsOneFrameEach) {
    timed_.StartCoroutine(timed_.Frames(3));
    RunFrames(2);
    EXPECT_EQ(timed_.seen.size(), 2u);
    RunFrames(5);
    EXPECT_EQ(timed_.seen.size(), 3u);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToTheEnd) {
    timed_.StartCoroutine(timed_.Parent());
    EXPECT_EQ(timed_.seen, (std::vector<std::string>{"parent begin"}));
    RunFrames(7);
    EXPECT_EQ(timed_.seen, (std::vector<std::string>{"parent begin", "child done", "parent after child"}));
}

TEST_F(RoutineTest, StopByHandleAndRestartKeepsOneRunning) {
    timed_.handle = timed_.StartCoroutine(timed_.Seconds(0.1f, "a"));
    EXPECT_TRUE(timed_.handle.IsRunning());
    timed_.RestartCoroutine(timed_.handle, timed_.Seconds(0.2f, "b"));
    RunFrames(30);
    EXPECT_EQ(timed_.seen, (std::vector<std::string>{"a begin", "b begin", "b end"}));
    EXPECT_FALSE(timed_.handle.IsRunning());
    EXPECT_EQ(world_.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, ARoutineStoppingItselfEndsAtItsWait) {
    timed_.handle = timed_.StartCoroutine(timed_.StopsItself());
    RunFrames(3);
    EXPECT_EQ(timed_.seen, (std::vector<std::string>{"before stop"}));
    EXPECT_EQ(world_.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponentAndWithDeactivation) {
    timed_.StartCoroutine(timed_.Seconds(0.1f, "a"));
    auto& other = Make("o").AddComponent<Timed>();
    other.StartCoroutine(other.Seconds(0.1f, "b"));
    timed_.GetGameObject().SetActive(false);
    world_.Destroy(other.GetGameObject());
    RunFrames(30);
    EXPECT_EQ(timed_.seen.size(), 1u);
    EXPECT_EQ(world_.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallRunsOnceAndIsDroppedWithItsComponent) {
    timed_.Invoke(&Timed::Ping, 0.5f);
    RunFrames(29);
    EXPECT_TRUE(timed_.seen.empty());
    RunFrames(1);
    EXPECT_EQ(timed_.seen, (std::vector<std::string>{"ping"}));

    auto& doomed = Make("d").AddComponent<Timed>();
    bool pinged = false;
    struct Probe : Timed {
        bool* flag = nullptr;
        void Hit() { *flag = true; }
    };
    auto& probe = doomed.GetGameObject().AddComponent<Probe>();
    probe.flag = &pinged;
    probe.Invoke(&Probe::Hit, 0.1f);
    world_.Destroy(doomed.GetGameObject());
    RunFrames(20);
    EXPECT_FALSE(pinged);
}

TEST_F(RoutineTest, DelayedCallsRunOnInactiveObjects) {
    timed_.Invoke(&Timed::Ping, 0.1f);
    timed_.GetGameObject().SetActive(false);
    RunFrames(10);
    EXPECT_EQ(timed_.seen, (std::vector<std::string>{"ping"}));
}

}  // namespace
}  // namespace herd
