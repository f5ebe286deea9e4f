// The store over the real HTTP client and a loopback server: what each server answer
// does to the values and the log.
#include <httplib.h>

#include <gmock/gmock.h>

#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>

#include "foundation/remote_config_data_store.h"
#include "support/loopback_server.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// One row per server answer. The fetched flag decides how the test waits and which half of its
// checks runs: the served values or the defaults.
struct HttpCase {
    const char* name;
    const char* path;  // nullptr: no client installed, the store makes its own
    std::chrono::milliseconds timeout;
    bool fetched;
    std::string storeLine;   // the store's verdict, a line prefix
    std::string clientLine;  // part of the client's own error line, or empty
};

void PrintTo(const HttpCase& c, std::ostream* os) { *os << c.name; }

// The routes and the release flag for "/slow" live here, so a parameter row only names a path and
// what should come of it. Handlers run on server threads, while the frames and checks run on the
// test's own thread.
class RemoteConfigHttpTest : public testing::WorldTest, public ::testing::WithParamInterface<HttpCase> {
protected:
    RemoteConfigHttpTest() {
        httplib::Server& routes = server_.Routes();
        // The list mixes ", " and ";" on purpose, to show that both split it. InterstitalSpan is
        // left out, so a successful fetch also shows what happens to a value the server does not
        // send.
        routes.Get("/config", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"StageIdList": "5, 7;9", "SensitiveType": 2, "RoomIntercept": false,
                "PresentGetSpan": "2;4;8", "PushIcon": "icon_l"})",
                            "application/json");
        });
        routes.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            res.set_header("Retry-After", "120");
        });
        routes.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        routes.Get("/malformed", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"StageIdList": )", "application/json");
        });
        // Holds the answer for up to 10 s, far past the 200 ms the client is given. The predicate
        // covers a wakeup without cause and a release that came before the wait began.
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, 10s, [&] { return release_; });
            res.set_content("{}", "application/json");
        });
        // Builds 3000 nested objects inside the outer one, well past the limit of 256 levels. A
        // valid StageIdList stands in front of them, so the test also shows that nothing is taken
        // from a document that is rejected later on.
        routes.Get("/deep", [](const httplib::Request&, httplib::Response& res) {
            std::string deep = "1";
            for (int i = 0; i < 3000; ++i) deep = R"({"x": )" + deep + "}";
            res.set_content(R"({"StageIdList": "5", "x": )" + deep + "}", "application/json");
        });
    }

    // The start is here and not in the constructor because ASSERT_TRUE returns from its function,
    // which a constructor does not allow. A failure here also keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(server_.Start()) << "the loopback server did not start"; }

    // The order matters: release a waiting "/slow" handler first, then stop the server, so that
    // stopping need not sit out the 10 s. server_ is declared before the mutex and the condition
    // variable and so outlives them; stopping it in this body comes before either is gone. The
    // client is static and would otherwise carry over into the next test.
    ~RemoteConfigHttpTest() override {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.Stop();
        RemoteConfigDataStore::SetClient(nullptr);
    }

    // Real threads answer: run frames until done() or give up after 15 s of wall clock.
    bool RunUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + 15s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            RunFrames(1);
            // The pause leaves time to the server and client threads; without it the loop would
            // race through frames while the answer is still on its way.
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // Compares only the start, because a line such as "Fetch throttled until " goes on with a time
    // that differs from run to run.
    bool HasLineStarting(const std::string& prefix) const {
        for (const std::string& text : log_.Texts()) {
            if (text.starts_with(prefix)) return true;
        }
        return false;
    }

    testing::LoopbackServer server_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

TEST_P(RemoteConfigHttpTest, ServerAnswerReachesTheStore) {
    const HttpCase& c = GetParam();
    // With a null path nothing is installed, which relies on the fixture's destructor having
    // cleared the client of the test before.
    if (c.path) {
        HttpRemoteConfigClient::Options options;
        options.address = server_.Url(c.path);
        options.timeout = c.timeout;
        // Must come before the component is added: the test never asks for a fetch itself, so the
        // store starts it on its own and needs the client by then.
        RemoteConfigDataStore::SetClient(
            std::make_shared<HttpRemoteConfigClient>(options, &RemoteConfigDataStore::PostToWorld));
    }
    RemoteConfigDataStore& store = Make("RemoteConfig").AddComponent<RemoteConfigDataStore>();
    // A success is awaited through the stored key, a failure through its log line, since a failure
    // writes no key to wait for.
    ASSERT_TRUE(RunUntil([&] { return c.fetched ? Store().HasKey("StageIdList") : HasLineStarting(c.storeLine); }))
        << "no verdict";
    // A few more frames give a late write or log line the chance to appear, which the checks for
    // absence below depend on.
    RunFrames(5);
    EXPECT_TRUE(HasLineStarting(c.storeLine));
    EXPECT_EQ(store.IsAlreadyFetched(), c.fetched);
    if (!c.clientLine.empty()) {
        const std::vector<std::string> errors = log_.Texts(LogLevel::Error);
        EXPECT_THAT(errors, ::testing::Contains(HasSubstr(c.clientLine)));
    }
    if (c.fetched) {
        EXPECT_TRUE(log_.Contains("----RC ApplyValue-----"));
        EXPECT_EQ(store.StageIdList.Value, (std::vector<int>{5, 7, 9}));
        // The store keeps a normalised form: "5, 7;9" was served and "5,7,9" is saved.
        EXPECT_EQ(Store().GetString("StageIdList"), "5,7,9");
        EXPECT_EQ(store.SensitiveType.Value, 2);
        EXPECT_FALSE(store.RoomIntercept.Value);
        EXPECT_EQ(store.PresentGetSpan.Value, (std::vector<int>{2, 4, 8}));
        EXPECT_EQ(store.PushIcon.Value, "icon_l");
        EXPECT_EQ(store.InterstitalSpan.Value, 30);  // not served: the default
    } else {
        // The default list is 1 to 42. The served values all differ from the defaults checked here
        // (false against true, icon_l against icon_s), so neither branch can pass on the other's
        // values.
        std::vector<int> defaults(42);
        std::iota(defaults.begin(), defaults.end(), 1);
        EXPECT_EQ(store.StageIdList.Value, defaults);
        EXPECT_EQ(store.SensitiveType.Value, 0);
        EXPECT_TRUE(store.RoomIntercept.Value);
        EXPECT_EQ(store.PushIcon.Value, "icon_s");
        EXPECT_FALSE(Store().HasKey("StageIdList"));
        EXPECT_FALSE(log_.Contains("----RC ApplyValue-----"));
    }
}

// The row's name becomes part of the test name, so it must be unique and made of letters and
// digits. In NoClientInstalled the timeout is never read.
INSTANTIATE_TEST_SUITE_P(
    Answers, RemoteConfigHttpTest,
    ::testing::Values(
        HttpCase{"Success", "/config", 5000ms, true, "Fetch completed successfully!", ""},
        HttpCase{"Throttled", "/busy", 5000ms, false, "Fetch throttled until ", ""},
        HttpCase{"ServerError", "/broken", 5000ms, false, "Fetch failed for unknown reason", "HTTP status 500"},
        HttpCase{"MalformedJson", "/malformed", 5000ms, false, "Fetch failed for unknown reason", "malformed JSON"},
        HttpCase{"DeepJson", "/deep", 5000ms, false, "Fetch failed for unknown reason",
                 "JSON nested deeper than 256 levels at /x/x/x/x/x/x/.../x/x/x/x/x/x"},
        HttpCase{"SlowServer", "/slow", 200ms, false, "Fetch failed for unknown reason", "timed out after 200 ms"},
        HttpCase{"NoClientInstalled", nullptr, 5000ms, false, "Fetch failed for unknown reason",
                 "no address configured"}),
    [](const ::testing::TestParamInfo<HttpCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace herd
