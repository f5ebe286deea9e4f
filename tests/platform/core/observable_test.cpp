// Events, observables, timers and the main-thread queue.
#include <thread>

#include "platform/core/event.h"
#include "platform/core/observable.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

class ObservableTest : public testing::WorldTest {};

TEST_F(ObservableTest, EventsAppendAndSayWhetherAnyoneListens) {
    Event<int> empty;
    EXPECT_FALSE(empty.HasHandlers());
    // Built with this tag, the event reports a handler although none was added.
    Event<int> withEmpty(kWithEmptyHandler);
    EXPECT_TRUE(withEmpty.HasHandlers());
    std::vector<int> seen;
    // Raise(1) logs 1 and adds a second handler, which stays silent. Raise(2) logs 2, then that
    // handler logs 20; the one added during this raise waits in turn.
    withEmpty.Add([&](int v) {
        seen.push_back(v);
        // A handler added while raising runs from the next raise.
        withEmpty.Add([&](int w) { seen.push_back(w * 10); });
    });
    withEmpty.Raise(1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    withEmpty.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 20}));
}

TEST_F(ObservableTest, PropertyGivesCurrentValueThenChangesOnly) {
    ReactiveProperty<int> coin(5);
    std::vector<int> seen;
    // Subscribing delivers the current 5 at once. Setting 5 again is no change, 7 is reported
    // once, and 8 comes after the subscription has ended.
    auto sub = coin.Subscribe([&](const int& v) { seen.push_back(v); });
    coin.SetValue(5);
    coin.SetValue(7);
    coin.SetValue(7);
    sub.Dispose();
    coin.SetValue(8);
    EXPECT_EQ(seen, (std::vector<int>{5, 7}));
}

TEST_F(ObservableTest, HeldPointerComparesByIdentity) {
    using Map = std::shared_ptr<const std::map<int, bool>>;
    ReactiveProperty<Map> unlocked(std::make_shared<const std::map<int, bool>>());
    int notified = 0;
    // The returned subscription is dropped, yet notifications go on: letting go of it does not
    // unsubscribe.
    unlocked.Subscribe([&](const Map&) { ++notified; });
    unlocked.SetValue(unlocked.Value());
    unlocked.SetValue(std::make_shared<const std::map<int, bool>>());  // equal content, new map
    // One call came from subscribing and one from the new map; setting the same pointer again gave
    // none.
    EXPECT_EQ(notified, 2);
}

TEST_F(ObservableTest, WhereAndSelectCompose) {
    Subject<int> touches;
    std::vector<std::string> seen;
    // Where drops 1, 3 and 5 before Select turns the rest into text.
    touches.AsObservable()
        .Where([](const int& v) { return v % 2 == 0; })
        .Select([](const int& v) { return std::to_string(v); })
        .Subscribe([&](const std::string& s) { seen.push_back(s); });
    for (int i = 1; i <= 5; ++i) touches.OnNext(i);
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "4"}));
}

TEST_F(ObservableTest, SubscriptionEndsWithItsObject) {
    Subject<int> s;
    int count = 0;
    GameObject& owner = Make("owner");
    s.Subscribe([&](const int&) { ++count; }).AddTo(owner);
    s.OnNext(1);
    world_.Destroy(owner);
    // Destruction completes at the end of a frame, so one has to run before the subscription is
    // gone.
    RunFrames(1);
    s.OnNext(2);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(s.HasObservers());
}

TEST_F(ObservableTest, TimerFiresOnGameTime) {
    std::vector<int64_t> ticks;
    Timer(0.5f).Subscribe([&](const int64_t& n) { ticks.push_back(n); });
    // The 100 added here tells the repeating timer's ticks, numbered from 0, apart from the single
    // tick of the other timer.
    auto repeating = Timer(0.1f, 0.1f).Subscribe([&](const int64_t& n) { ticks.push_back(100 + n); });
    world_.Time().timeScale = 0.0f;
    // With game time stopped, no number of frames brings either timer closer to firing.
    RunFrames(60);
    EXPECT_TRUE(ticks.empty());
    world_.Time().timeScale = 1.0f;
    RunFrames(20);
    repeating.Dispose();
    RunFrames(20);
    // The repeating timer ticks three times before it is disposed; the single one fires during the
    // last 20 frames.
    EXPECT_EQ(ticks, (std::vector<int64_t>{100, 101, 102, 0}));
}

TEST_F(ObservableTest, MainThreadQueueRunsPostedWorkAtFrameStart) {
    int ran = 0;
    std::thread worker([&] { world_.MainThread().Post([&] { ++ran; }); });
    // After the join the work has surely been posted, so the zero below shows that posting does
    // not run it.
    worker.join();
    EXPECT_EQ(ran, 0);
    RunFrames(1);
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace herd
