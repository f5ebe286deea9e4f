/*
 * Checks the remote config client end to end: values fetched over loopback HTTP or from a file
 * stay out of sight until activated, and failures leave the defaults in force. MainQueue plays the
 * main thread, so a continuation posted there runs when the test pumps it; ConfigServer supplies
 * good, broken, throttled and stalled replies. The fixture ties the two to a client and captures
 * the log, whose text the tests compare exactly or by prefix. The later tests need no server: they
 * cover value parsing, task continuations and the scripted fake client.
 */
#include "platform/services/remote_config_client.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/core/log.h"
#include "support/loopback_server.h"

namespace herd {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Stands in for the engine's main-thread queue: work posted from any thread runs
// only when the test pumps.
class MainQueue {
public:
    // The returned function holds a bare pointer to this queue, so the queue has to outlive
    // whatever keeps a copy of it.
    PostToMainThread Poster() {
        return [this](std::function<void()> work) {
            {
                std::lock_guard lock(mutex_);
                work_.push_back(std::move(work));
            }
            ready_.notify_all();
        };
    }

    // Runs posted work until `done` holds. The limit only keeps a broken build from hanging.
    bool PumpUntil(const std::function<bool()>& done) {
        // One deadline covers the whole call; it is not renewed for each piece of work.
        const auto limit = std::chrono::steady_clock::now() + 20s;
        // The condition is tested before any work is taken, so a call whose condition already
        // holds returns true and leaves queued work where it is.
        while (!done()) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                // False here means the queue was still empty at the deadline. Work that is already
                // waiting gets run even past the limit, since the predicate is looked at first.
                if (!ready_.wait_until(lock, limit, [&] { return !work_.empty(); })) return false;
                // The work is moved out under the lock but run after it is released, so it can
                // post more work without deadlocking on the mutex.
                work = std::move(work_.front());
                work_.pop_front();
            }
            work();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> work_;
};

// Waits for a task on the main thread, the way the game continues after a fetch.
template <typename T>
bool FinishOnMain(MainQueue& queue, const RemoteConfigTask<T>& task) {
    // The continuation fills in both flags, and the waiting code reads them after pumping.
    struct Seen {
        bool continued = false;
        bool onMainThread = false;
    };
    auto seen = std::make_shared<Seen>();  // outlives a failed wait
    // The calling thread counts as the main thread because it is the one that pumps the queue
    // below.
    const std::thread::id mainThread = std::this_thread::get_id();
    task.ContinueWithOnMainThread([seen, mainThread](const RemoteConfigTask<T>&) {
        // Written before the continued flag, so once the wait ends this answer is already in
        // place.
        seen->onMainThread = std::this_thread::get_id() == mainThread;
        seen->continued = true;
    });
    // True means the task ended and its continuation ran on this thread, not that the task
    // succeeded: a faulted fetch passes here too, so callers check the outcome themselves.
    return queue.PumpUntil([&] { return seen->continued; }) && seen->onMainThread;
}

// A loopback server with one route per way a fetch can go.
class ConfigServer {
public:
    ConfigServer() {
        httplib::Server& routes = server_.Routes();
        routes.Get("/config", [](const httplib::Request&, httplib::Response& res) {
            // The body mixes types on purpose. Big is 2^53 + 1, which a double cannot hold: a
            // parser going through double would yield 9007199254740992. Nested is an object, which
            // the client must skip without dropping its neighbours.
            res.set_content(R"({"PushIcon": "icon_l", "SensitiveType": 2, "RoomIntercept": false,
                "FlagOne": "1", "FlagTrue": "true", "Ratio": 2.75, "StageIdList": "5, 7;9",
                "Big": 9007199254740993, "Nested": {"a": 1}})",
                            "application/json");
        });
        routes.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            res.set_header("Retry-After", "120");
        });
        routes.Get("/busy-for-ever", [](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            // This is the largest signed 64-bit number; added to the current time without a cap it
            // would overflow the clock.
            res.set_header("Retry-After", "9223372036854775807");
        });
        routes.Get("/busy-no-retry", [](const httplib::Request&, httplib::Response& res) { res.status = 429; });
        routes.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        routes.Get("/malformed", [](const httplib::Request&, httplib::Response& res) {
            // The text breaks off after 13 characters, which is why the expected parse error names
            // column 14.
            res.set_content(R"({"PushIcon": )", "application/json");
        });
        routes.Get("/array", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("[1, 2]", "application/json");
        });
        routes.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // The filler alone is 1048576 bytes and the JSON around it adds 9, so the body just
            // exceeds the client's limit of 1048576.
            res.set_content("{\"a\": \"" + std::string(1 << 20, 'x') + "\"}", "application/json");
        });
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // Set before the handler parks, so a test can tell that the request has truly reached
            // the server.
            slowEntered_ = true;
            changed_.notify_all();
            // Waiting gives up the mutex, which lets the release function take it. The result is
            // ignored: after 10 s the handler answers anyway, so a forgotten release cannot hang
            // the server for good.
            changed_.wait_for(lock, 10s, [&] { return released_; });
            res.set_content("{}", "application/json");
        });
        routes.Get("/deep", [](const httplib::Request&, httplib::Response& res) {
            // The arrays nest 3000 deep, far beyond the 256 levels the client accepts, while the
            // JSON itself is well formed; the depth alone causes the failure.
            res.set_content(
                R"({"PushIcon": "icon_l", "Nested": )" + std::string(3000, '[') + std::string(3000, ']') + "}",
                "application/json");
        });
    }

    // The handlers use the members below, so the server stops before they go.
    ~ConfigServer() {
        // Release comes first, since a handler still parked in the slow route could otherwise
        // linger for up to 10 s while the server stops.
        ReleaseSlowRequests();
        server_.Stop();
    }

    bool Start() { return server_.Start(); }
    std::string Url(const std::string& path) const { return server_.Url(path); }

    // The release is permanent: slow requests arriving later find the flag set and are answered
    // without waiting.
    void ReleaseSlowRequests() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

    // Returns false if no slow request arrives within 10 s. The flag is never reset, so after the
    // first request later calls return true at once.
    bool WaitForSlowRequest() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return slowEntered_; });
    }

private:
    // Being declared first, it would be destroyed last, after the mutex and flags its handlers
    // use; hence the explicit stop in the destructor.
    testing::LoopbackServer server_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // This flag and the next are guarded by the mutex and go from false to true once.
    bool slowEntered_ = false;
    bool released_ = false;
};

class RemoteConfigClientTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs against a
    // server that is not listening.
    void SetUp() override { ASSERT_TRUE(server_.Start()) << "the loopback server did not start"; }

    // Builds a client that posts its main-thread work to the fixture's queue. Tests that park a
    // request in the slow route pass their own timeout, either far shorter or far longer than the
    // handler's 10 s.
    std::unique_ptr<HttpRemoteConfigClient> Client(std::optional<std::string> address,
                                                   std::chrono::milliseconds timeout = 5s) {
        HttpRemoteConfigClient::Options options;
        options.address = std::move(address);
        options.timeout = timeout;
        return std::make_unique<HttpRemoteConfigClient>(options, queue_.Poster());
    }

    // The queue outlives every client: a closing client may still post.
    MainQueue queue_;
    ConfigServer server_;
    LogCapture log_;
};

TEST_F(RemoteConfigClientTest, FetchedValuesReadOnlyAfterActivation) {
    auto client = Client(server_.Url("/config"));
    // The three defaults cover different cases: PushIcon and RoomIntercept are overridden by the
    // server with other values, while Missing has no server value and must survive activation.
    client->SetDefaults({{"PushIcon", "icon_s"}, {"Missing", 7}, {"RoomIntercept", true}});

    // An expiration of zero accepts no cached result, so the client has to go to the address.
    RemoteConfigTask<void> fetch = client->Fetch(0s);
    ASSERT_TRUE(FinishOnMain(queue_, fetch));
    EXPECT_TRUE(fetch.IsCompleted());
    RemoteConfigInfo info = client->Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::None);
    EXPECT_NE(info.fetchTime, std::chrono::system_clock::time_point{});

    // The fetch has succeeded, yet reads still give the default: fetched values wait apart until
    // they are activated.
    EXPECT_EQ(client->GetValue("PushIcon").AsText(), "icon_s");
    RemoteConfigTask<bool> activate = client->Activate();
    ASSERT_TRUE(FinishOnMain(queue_, activate));
    EXPECT_TRUE(activate.Result());
    // The result is read without pumping, so this relies on the activation being finished when the
    // call returns; reading an unfinished task throws.
    EXPECT_FALSE(client->Activate().Result()) << "nothing new to apply the second time";

    struct Case {
        const char* key;
        const char* text;
        int64_t int64;
        bool boolean;
        ValueSource source;
    };
    // Each row reads one key as text, integer and boolean. Ratio 2.75 truncates to 2, and true
    // reads as 0 when taken as an integer. Missing falls back to the default and Unknown to an
    // empty static value.
    const Case cases[] = {
        {"PushIcon", "icon_l", 0, false, ValueSource::Remote},
        {"SensitiveType", "2", 2, false, ValueSource::Remote},
        {"RoomIntercept", "false", 0, false, ValueSource::Remote},
        {"FlagOne", "1", 1, true, ValueSource::Remote},
        {"FlagTrue", "true", 0, true, ValueSource::Remote},
        {"Ratio", "2.75", 2, false, ValueSource::Remote},
        {"StageIdList", "5, 7;9", 0, false, ValueSource::Remote},
        {"Big", "9007199254740993", 9007199254740993, false, ValueSource::Remote},
        {"Missing", "7", 7, false, ValueSource::Default},
        {"Unknown", "", 0, false, ValueSource::Static},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        RemoteConfigValue value = client->GetValue(c.key);
        EXPECT_EQ(value.AsText(), c.text);
        EXPECT_EQ(value.AsInt64(), c.int64);
        EXPECT_EQ(value.AsBool(), c.boolean);
        EXPECT_EQ(value.Source(), c.source);
    }
    // An object value is skipped with a warning; the rest of the fetch stands.
    EXPECT_EQ(client->GetValue("Nested").Source(), ValueSource::Static);
    EXPECT_TRUE(log_.Contains("Remote config value \"Nested\" from " + server_.Url("/config") +
                              " is object, not a string, number or boolean; ignored"));
    // The keys are the sorted union of defaults and activated values: Missing comes from the
    // defaults alone, PushIcon appears once though both sides have it, and the skipped Nested is
    // absent.
    EXPECT_THAT(client->Keys(), ElementsAre("Big", "FlagOne", "FlagTrue", "Missing", "PushIcon", "Ratio",
                                            "RoomIntercept", "SensitiveType", "StageIdList"));
}

TEST_F(RemoteConfigClientTest, FailedFetchesKeepDefaultsAndNameTheFault) {
    struct Case {
        std::string address;
        FetchFailureReason reason;
        std::string logLine;  // a prefix of the line logged
    };
    const std::string local = "http://127.0.0.1:";
    // A 429 counts as throttling when it carries a usable Retry-After; without one it is an
    // ordinary error, like the other HTTP statuses here.
    const Case cases[] = {
        {server_.Url("/busy"), FetchFailureReason::Throttled,
         "Remote config fetch from " + server_.Url("/busy") + " throttled for 120 s"},
        {server_.Url("/busy-no-retry"), FetchFailureReason::Error,
         "Remote config fetch from " + server_.Url("/busy-no-retry") +
             " failed: HTTP status 429 without a usable Retry-After"},
        {server_.Url("/broken"), FetchFailureReason::Error,
         "Remote config fetch from " + server_.Url("/broken") + " failed: HTTP status 500"},
        {server_.Url("/missing"), FetchFailureReason::Error,
         "Remote config fetch from " + server_.Url("/missing") + " failed: HTTP status 404"},
        {server_.Url("/malformed"), FetchFailureReason::Error,
         "Remote config fetch from " + server_.Url("/malformed") +
             " failed: malformed JSON: parse error at line 1, column 14"},
        {server_.Url("/deep"), FetchFailureReason::Error,
         "Remote config fetch from " + server_.Url("/deep") +
             " failed: JSON nested deeper than 256 levels at /Nested/0/0/0/0/0/.../0/0/0/0/0/0"},
        {server_.Url("/array"), FetchFailureReason::Error,
         "Remote config fetch from " + server_.Url("/array") + " failed: JSON is not an object but array"},
        {server_.Url("/huge"), FetchFailureReason::Error,
         "Remote config fetch from " + server_.Url("/huge") + " failed: body larger than 1048576 bytes"},
        // Port 1 is privileged and nothing here listens on it.
        {local + "1/config", FetchFailureReason::Error,
         "Remote config fetch from " + local + "1/config failed: could not connect"},
        {"ftp://example.org/config", FetchFailureReason::Error,
         "Remote config fetch from ftp://example.org/config failed: unsupported scheme \"ftp\""},
        {"file:/nonexistent/herd/config.json", FetchFailureReason::Error,
         "Remote config fetch from file:/nonexistent/herd/config.json failed: no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The log is compared as a whole further down, so lines from the previous case must go
        // first.
        log_.Clear();
        auto client = Client(c.address);
        client->SetDefaults({{"PushIcon", "icon_s"}});
        // Taken before the fetch, so the end of throttling can be bracketed: at least this moment
        // plus 120 s, and at most the time of the check plus 120 s.
        const auto before = std::chrono::system_clock::now();

        RemoteConfigTask<void> fetch = client->Fetch(0s);
        ASSERT_TRUE(FinishOnMain(queue_, fetch));
        EXPECT_TRUE(fetch.IsFaulted());
        RemoteConfigInfo info = client->Info();
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(info.lastFetchFailureReason, c.reason);
        if (c.reason == FetchFailureReason::Throttled) {
            EXPECT_GE(info.throttledEndTime, before + 120s);
            EXPECT_LE(info.throttledEndTime, std::chrono::system_clock::now() + 120s);
        }
        // Exactly one line may be logged per failure. Matching by prefix leaves room for further
        // detail at the end of the line.
        EXPECT_THAT(log_.Texts(), ElementsAre(StartsWith(c.logLine)));

        // A failed fetch leaves nothing to apply, so activation reports false and the default
        // stays readable with its source unchanged.
        EXPECT_FALSE(client->Activate().Result());
        EXPECT_EQ(client->GetValue("PushIcon").AsText(), "icon_s");
        EXPECT_EQ(client->GetValue("PushIcon").Source(), ValueSource::Default);
    }
}

TEST_F(RemoteConfigClientTest, ARetryAfterPastADayIsCutToADay) {
    auto client = Client(server_.Url("/busy-for-ever"));
    const auto before = std::chrono::system_clock::now();
    RemoteConfigTask<void> fetch = client->Fetch(0s);
    ASSERT_TRUE(FinishOnMain(queue_, fetch));
    EXPECT_TRUE(fetch.IsFaulted());
    const RemoteConfigInfo info = client->Info();
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    // The cap of 86400 s equals 24 h. The two bounds allow for the time that passes between the
    // clock reading above and the client's own.
    EXPECT_GE(info.throttledEndTime, before + 24h);
    EXPECT_LE(info.throttledEndTime, std::chrono::system_clock::now() + 24h);
    const std::string from = "Remote config fetch from " + server_.Url("/busy-for-ever");
    // Both lines are expected in this order: first the note that the header was cut, then the
    // throttling with the value actually used.
    EXPECT_THAT(log_.Texts(),
                ElementsAre(from + ": Retry-After: value 9223372036854775807 is outside 0..86400; using 86400",
                            from + " throttled for 86400 s"));
}

TEST_F(RemoteConfigClientTest, SlowServerFailsAsTimeout) {
    // The handler holds its reply for up to 10 s, so a 200 ms limit runs out long before an answer
    // arrives.
    auto client = Client(server_.Url("/slow"), 200ms);
    RemoteConfigTask<void> fetch = client->Fetch(0s);
    ASSERT_TRUE(FinishOnMain(queue_, fetch));
    EXPECT_TRUE(fetch.IsFaulted());
    EXPECT_EQ(client->Info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_TRUE(log_.Contains("Remote config fetch from " + server_.Url("/slow") + " failed: timed out after 200 ms"));
}

TEST_F(RemoteConfigClientTest, ReadsAFileAddress) {
    const std::filesystem::path path = std::filesystem::path(HERD_BINARY_DIR) / "remote_config_client_test.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the client reads it.
    std::ofstream(path) << R"({"InterstitalSpan": 45, "PushIcon": "icon_l"})";
    for (const std::string& address : {"file:" + path.string(), "file://" + path.string()}) {
        SCOPED_TRACE(address);
        auto client = Client(address);
        // This blocks without pumping the queue, so the check must be able to finish without help
        // from the main thread.
        EXPECT_EQ(client->CheckAndFixDependencies().WaitFor(20s), true);
        RemoteConfigTask<void> fetch = client->Fetch(0s);
        ASSERT_TRUE(FinishOnMain(queue_, fetch));
        ASSERT_TRUE(fetch.IsCompleted()) << fetch.Error();
        client->Activate();
        EXPECT_EQ(client->GetValue("InterstitalSpan").AsInt64(), 45);
        EXPECT_EQ(client->GetValue("PushIcon").AsText(), "icon_l");
    }
    std::filesystem::remove(path);
}

TEST_F(RemoteConfigClientTest, NoAddressKeepsEveryDefault) {
    std::unique_ptr<RemoteConfigClient> client = CreateRemoteConfigClient(std::nullopt, queue_.Poster());
    // The defaults cover a number, a boolean and a list, to show that all three stay readable when
    // no fetch can succeed.
    client->SetDefaults({{"InterstitalSpan", 30}, {"RoomIntercept", true}, {"StageIdList", std::vector<int>{3, 1, 2}}});

    RemoteConfigTask<DependencyStatus> check = client->CheckAndFixDependencies();
    ASSERT_TRUE(check.WaitFor(20s));
    // Having no address does not make the dependency check fail; the lack of one shows up later,
    // as a fetch error.
    EXPECT_EQ(check.Result(), DependencyStatus::Available);

    RemoteConfigTask<void> fetch = client->Fetch(0s);
    ASSERT_TRUE(FinishOnMain(queue_, fetch));
    EXPECT_TRUE(fetch.IsFaulted());
    EXPECT_EQ(client->Info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_THAT(log_.Texts(), ElementsAre("Remote config fetch failed: no address configured"));

    client->Activate();
    EXPECT_EQ(client->GetValue("InterstitalSpan").AsInt64(), 30);
    EXPECT_TRUE(client->GetValue("RoomIntercept").AsBool());
    // The list is rendered in the order given, joined by commas and not sorted.
    EXPECT_EQ(client->GetValue("StageIdList").AsText(), "3,1,2");
}

TEST_F(RemoteConfigClientTest, DependencyCheckNamesAnUnusableAddress) {
    struct Case {
        std::optional<std::string> address;
        DependencyStatus status;
    };
    // The check judges the form of the address and fetches nothing. The rejected ones have an
    // unsupported scheme, a scheme with no host, and no scheme at all.
    const Case cases[] = {
        {server_.Url("/config"), DependencyStatus::Available},
        {"file:/some/where.json", DependencyStatus::Available},
        {"gopher://example.org/", DependencyStatus::UnavailableInvalid},
        {"http://", DependencyStatus::UnavailableInvalid},
        {"example.org/config", DependencyStatus::UnavailableInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.value_or("none"));
        auto client = Client(c.address);
        RemoteConfigTask<DependencyStatus> check = client->CheckAndFixDependencies();
        ASSERT_TRUE(check.WaitFor(20s));
        EXPECT_EQ(check.Result(), c.status);
    }
}

TEST_F(RemoteConfigClientTest, DependencyCheckContinuesOnTheWorker) {
    // The 60 s timeout is well above the handler's 10 s, so the fetch cannot time out and free the
    // worker early.
    auto client = Client(server_.Url("/slow"), 60s);
    // The worker is busy with a fetch, so the check is still running when continued.
    client->Fetch(0s);
    // Once the server has seen the request the worker is certainly inside the fetch, and the check
    // queued next has to wait behind it.
    ASSERT_TRUE(server_.WaitForSlowRequest());
    std::promise<std::thread::id> continuedOn;
    client->CheckAndFixDependencies().ContinueWith(
        [&](const RemoteConfigTask<DependencyStatus>&) { continuedOn.set_value(std::this_thread::get_id()); });
    // The release must follow the attaching of the continuation. If the check finished earlier,
    // the continuation would run at once on this thread and the comparison below would fail.
    server_.ReleaseSlowRequests();
    auto future = continuedOn.get_future();
    ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
    EXPECT_NE(future.get(), std::this_thread::get_id());
}

TEST_F(RemoteConfigClientTest, CachedFetchSkipsTheServerWithinExpiration) {
    std::filesystem::path path = std::filesystem::path(HERD_BINARY_DIR) / "remote_config_cache.json";
    std::ofstream(path) << R"({"PushIcon": "first"})";
    auto client = Client("file:" + path.string());
    ASSERT_TRUE(FinishOnMain(queue_, client->Fetch(0s)));
    // Rewriting the file makes the two outcomes distinguishable: reading first proves that the
    // cached result was used, reading second that the file was read again.
    std::ofstream(path) << R"({"PushIcon": "second"})";

    // The previous fetch is moments old, well within 3600 s, so the task completes without
    // rereading the file.
    ASSERT_TRUE(FinishOnMain(queue_, client->Fetch(3600s)));
    // The values of the earlier fetch were never activated, and the skipped fetch has not
    // discarded them, so they are applied now.
    client->Activate();
    EXPECT_EQ(client->GetValue("PushIcon").AsText(), "first");

    ASSERT_TRUE(FinishOnMain(queue_, client->Fetch(0s)));
    client->Activate();
    EXPECT_EQ(client->GetValue("PushIcon").AsText(), "second");
    std::filesystem::remove(path);
}

TEST_F(RemoteConfigClientTest, ClosingCancelsTheFetchInFlightAndQueuedWork) {
    auto client = Client(server_.Url("/slow"), 60s);
    RemoteConfigTask<void> inFlight = client->Fetch(0s);
    RemoteConfigTask<void> queued = client->Fetch(0s);
    // Without this wait the client could close before the first fetch began, and the case of a
    // request in flight would go untested.
    ASSERT_TRUE(server_.WaitForSlowRequest());
    // Both tasks must be canceled by the time the destructor returns; the checks below neither
    // wait nor pump the queue.
    client.reset();
    EXPECT_TRUE(inFlight.IsCanceled());
    EXPECT_TRUE(queued.IsCanceled());
    // Cancellation by closing is not a failure, so it must not leave a failure line in the log.
    EXPECT_TRUE(log_.Texts().empty());
}

TEST(RemoteConfigValueTest, ReadsTextAsEachType) {
    struct Case {
        const char* text;
        int64_t int64;
        bool boolean;
    };
    // Fractions are cut toward zero, so -2.75 gives -2 and not -3. One past the largest 64-bit
    // integer gives 0 rather than a clamped value, as do trailing letters and a leading space. As
    // a boolean, 42 is false: among the numbers here 1 alone counts as true, and the accepted
    // words ignore case.
    const Case cases[] = {
        {"42", 42, false},
        {"-7", -7, false},
        {"1", 1, true},
        {"0", 0, false},
        {"true", 0, true},
        {"TRUE", 0, true},
        {"Yes", 0, true},
        {"on", 0, true},
        {"false", 0, false},
        {"off", 0, false},
        {"2.75", 2, false},
        {"-2.75", -2, false},
        {"9223372036854775807", INT64_MAX, false},
        {"9223372036854775808", 0, false},
        {"1e30", 0, false},
        {"12abc", 0, false},
        {" 5", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RemoteConfigValue value(c.text, ValueSource::Remote);
        EXPECT_EQ(value.AsInt64(), c.int64);
        EXPECT_EQ(value.AsBool(), c.boolean);
    }
}

TEST(RemoteConfigValueTest, RendersDefaults) {
    EXPECT_EQ(RemoteConfigValue::FromDefault(int64_t{-3}).AsText(), "-3");
    EXPECT_EQ(RemoteConfigValue::FromDefault(true).AsText(), "true");
    EXPECT_EQ(RemoteConfigValue::FromDefault(std::string("icon_s")).AsText(), "icon_s");
    EXPECT_EQ(RemoteConfigValue::FromDefault(std::vector<int>{3, 1, 2}).AsText(), "3,1,2");
    // An empty list becomes empty text, with no brackets or separators.
    EXPECT_EQ(RemoteConfigValue::FromDefault(std::vector<int>{}).AsText(), "");
}

TEST(RemoteConfigTaskTest, ContinuationsRunWhereTheyAreAskedTo) {
    MainQueue queue;
    RemoteConfigPromise<int> promise(queue.Poster());
    std::vector<std::string> order;
    // This continuation runs inside the call that sets the result, on the same thread, before that
    // call returns.
    promise.Task().ContinueWith(
        [&](const RemoteConfigTask<int>& t) { order.push_back("inline " + std::to_string(t.Result())); });
    promise.Task().ContinueWithOnMainThread([&](const RemoteConfigTask<int>&) { order.push_back("main"); });
    // Asking for the result before there is an outcome throws instead of blocking.
    EXPECT_THROW(promise.Task().Result(), std::logic_error);
    promise.SetResult(5);
    promise.SetFault("ignored: the first outcome stands");
    // The queue has not been pumped yet, so the main-thread continuation is still waiting there
    // and the inline entry stands alone.
    EXPECT_THAT(order, ElementsAre("inline 5"));
    ASSERT_TRUE(queue.PumpUntil([&] { return order.size() == 2; }));
    EXPECT_THAT(order, ElementsAre("inline 5", "main"));

    // A continuation added after the outcome runs at once.
    promise.Task().ContinueWith([&](const RemoteConfigTask<int>&) { order.push_back("late"); });
    EXPECT_EQ(order.back(), "late");
    // The later fault was dropped, so the task is still completed with 5.
    EXPECT_EQ(promise.Task().Status(), TaskStatus::Completed);
}

TEST(RemoteConfigTaskTest, ThrowingContinuationFaultsItsOwnTask) {
    MainQueue queue;
    RemoteConfigTask<void> done = RemoteConfigTask<void>::FromResult(queue.Poster());
    // The task is already complete, so the lambda runs at once. Its exception is caught and
    // becomes the fault of the new task, with the exception's message as the error text; the first
    // task keeps its outcome.
    RemoteConfigTask<void> next =
        done.ContinueWith([](const RemoteConfigTask<void>&) { throw std::runtime_error("bad continuation"); });
    EXPECT_TRUE(next.IsFaulted());
    EXPECT_EQ(next.Error(), "bad continuation");
    EXPECT_TRUE(done.IsCompleted());
}

TEST(FakeRemoteConfigClientTest, ScriptedFetchOutcomes) {
    using Outcome = FakeRemoteConfigClient::FetchOutcome;
    struct Case {
        Outcome outcome;
        TaskStatus task;
        LastFetchStatus status;
        FetchFailureReason reason;
        const char* pushIconAfterActivate;
    };
    // Success alone makes the server value visible after activation. The Pending outcome completes
    // the task while the fetch status stays pending, and Canceled leaves the same status with a
    // canceled task, so task and status have to be checked separately.
    const Case cases[] = {
        {Outcome::Success, TaskStatus::Completed, LastFetchStatus::Success, FetchFailureReason::None, "icon_l"},
        {Outcome::Throttled, TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled, "icon_s"},
        {Outcome::Error, TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error, "icon_s"},
        {Outcome::Invalid, TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Invalid, "icon_s"},
        {Outcome::Pending, TaskStatus::Completed, LastFetchStatus::Pending, FetchFailureReason::None, "icon_s"},
        {Outcome::Canceled, TaskStatus::Canceled, LastFetchStatus::Pending, FetchFailureReason::None, "icon_s"},
    };
    const auto throttledEnd = std::chrono::system_clock::now() + 60s;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        // A fresh queue and client per case keep the fetch count at 1 and stop values from one
        // outcome leaking into the next.
        MainQueue queue;
        FakeRemoteConfigClient client(queue.Poster());
        client.SetServerValues({{"PushIcon", "icon_l"}});
        client.SetFetchOutcome(c.outcome);
        client.SetThrottledEndTime(throttledEnd);
        client.SetDefaults({{"PushIcon", "icon_s"}});

        RemoteConfigTask<void> fetch = client.Fetch(0s);
        // No pumping is needed: unless operations are held, the fake settles its task before the
        // call returns.
        EXPECT_EQ(fetch.Status(), c.task);
        EXPECT_EQ(client.Info().lastFetchStatus, c.status);
        EXPECT_EQ(client.Info().lastFetchFailureReason, c.reason);
        if (c.reason == FetchFailureReason::Throttled) {
            EXPECT_EQ(client.Info().throttledEndTime, throttledEnd);
        }
        client.Activate();
        EXPECT_EQ(client.GetValue("PushIcon").AsText(), c.pushIconAfterActivate);
        // Failed and canceled fetches are counted as well as successful ones.
        EXPECT_EQ(client.FetchCount(), 1);
        EXPECT_EQ(client.LastCacheExpiration(), 0s);
    }
}

TEST(FakeRemoteConfigClientTest, HeldOperationsAndFailingStarts) {
    MainQueue queue;
    FakeRemoteConfigClient client(queue.Poster());
    // The next two checks throw from the call itself rather than returning a faulted task; the
    // third starts normally.
    client.FailDependencyCheckStarts(2);
    EXPECT_THROW(client.CheckAndFixDependencies(), std::runtime_error);
    EXPECT_THROW(client.CheckAndFixDependencies(), std::runtime_error);

    // From here on, started operations stay unfinished until they are released, which lets a test
    // look at the state in between.
    client.HoldOperations(true);
    client.SetDependencyStatus(DependencyStatus::UnavailableOther);
    RemoteConfigTask<DependencyStatus> check = client.CheckAndFixDependencies();
    RemoteConfigTask<void> fetch = client.Fetch(0s);
    EXPECT_FALSE(check.IsDone());
    EXPECT_FALSE(fetch.IsDone());
    // Both held tasks finish inside this call, with the status set earlier for the check and a
    // successful outcome for the fetch, as none was scripted.
    client.ReleaseHeld();
    EXPECT_EQ(check.Result(), DependencyStatus::UnavailableOther);
    EXPECT_TRUE(fetch.IsCompleted());
    // The count includes the starts that threw: two failures plus the held check make 3.
    EXPECT_EQ(client.DependencyCheckCount(), 3);
}

}  // namespace
}  // namespace herd
