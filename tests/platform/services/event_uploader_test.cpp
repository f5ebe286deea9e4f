// Delivery to a collector on the loopback: nothing leaves the queue before the collector
// acknowledged it, whatever the collector does, and a sending process killed mid-way
// loses nothing.
#include "platform/services/event_uploader.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "platform/core/log.h"
#include "platform/services/event_queue.h"
#include "platform/services/queued_analytics.h"
#include "support/analytics_collector.h"
#include "support/temp_dir.h"

// Runs the uploader against a collector in the same process on the loopback, whose answer to each
// request is chosen by the request's number. Events are put into a queue, the uploader sends them
// in batches, and a row goes only when the collector has acknowledged its id; tests wait for the
// queue to empty and then compare what arrived. The uploader works on a queue it does not own, so
// the queue is declared first and destroyed last. For the kill test this binary starts itself
// again as a separate sender that shares nothing but the database file.
extern char** environ;

namespace herd {
namespace {

using namespace std::chrono_literals;
using testing::AnalyticsCollector;
using Answer = AnalyticsCollector::Answer;
using testing::WaitUntil;

EventUploader::Options FastOptions(const std::string& url) {
    std::string why;
    EventUploader::Options options;
    // The result is used unchecked, so the address passed in has to be a valid one.
    options.address = *ParseCollectorAddress(url, why);
    options.batchSize = 10;
    options.timeout = 300ms;
    // Waits of 5, 10, 20 and then 40 ms keep a test with several failures in a row short.
    options.firstBackoff = 5ms;
    options.maxBackoff = 40ms;
    return options;
}

struct AddressCase {
    const char* address;
    const char* origin;  // nullptr: refused
    // The expected path when the address is good, otherwise the exact reason for refusing it.
    const char* pathOrWhy;
};

class CollectorAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(CollectorAddressTest, SplitsGoodAddressesAndNamesTheFaultOfBadOnes) {
    std::string why;
    const auto parsed = ParseCollectorAddress(GetParam().address, why);
    if (!GetParam().origin) {
        EXPECT_FALSE(parsed);
        EXPECT_EQ(why, GetParam().pathOrWhy);
        return;
    }
    ASSERT_TRUE(parsed) << why;
    EXPECT_EQ(parsed->origin, GetParam().origin);
    EXPECT_EQ(parsed->path, GetParam().pathOrWhy);
}

// An address without a path gets "/". Colons inside the brackets of an IPv6 host belong to the
// host, and only one after the closing bracket starts a port. Ports are tried just outside both
// ends, 0 and 65536, as well as empty and with a letter in them.
INSTANTIATE_TEST_SUITE_P(
    Addresses, CollectorAddressTest,
    ::testing::Values(AddressCase{"http://127.0.0.1:8080/events", "http://127.0.0.1:8080", "/events"},
                      AddressCase{"http://collector.local", "http://collector.local", "/"},
                      AddressCase{"http://[::1]:9000/a/b", "http://[::1]:9000", "/a/b"},
                      AddressCase{"http://[::1]/a", "http://[::1]", "/a"},
                      AddressCase{"https://x/e", nullptr, "not an http:// address"},
                      AddressCase{"127.0.0.1:80", nullptr, "not an http:// address"},
                      AddressCase{"http://", nullptr, "no host"}, AddressCase{"http://:80/e", nullptr, "no host"},
                      AddressCase{"http://a b/e", nullptr, "a host with characters a host cannot have"},
                      AddressCase{"http://h:0/e", nullptr, "port '0' is not a number from 1 to 65535"},
                      AddressCase{"http://h:65536", nullptr, "port '65536' is not a number from 1 to 65535"},
                      AddressCase{"http://h:/e", nullptr, "port '' is not a number from 1 to 65535"},
                      AddressCase{"http://h:8x/e", nullptr, "port '8x' is not a number from 1 to 65535"}));

TEST(AcknowledgedAnswerTest, OnlyAnObjectWithAnArrayOfIdsCounts) {
    EXPECT_EQ(ParseAcknowledged(R"({"acknowledged": ["a", "b"]})"), (std::vector<std::string>{"a", "b"}));
    // Entries that are not strings are skipped and the rest still counts.
    EXPECT_EQ(ParseAcknowledged(R"({"acknowledged": ["a", 3, null]})"), std::vector<std::string>{"a"});
    // An empty array is a proper answer that acknowledges nothing, which differs from the answers
    // below that have the wrong form and give no list.
    EXPECT_EQ(ParseAcknowledged(R"({"acknowledged": []})"), std::vector<std::string>{});
    for (const char* garbage :
         {"", "<html>", "[]", R"({"ok": true})", R"({"acknowledged": "a"})", R"({"acknowledged": [)"}) {
        EXPECT_FALSE(ParseAcknowledged(garbage)) << garbage;
    }
}

TEST(UploaderBackoffTest, DoublesFromTheFirstWaitUpToTheLimit) {
    EventUploader::Options options;
    options.firstBackoff = 500ms;
    options.maxBackoff = 60'000ms;
    std::vector<long> waits;
    // The wait is 500 ms doubled for each failure after the first: the 7th gives 500 x 64 = 32000,
    // and the 8th would give 64000 and is held at 60000. With 1000 failures plain doubling would
    // overflow, so the limit has to apply before that.
    for (int failures : {1, 2, 3, 7, 8, 9, 1000}) waits.push_back(EventUploader::Backoff(options, failures).count());
    EXPECT_EQ(waits, (std::vector<long>{500, 1000, 2000, 32'000, 60'000, 60'000, 60'000}));
}

class UploaderTest : public ::testing::Test {
protected:
    void Fill(EventQueue& queue, int count) {
        QueuedAnalytics writer({dir_.File("writer.db"), std::nullopt, dir_.File("writer.jsonl")});
        for (int i = 0; i < count; ++i) {
            // The same id is the key in the queue and the id inside the JSON; acknowledged ids
            // could not be matched to rows if the two differed.
            const std::string id = RandomUuid();
            queue.Append(
                {id, QueuedAnalytics::EventJson(AnalyticsEvent::WithValue("e", "index", i), id, "install", i)});
        }
    }
    // Each index from 0 to count - 1 once, and nothing else.
    static void ExpectEachOnce(const AnalyticsCollector& collector, int count) {
        // A multiset keeps repeats, so an index that arrived under two ids is counted twice and
        // fails. The size check catches anything outside the range.
        std::multiset<int> indices;
        for (const auto& [id, event] : collector.Events()) indices.insert(event["parameters"]["index"].get<int>());
        EXPECT_EQ(indices.size(), static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) EXPECT_EQ(indices.count(i), 1u) << i;
    }
    testing::TempDir dir_;
    LogCapture log_;
};

struct FaultCase {
    const char* name;
    Answer fault;
    // Null means that the case must log no warning at all.
    const char* warning;  // part of the one warning line
};

class UploaderFaultTest : public UploaderTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(UploaderFaultTest, EventsStayQueuedThroughTheFaultAndArriveOnceAfterIt) {
    // The first five requests fail, then the collector recovers.
    AnalyticsCollector collector([](int request) { return request < 5 ? GetParam().fault : Answer::Acknowledge; });
    // Twice the uploader's timeout of 300 ms, so a slow answer comes after the uploader has given
    // up on it.
    collector.slowDelay = 600ms;
    ASSERT_TRUE(collector.Start());
    EventQueue queue(dir_.File("analytics.db"));
    // In batches of 10 this makes four, the last with 5 events, so a batch that is not full is
    // sent too.
    Fill(queue, 35);
    {
        // The inner scope stops the uploader before the collector and the log are examined, so
        // neither changes during the checks.
        EventUploader uploader(queue, FastOptions(collector.Url()));
        ASSERT_TRUE(WaitUntil([&] { return queue.Count() == 0; }, 20s)) << queue.Count() << " left";
    }
    ExpectEachOnce(collector, 35);
    // The first five requests get the fault, so emptying the queue takes at least a sixth.
    EXPECT_GT(collector.Requests(), 5);
    const auto warnings = log_.Texts(LogLevel::Warning);
    if (!GetParam().warning) {
        // Half acknowledged is progress, not a fault: the rest goes again at once.
        EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
        return;
    }
    // Five failures in a row give a single warning, and the recovery then has a line of its own.
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(log_.Texts());
    EXPECT_THAT(warnings[0], ::testing::HasSubstr(GetParam().warning));
    EXPECT_TRUE(log_.Contains("analytics: the collector at http://127.0.0.1:" + std::to_string(collector.Port()) +
                              " takes events again"));
}

// The texts tell the stages of a failure apart: a timeout is named Read, because the connection
// was made and only the answer is missing, while the test with no collector at all expects
// Connection.
INSTANTIATE_TEST_SUITE_P(
    Faults, UploaderFaultTest,
    ::testing::Values(FaultCase{"Refuses", Answer::Refuse, "/events answered HTTP 503; events stay queued"},
                      FaultCase{"Garbage", Answer::Garbage, "answered something other than {\"acknowledged\": [ids]}"},
                      FaultCase{"WrongShape", Answer::WrongShape, "answered something other than"},
                      FaultCase{"TimesOut", Answer::Slow, "/events Read; events stay queued"},
                      FaultCase{"AcknowledgesNone", Answer::AcknowledgeNone, "acknowledged none of 10 events"},
                      FaultCase{"AcknowledgesHalf", Answer::AcknowledgeHalf, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UploaderTest, NothingLeavesTheQueueWhileTheCollectorIsDownAndAllArriveWhenItIsBack) {
    int port = 0;
    {
        // Started only to be given a free port. Its scope ends at once, which leaves a port where
        // nobody listens.
        AnalyticsCollector probe;
        ASSERT_TRUE(probe.Start());
        port = probe.Port();
    }
    EventQueue queue(dir_.File("analytics.db"));
    Fill(queue, 12);
    EventUploader uploader(queue, FastOptions("http://127.0.0.1:" + std::to_string(port) + "/events"));
    ASSERT_TRUE(WaitUntil([&] { return !log_.Texts(LogLevel::Warning).empty(); }, 10s));
    EXPECT_THAT(log_.Texts(LogLevel::Warning)[0], ::testing::HasSubstr("Connection; events stay queued"));
    EXPECT_EQ(queue.Count(), 12u);
    AnalyticsCollector collector;
    // Another process may have taken the port since the probe let it go; that says nothing about
    // the uploader, so the test is skipped and not failed.
    if (!collector.Start(port)) GTEST_SKIP() << "port " << port << " was taken meanwhile";
    uploader.Notify();
    ASSERT_TRUE(WaitUntil([&] { return queue.Count() == 0; }, 20s));
    ExpectEachOnce(collector, 12);
    // Every attempt made while the collector was away shares the one warning.
    EXPECT_EQ(log_.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(UploaderTest, ClosingWhileARequestHangsReturnsAndKeepsTheBatch) {
    AnalyticsCollector collector([](int) { return Answer::Slow; });
    collector.slowDelay = 1s;
    ASSERT_TRUE(collector.Start());
    EventQueue queue(dir_.File("analytics.db"));
    Fill(queue, 3);
    auto options = FastOptions(collector.Url());
    // Much longer than the collector's delay of 1 s, so the request is still open when the
    // uploader is destroyed and has not ended by a timeout.
    options.timeout = 10s;
    {
        EventUploader uploader(queue, options);
        ASSERT_TRUE(WaitUntil([&] { return collector.Requests() > 0; }, 10s));
    }
    // The collector has seen the request, but no acknowledgement was taken in, so the three events
    // must still be there for a later run.
    EXPECT_EQ(queue.Count(), 3u);
}

TEST_F(UploaderTest, TheGameKeepsEventsWhileARequestHangs) {
    // Only the first request is held; the later ones are acknowledged at once, so the queue can
    // empty after the release.
    AnalyticsCollector collector([](int request) { return request == 0 ? Answer::Hold : Answer::Acknowledge; });
    ASSERT_TRUE(collector.Start());
    QueuedAnalytics::Options options{dir_.File("analytics.db"), FastOptions(collector.Url()),
                                     dir_.File("analytics.jsonl")};
    // With the 300 ms of FastOptions the held request would time out and be sent again while the
    // test is still posting.
    options.upload->timeout = 20s;
    QueuedAnalytics analytics(std::move(options));
    analytics.LogEvent("first");
    ASSERT_TRUE(WaitUntil([&] { return collector.Requests() == 1; }, 10s));
    // The game's calls return while the collector holds the request: had one waited for the
    // network, the hold would have run out before Release.
    for (int i = 0; i < 20; ++i) analytics.LogEvent("level_end", "level", i);
    // The first event and the 20 after it. The first is in flight but not acknowledged, so it
    // still counts.
    EXPECT_EQ(analytics.Queue().Count(), 21u);
    // True only if the hold was still in force, which proves that the calls above did not wait for
    // it to run out.
    EXPECT_TRUE(collector.Release());
    ASSERT_TRUE(WaitUntil([&] { return analytics.Queue().Count() == 0; }, 20s));
    EXPECT_EQ(collector.EventCount(), 21u);
    // With a collector the events go to it, not to the file.
    EXPECT_FALSE(std::filesystem::exists(dir_.File("analytics.jsonl")));
}

// The sending process of the test below: sends the queue named by the environment until it
// is empty. Skipped in an ordinary run.
TEST(AnalyticsSenderProcess, SendsTheQueue) {
    // Both variables are set by ChildSender; an ordinary run has neither and skips the test.
    const char* path = std::getenv("HERD_TEST_SENDER_QUEUE");
    const char* url = std::getenv("HERD_TEST_SENDER_URL");
    if (!path || !url) GTEST_SKIP() << "runs as the child of KilledSenderLosesNothing";
    EventQueue queue(path);
    EventUploader uploader(queue, FastOptions(url));
    // A fatal failure here makes the process exit with a status other than 0, which is how the
    // parent learns of it.
    ASSERT_TRUE(WaitUntil([&] { return queue.Count() == 0; }, 60s));
}

// Starts this test program again as a real process, because only a process killed from outside
// stops with no destructor run and no file closed in order. Each object stands for one child and
// reaps it at the latest in its destructor.
class ChildSender {
public:
    ChildSender(const std::string& queuePath, const std::string& url) {
        // On Linux this link names the running program itself, so the child is found whatever the
        // working folder is.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::vector<std::string> env;
        // The child receives exactly the list passed to it, so the present environment is copied
        // and the two variables are added to it.
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back("HERD_TEST_SENDER_QUEUE=" + queuePath);
        env.push_back("HERD_TEST_SENDER_URL=" + url);
        std::vector<char*> envp;
        // The pointers are taken only once env is complete. A later push_back could move the
        // strings and leave the earlier pointers dangling.
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        // The filter limits the child to the sending test; without it the child would run the
        // whole suite, this test included.
        std::string filter = "--gtest_filter=AnalyticsSenderProcess.SendsTheQueue";
        std::string selfArg = self;
        char* argv[] = {selfArg.data(), filter.data(), nullptr};
        // posix_spawn returns an error number and not -1, so any value but 0 means that no child
        // was started.
        if (posix_spawn(&pid_, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
    }
    ~ChildSender() {
        // Reached with a live child when an assertion ends the test early; the child must not go
        // on sending after that.
        if (pid_ > 0) Kill();
    }
    bool Running() const { return pid_ > 0; }
    // Call it only while Running() holds: to kill, a pid of -1 means every process the caller may
    // signal. The wait afterwards reaps the child, so no zombie stays behind.
    void Kill() {
        ::kill(pid_, SIGKILL);
        Wait(10s);
    }
    // The exit status, or -1 when the child did not end in time (it is killed then).
    int Wait(std::chrono::milliseconds limit) {
        int status = 0;
        // With WNOHANG waitpid gives 0 while the child runs and its pid once it has ended. That
        // successful call also reaps it, so it must not be repeated.
        const bool ended = WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
        if (!ended) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        // A reaped pid may be given to another process, so it is forgotten at once and the
        // destructor leaves it alone.
        pid_ = -1;
        // A child ended by a signal has no exit status and gives -1 as well, so 0 can only mean
        // that it finished by itself.
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
};

TEST_F(UploaderTest, KilledSenderLosesNothingAndTheCollectorKeepsEachEventOnce) {
    constexpr int kEvents = 1000;
    // Every third request fails: refused, garbage, or kept but answered too late.
    AnalyticsCollector collector([](int request) {
        constexpr Answer kFaults[] = {Answer::Refuse, Answer::Garbage, Answer::Slow};
        // Requests 2, 5 and 8 get the three faults in turn, since 2/3, 5/3 and 8/3 are 0, 1 and 2;
        // request 11 starts over with a refusal.
        return request % 3 == 2 ? kFaults[(request / 3) % 3] : Answer::Acknowledge;
    });
    ASSERT_TRUE(collector.Start());
    const std::string path = dir_.File("analytics.db");
    {
        // Filled and closed before any child opens the same database.
        EventQueue queue(path);
        Fill(queue, kEvents);
    }
    // Each child picks up what the one before left in the file. Waiting for the collector's count,
    // and not for a time, puts both kills in the middle of the sending on a fast or a slow
    // machine.
    for (size_t killAt : {300u, 650u}) {
        ChildSender child(path, collector.Url());
        ASSERT_TRUE(child.Running());
        ASSERT_TRUE(WaitUntil([&] { return collector.EventCount() >= killAt; }, 60s)) << collector.EventCount();
        child.Kill();
    }
    // If everything had already arrived, the kills would have interrupted nothing and the last
    // sender would have nothing to prove.
    EXPECT_LT(collector.EventCount(), static_cast<size_t>(kEvents));
    ChildSender last(path, collector.Url());
    ASSERT_TRUE(last.Running());
    // The limit of 90 s is longer than the child's own 60 s, so a child that gets stuck fails by
    // itself and reports it before it is killed.
    EXPECT_EQ(last.Wait(90s), 0);
    EXPECT_EQ(EventQueue(path).Count(), 0u);
    // A batch can be stored by the collector while its sender dies before removing it, and is then
    // sent again by the next child. The collector must recognise such events by their ids and keep
    // one of each.
    ExpectEachOnce(collector, kEvents);
    // Shown for information only: how many faults and repeats occur depends on timing, so no
    // expectation is set on them.
    std::printf("collector: %d requests, %d failed, %d events received again, %zu kept\n", collector.Requests(),
                collector.FailedRequests(), collector.Duplicates(), collector.EventCount());
}

}  // namespace
}  // namespace herd
