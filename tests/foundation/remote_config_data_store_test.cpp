// The remote values store driven through the scriptable client: defaults, list parsing,
// each fetch outcome, retries, and the worker-thread continuation.
#include "foundation/remote_config_data_store.h"

#include <gmock/gmock.h>

#include <numeric>
#include <thread>

#include "platform/core/resources.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

using ::testing::HasSubstr;
using Clock = std::chrono::system_clock;

std::vector<int> OneToFortyTwo() {
    std::vector<int> ids(42);
    std::iota(ids.begin(), ids.end(), 1);
    return ids;
}

// Commas without spaces, as in "3,10": the form in which the store saves StageIdList and quotes
// lists in its warnings. An empty list gives empty text.
std::string Joined(const std::vector<int>& ids) {
    std::string text;
    for (int id : ids) {
        if (!text.empty()) text += ',';
        text += std::to_string(id);
    }
    return text;
}

// Runs the store against a fake client on simulated frames. The client and the resource root are
// process-wide, so the constructor installs both and the destructor undoes both; otherwise one
// test's setup would leak into the next. Server values, fetch outcomes and stored texts must be
// set before the frame in which the store reads them, which is why the tests prepare them ahead of
// AddStore.
class RemoteConfigStoreTest : public testing::WorldTest {
protected:
    RemoteConfigStoreTest() :
        client_(std::make_shared<FakeRemoteConfigClient>(
            [this](std::function<void()> work) { world_.MainThread().Post(std::move(work)); })),
        previousRoot_(Resources::Global().RootDirectory()) {
        RemoteConfigDataStore::SetClient(client_);
        // The stage filter tests depend on this root: ids such as 5 and 7 must have a template
        // here, while 0 and 99 must have none.
        Resources::SetRoot(HERD_SOURCE_DIR "/data");  // the shipped stages, 1 to 12
    }
    ~RemoteConfigStoreTest() override {
        RemoteConfigDataStore::SetClient(nullptr);
        Resources::SetRoot(previousRoot_);
    }

    // The counter is attached before any frame runs, so no OnFetched call can slip past it.
    RemoteConfigDataStore& AddStore() {
        RemoteConfigDataStore& store = Make("RemoteConfig").AddComponent<RemoteConfigDataStore>();
        store.OnFetched.Add([this] { ++fetchedCalls_; });
        return store;
    }
    // Index of the first line starting with prefix, or -1.
    int LineIndex(std::string_view prefix) const {
        const std::vector<std::string> texts = log_.Texts();
        for (size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].starts_with(prefix)) return static_cast<int>(i);
        }
        return -1;
    }

    std::shared_ptr<FakeRemoteConfigClient> client_;
    // Read in the initializer list, before the constructor body changes the root.
    std::string previousRoot_;
    int fetchedCalls_ = 0;
};

// The fields hold their defaults as soon as the component exists, before a frame has run, so other
// code may read them early. Registering those defaults with the client waits for the first frame.
TEST_F(RemoteConfigStoreTest, StartsWithDefaultsAndRegistersThem) {
    RemoteConfigDataStore& store = AddStore();
    EXPECT_EQ(RemoteConfigDataStore::Instance(), &store);
    EXPECT_EQ(store.SensitiveType.Value, 0);
    EXPECT_EQ(store.StageIdList.Value, OneToFortyTwo());
    EXPECT_TRUE(store.RoomIntercept.Value);
    EXPECT_EQ(store.RoomInterceptTiming.Value, 2);
    EXPECT_EQ(store.InterstitalSpan.Value, 30);
    EXPECT_EQ(store.PushIcon.Value, "icon_s");
    EXPECT_EQ(store.PresentGetSpan.Value, (std::vector<int>{3, 10}));
    EXPECT_EQ(store.ResultRewardButtonPattern.Value, 1);
    EXPECT_EQ(store.InterstitalSpan.PropertyName, "InterstitalSpan");
    EXPECT_EQ(store.ResultRewardButtonPattern.PropertyName, "ResultRewardButtonPattern");
    EXPECT_FALSE(store.IsAlreadyFetched());

    RunFrames(1);
    // Living in the persistent scene lets the store outlast a scene change.
    EXPECT_EQ(store.GetGameObject().GetScene(), &world_.PersistentScene());
    ASSERT_EQ(client_->SetDefaultsCount(), 1);
    const RemoteConfigDefaults& defaults = client_->LastDefaults();
    // One entry for each of the eight fields checked above; a new remote field must raise this
    // number.
    EXPECT_EQ(defaults.size(), 8u);
    // The stage list is registered as a list of integers, while PresentGetSpan further down goes
    // in as the text "3,10". Plain integers are widened to 64 bits. The comparison covers the type
    // held as well as the value.
    EXPECT_EQ(defaults.at("StageIdList"), RemoteConfigDefault(OneToFortyTwo()));
    EXPECT_EQ(defaults.at("SensitiveType"), RemoteConfigDefault(int64_t{0}));
    EXPECT_EQ(defaults.at("RoomIntercept"), RemoteConfigDefault(true));
    EXPECT_EQ(defaults.at("PushIcon"), RemoteConfigDefault(std::string("icon_s")));
    EXPECT_EQ(defaults.at("PresentGetSpan"), RemoteConfigDefault(std::string("3,10")));
    EXPECT_EQ(defaults.at("ResultRewardButtonPattern"), RemoteConfigDefault(int64_t{1}));
}

TEST_F(RemoteConfigStoreTest, SuccessfulFetchAppliesValuesAndPostsOnFetchedOnce) {
    client_->SetServerValues({
        {"SensitiveType", int64_t{1}},
        {"RoomIntercept", false},
        {"RoomInterceptTiming", int64_t{3}},
        {"InterstitalSpan", int64_t{45}},
        {"PushIcon", std::string("icon_l")},
        {"ResultRewardButtonPattern", int64_t{0}},
    });
    RemoteConfigDataStore& store = AddStore();
    RunFrames(11);  // 0.18 s: the check waits for 0.2 s
    EXPECT_EQ(client_->DependencyCheckCount(), 0);
    // Stepping one frame at a time stops right where the flag turns true, so the next check can
    // still see that the event has not run. The limit of 60 turns a fetch that does not finish
    // into a failed assertion instead of a hang.
    int frames = 0;
    while (!store.IsAlreadyFetched() && frames++ < 60) RunFrames(1);
    ASSERT_TRUE(store.IsAlreadyFetched());
    EXPECT_EQ(fetchedCalls_, 0);  // posted, not called in place
    RunFrames(1);
    EXPECT_EQ(fetchedCalls_, 1);
    // Two more simulated seconds, to show that neither the event nor the fetch repeats.
    RunFrames(120);
    EXPECT_EQ(fetchedCalls_, 1);
    EXPECT_EQ(client_->FetchCount(), 1);
    EXPECT_EQ(client_->LastCacheExpiration(), std::chrono::seconds(0));

    EXPECT_EQ(store.SensitiveType.Value, 1);
    EXPECT_FALSE(store.RoomIntercept.Value);
    EXPECT_EQ(store.RoomInterceptTiming.Value, 3);
    EXPECT_EQ(store.InterstitalSpan.Value, 45);
    EXPECT_EQ(store.PushIcon.Value, "icon_l");
    EXPECT_EQ(store.ResultRewardButtonPattern.Value, 0);
    EXPECT_EQ(store.StageIdList.Value, OneToFortyTwo());  // the server had none: the default's text
    // Applying the values also saves the stage list as text, which the next start reads back
    // before any fetch; StoredListTest covers that side.
    EXPECT_EQ(Store().GetString("StageIdList"), Joined(OneToFortyTwo()));

    const int available = LineIndex("Remote config dependencies are available.");
    const int completed = LineIndex("Fetch completed successfully!");
    const int loaded = LineIndex("Remote data loaded and ready (last fetch time ");
    const int applied = LineIndex("----RC ApplyValue-----");
    // Only the first index needs this check. LineIndex gives -1 for a missing line, and the chain
    // of comparisons below then fails on its own.
    ASSERT_GE(available, 0);
    EXPECT_LT(available, completed);
    EXPECT_LT(completed, loaded);
    EXPECT_LT(loaded, applied);
    // The fetch time in the middle of the line varies, so only its start and its end are compared.
    EXPECT_THAT(log_.Texts()[loaded], ::testing::EndsWith(" UTC)."));
}

// Each case sets one remote key but states both resulting lists, so a value that spilled over into
// the other list would be noticed.
struct RemoteListCase {
    const char* key;
    const char* remote;
    std::vector<int> stageIds;
    std::vector<int> spans;
    const char* error;              // substring of the one error line, or nullptr for none
    const char* warning = nullptr;  // the one warning line, or nullptr for none
};

// Lets the test framework show the key and value of a failing case instead of a dump of its bytes.
void PrintTo(const RemoteListCase& c, std::ostream* os) { *os << c.key << " \"" << c.remote << "\""; }

class RemoteListTest : public RemoteConfigStoreTest, public ::testing::WithParamInterface<RemoteListCase> {};

TEST_P(RemoteListTest, ParsesIntegerPiecesAndKeepsTheListWithoutAny) {
    const RemoteListCase& c = GetParam();
    client_->SetServerValues({{c.key, std::string(c.remote)}});
    RemoteConfigDataStore& store = AddStore();
    // One simulated second, well past the 0.2 s wait before the dependency check.
    RunFrames(60);
    ASSERT_TRUE(store.IsAlreadyFetched());
    EXPECT_EQ(store.StageIdList.Value, c.stageIds);
    EXPECT_EQ(store.PresentGetSpan.Value, c.spans);
    // What is saved is the cleaned list, not the server's text: "5, 7;9" is stored as "5,7,9".
    EXPECT_EQ(Store().GetString("StageIdList"), Joined(c.stageIds));
    const std::vector<std::string> errors = log_.Texts(LogLevel::Error);
    if (c.error) {
        // Must stop the test here, since the next line reads the first element.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(c.error));
    } else {
        EXPECT_TRUE(errors.empty());
    }
    const std::vector<std::string> warnings = log_.Texts(LogLevel::Warning);
    if (c.warning) {
        EXPECT_THAT(warnings, ::testing::ElementsAre(c.warning));
    } else {
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty vector.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
}

const std::string kKeepingDefault = "; keeping " + Joined(OneToFortyTwo());
// Kept at namespace scope because the case stores only the c_str() pointer, which has to stay
// valid while the tests run.
const std::string kNoStageZero =
    "StageIdList: remote value \"0\" names no shipped stage (no stage template for 0)" + kKeepingDefault;

// In "3,x,,4;2147483648;-2;+6", x, the empty piece and the number one past the int maximum are
// skipped without a word. -2 is an integer but has no stage, so it is dropped with a warning, and
// +6 reads as 6, leaving 3, 4, 6. PresentGetSpan is stricter: the single 0 in "2;0;8" refuses the
// whole list with an error, and 3,10 stays. A list with no integer in it keeps the default
// silently.
INSTANTIATE_TEST_SUITE_P(
    Lists, RemoteListTest,
    ::testing::Values(RemoteListCase{"StageIdList", "5, 7;9", {5, 7, 9}, {3, 10}, nullptr},
                      RemoteListCase{"StageIdList", "letters", OneToFortyTwo(), {3, 10}, nullptr},
                      RemoteListCase{"StageIdList", "", OneToFortyTwo(), {3, 10}, nullptr},
                      RemoteListCase{"StageIdList",
                                     "3,x,,4;2147483648;-2;+6",
                                     {3, 4, 6},
                                     {3, 10},
                                     nullptr,
                                     "StageIdList: remote value \"3,x,,4;2147483648;-2;+6\": no stage template "
                                     "for -2; dropped"},
                      // A list naming no stage would leave every later run without one to build.
                      RemoteListCase{"StageIdList", "0", OneToFortyTwo(), {3, 10}, nullptr, kNoStageZero.c_str()},
                      RemoteListCase{"StageIdList",
                                     "5,0,99,6",
                                     {5, 6},
                                     {3, 10},
                                     nullptr,
                                     "StageIdList: remote value \"5,0,99,6\": no stage template for 0,99; dropped"},
                      RemoteListCase{"PresentGetSpan", "2;4;8", OneToFortyTwo(), {2, 4, 8}, nullptr},
                      RemoteListCase{"PresentGetSpan", ";;", OneToFortyTwo(), {3, 10}, nullptr},
                      RemoteListCase{"PresentGetSpan",
                                     "2;0;8",
                                     OneToFortyTwo(),
                                     {3, 10},
                                     "PresentGetSpan: remote value \"2;0;8\" has an entry outside 1..10000; "
                                     "keeping 3,10"},
                      RemoteListCase{"PresentGetSpan",
                                     "3,2147483647",
                                     OneToFortyTwo(),
                                     {3, 10},
                                     "PresentGetSpan: remote value \"3,2147483647\" has an entry outside 1..10000"}));

struct StoredListCase {
    const char* stored;
    std::vector<int> stageIds;
    std::string warning = {};  // each load of the stored list logs it; empty for none
};

void PrintTo(const StoredListCase& c, std::ostream* os) { *os << "stored \"" << c.stored << "\""; }

class StoredListTest : public RemoteConfigStoreTest, public ::testing::WithParamInterface<StoredListCase> {};

// The stored text must be in place before the store is created, since it is read at the start. The
// cases show that a blank separates numbers as well ("3 4;5") and that the order is kept, not
// sorted ("9,1"). Unlike a remote list without integers, a stored one such as "none" does give a
// warning.
TEST_P(StoredListTest, StoredListIsInForceFromTheStart) {
    Store().SetString("StageIdList", GetParam().stored);
    // The fetch is made to fail so that no server value can hide what came from storage.
    client_->SetFetchOutcome(FakeRemoteConfigClient::FetchOutcome::Error);
    RemoteConfigDataStore& store = AddStore();
    RunFrames(2);  // start step, then the posted load
    // The check has not started yet, so the list below can only come from storage.
    EXPECT_EQ(client_->DependencyCheckCount(), 0);
    EXPECT_EQ(store.StageIdList.Value, GetParam().stageIds);
    RunFrames(60);
    // The failed fetch leaves the stored list, and the second registration carries it.
    EXPECT_EQ(store.StageIdList.Value, GetParam().stageIds);
    // The first registration happens at the start, before the stored list is loaded; the second
    // follows the dependency check and carries the list then in force.
    ASSERT_EQ(client_->SetDefaultsCount(), 2);
    EXPECT_EQ(client_->LastDefaults().at("StageIdList"), RemoteConfigDefault(GetParam().stageIds));
    // Loading does not rewrite the saved text: "7,99,8" stays as it is even though 99 is dropped
    // from the list in use.
    EXPECT_EQ(Store().GetString("StageIdList"), GetParam().stored);
    const std::vector<std::string> warnings = log_.Texts(LogLevel::Warning);
    if (GetParam().warning.empty()) {
        // Counts only lines about this key, so warnings on other subjects do not matter here.
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                                [](const std::string& w) { return w.starts_with("StageIdList"); }),
                  0);
    } else {
        EXPECT_THAT(warnings, ::testing::Contains(GetParam().warning));
    }
}

// A list stored by an earlier version may name no stage at all; the compiled-in order stays.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredListTest,
    ::testing::Values(
        StoredListCase{"3 4;5", {3, 4, 5}}, StoredListCase{"9,1", {9, 1}},
        StoredListCase{"none", OneToFortyTwo(),
                       "StageIdList: stored value \"none\" names no shipped stage" + kKeepingDefault},
        StoredListCase{"0", OneToFortyTwo(),
                       "StageIdList: stored value \"0\" names no shipped stage (no stage template "
                       "for 0)" +
                           kKeepingDefault},
        StoredListCase{"7,99,8", {7, 8}, "StageIdList: stored value \"7,99,8\": no stage template for 99; dropped"}));

struct OutcomeCase {
    FakeRemoteConfigClient::FetchOutcome outcome;
    std::vector<std::string> lines;  // in this order, each exact
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << "outcome " << static_cast<int>(c.outcome); }

class FetchOutcomeTest : public RemoteConfigStoreTest, public ::testing::WithParamInterface<OutcomeCase> {};

// The status lines a fetch may log. The test filters the log down to these, so comparing the rest
// with a case proves at once which lines appeared, in what order, and that no other one did.
const char* const kFetchLines[] = {
    "Fetch canceled.",
    "Fetch encountered an error.",
    "Fetch completed successfully!",
    "Fetch throttled until 2030-01-02 03:04:05 UTC",
    "Fetch failed for unknown reason",
    "Latest Fetch call still pending.",
};

TEST_P(FetchOutcomeTest, FailedFetchLogsWhyAndKeepsEveryDefault) {
    using namespace std::chrono;
    client_->SetFetchOutcome(GetParam().outcome);
    // Gives the throttled case the exact time its expected line spells out: 2030-01-02 03:04:05.
    client_->SetThrottledEndTime(sys_days{year{2030} / 1 / 2} + hours(3) + minutes(4) + seconds(5));
    // The server does have values ready, so defaults that survive prove that a failed fetch
    // applies nothing, not that there was nothing to apply.
    client_->SetServerValues({{"InterstitalSpan", int64_t{99}}, {"StageIdList", std::string("7,8,9,10")}});
    RemoteConfigDataStore& store = AddStore();
    // Five simulated seconds. The fetch count of 1 below shows that a failed fetch is not tried
    // again, unlike a dependency check that could not start.
    RunFrames(300);
    std::vector<std::string> seen;
    for (const std::string& text : log_.Texts()) {
        if (std::find(std::begin(kFetchLines), std::end(kFetchLines), text) != std::end(kFetchLines)) {
            seen.push_back(text);
        }
    }
    EXPECT_EQ(seen, GetParam().lines);
    EXPECT_FALSE(store.IsAlreadyFetched());
    EXPECT_EQ(client_->FetchCount(), 1);
    EXPECT_EQ(client_->ActivateCount(), 0);
    EXPECT_EQ(fetchedCalls_, 0);
    EXPECT_FALSE(log_.Contains("----RC ApplyValue-----"));
    EXPECT_EQ(store.InterstitalSpan.Value, 30);
    EXPECT_EQ(store.StageIdList.Value, OneToFortyTwo());
    // Nothing is saved either, so the next start begins from the compiled-in list again.
    EXPECT_FALSE(Store().HasKey("StageIdList"));
}

using Outcome = FakeRemoteConfigClient::FetchOutcome;
// A case can have two lines because two things are reported: how the fetch call ended, then what
// the client's record of the last fetch says. They can disagree: in the pending case the call
// completes while the record still says pending. An invalid outcome adds no second line.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FetchOutcomeTest,
    ::testing::Values(OutcomeCase{Outcome::Throttled,
                                  {"Fetch encountered an error.", "Fetch throttled until 2030-01-02 03:04:05 UTC"}},
                      OutcomeCase{Outcome::Error, {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
                      OutcomeCase{Outcome::Invalid, {"Fetch encountered an error."}},
                      OutcomeCase{Outcome::Pending,
                                  {"Fetch completed successfully!", "Latest Fetch call still pending."}},
                      // A canceled fetch never ended, so the record still says pending.
                      OutcomeCase{Outcome::Canceled, {"Fetch canceled.", "Latest Fetch call still pending."}}));

TEST_F(RemoteConfigStoreTest, DependencyCheckThatCannotStartRetriesEvery800Ms) {
    // The first two starts fail and the third succeeds. Failed starts count as checks too.
    client_->FailDependencyCheckStarts(2);
    RemoteConfigDataStore& store = AddStore();
    const std::string failure = "Remote config dependency check and fix failed: dependency check could not start";
    struct Step {
        int runTo;  // frames at 1/60 s since the start
        int checks;
    };
    // Attempts at 0.2 s, 1.0 s and 1.8 s after the start step.
    int ran = 0;
    // At 60 frames a second the attempts fall near frames 12, 60 and 108. The stops at 50, 70, 100
    // and 125 lie between them, so a frame of drift does no harm, and the unchanged count at 100
    // shows that no retry comes early.
    for (const Step step : {Step{50, 1}, Step{70, 2}, Step{100, 2}, Step{125, 3}}) {
        RunFrames(step.runTo - ran);
        ran = step.runTo;
        EXPECT_EQ(client_->DependencyCheckCount(), step.checks) << "at frame " << ran;
    }
    const std::vector<std::string> errors = log_.Texts(LogLevel::Error);
    // Each failed start logs its own line; the third attempt adds none.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), failure), 2);
    RunFrames(10);
    EXPECT_EQ(client_->FetchCount(), 1);
    EXPECT_TRUE(store.IsAlreadyFetched());
}

// A bad status is logged but does not end the sequence: the fetch still runs and its values are
// applied. Only a check that cannot start is retried.
TEST_F(RemoteConfigStoreTest, UnavailableDependenciesStillFetch) {
    client_->SetDependencyStatus(DependencyStatus::UnavailableOther);
    RemoteConfigDataStore& store = AddStore();
    RunFrames(60);
    EXPECT_TRUE(log_.Contains("Could not resolve all remote config dependencies: UnavailableOther"));
    EXPECT_TRUE(store.IsAlreadyFetched());
}

// The real client finishes the check on its worker; what runs there must leave the fields alone.
TEST_F(RemoteConfigStoreTest, DependencyContinuationOnAWorkerPostsItsFieldWork) {
    // Held operations wait for ReleaseHeld, which completes them on the thread that calls it. That
    // lets the test choose the worker thread and the moment.
    client_->HoldOperations(true);
    Store().SetString("StageIdList", "4,5,6,7");
    RemoteConfigDataStore& store = AddStore();
    // Half a second: the check has started and is now held, and only the registration made at the
    // start has happened.
    RunFrames(30);
    ASSERT_EQ(client_->DependencyCheckCount(), 1);
    ASSERT_EQ(client_->SetDefaultsCount(), 1);

    // The join ends the worker before the counters are read, so there is no race, and no frame
    // runs in between. Work posted to the main thread is therefore still waiting when the next
    // line looks.
    std::thread([this] { client_->ReleaseHeld(); }).join();
    EXPECT_EQ(client_->SetDefaultsCount(), 1);  // posted to the main thread
    EXPECT_EQ(client_->FetchCount(), 1);        // started from the worker
    RunFrames(1);
    ASSERT_EQ(client_->SetDefaultsCount(), 2);
    EXPECT_EQ(client_->LastDefaults().at("StageIdList"), RemoteConfigDefault(std::vector<int>{4, 5, 6, 7}));

    // The fetch started by the worker is itself held. Holding is switched off first, so that
    // whatever follows its release completes without another release.
    client_->HoldOperations(false);
    std::thread([this] { client_->ReleaseHeld(); }).join();
    RunFrames(5);
    EXPECT_TRUE(store.IsAlreadyFetched());
    // The server sent no stage list, so the stored one is still in force after the values are
    // applied.
    EXPECT_EQ(store.StageIdList.Value, (std::vector<int>{4, 5, 6, 7}));
}

TEST_F(RemoteConfigStoreTest, CheckFinishingAfterTheStoreIsGoneDoesNothing) {
    client_->HoldOperations(true);
    RemoteConfigDataStore& store = AddStore();
    RunFrames(30);
    ASSERT_EQ(client_->DependencyCheckCount(), 1);
    // The store goes away while its dependency check is still held; the extra frame lets the
    // removal take effect before the worker resumes.
    world_.Destroy(store.GetGameObject());
    RunFrames(1);
    std::thread([this] { client_->ReleaseHeld(); }).join();
    RunFrames(5);
    // The late continuation must notice that its store is gone. Going on would touch a destroyed
    // object, and would show here as a second registration or a fetch.
    EXPECT_EQ(client_->SetDefaultsCount(), 1);
    EXPECT_EQ(client_->FetchCount(), 0);
}

TEST_F(RemoteConfigStoreTest, SecondStoreInALaterSceneRemovesItself) {
    // The scene builds a store on each load, so loading it twice produces a second one beside the
    // first, which has survived in the persistent scene.
    world_.RegisterScene("GameScene",
                         [](World& w) { w.CreateGameObject("RemoteConfig").AddComponent<RemoteConfigDataStore>(); });
    world_.LoadSceneNow("GameScene");
    RemoteConfigDataStore* first = RemoteConfigDataStore::Instance();
    ASSERT_NE(first, nullptr);
    RunFrames(30);
    world_.LoadScene("GameScene");
    RunFrames(2);
    // The older store stays the instance and the newcomer leaves, so pointers other code holds to
    // the first remain good.
    EXPECT_EQ(RemoteConfigDataStore::Instance(), first);
    std::vector<RemoteConfigDataStore*> stores;
    world_.FindObjectsOfType(stores);
    EXPECT_EQ(stores.size(), 1u);
    EXPECT_EQ(client_->DependencyCheckCount(), 1);
}

// A hostile or mistyped remote scalar: the key's current value stays and one warning names
// the key and the value.
struct RemoteScalarCase {
    // Becomes the test's name, so it must be unique and made of letters, digits or underscores.
    const char* name;
    const char* key;
    RemoteConfigDefault remote;
    // Returns the field as text, so that integer, boolean and string fields fit one table and one
    // comparison.
    std::string (*read)(const RemoteConfigDataStore&);
    std::string value;    // what the field holds after the fetch
    const char* warning;  // the one warning line, or nullptr for none
};

void PrintTo(const RemoteScalarCase& c, std::ostream* os) { *os << c.name; }

// These readers give the table plain function pointers, one for each field it covers.
std::string SensitiveType(const RemoteConfigDataStore& s) { return std::to_string(s.SensitiveType.Value); }
std::string RoomIntercept(const RemoteConfigDataStore& s) { return s.RoomIntercept.Value ? "true" : "false"; }
std::string Timing(const RemoteConfigDataStore& s) { return std::to_string(s.RoomInterceptTiming.Value); }
std::string Span(const RemoteConfigDataStore& s) { return std::to_string(s.InterstitalSpan.Value); }
std::string Pattern(const RemoteConfigDataStore& s) { return std::to_string(s.ResultRewardButtonPattern.Value); }
std::string Icon(const RemoteConfigDataStore& s) { return s.PushIcon.Value; }

class RemoteScalarTest : public RemoteConfigStoreTest, public ::testing::WithParamInterface<RemoteScalarCase> {};

TEST_P(RemoteScalarTest, ABadValueKeepsTheCurrentOneAndIsNamed) {
    const RemoteScalarCase& c = GetParam();
    // Only the key under test comes from the server, so a warning in the log can only be about
    // that key or a fault elsewhere.
    client_->SetServerValues({{c.key, c.remote}});
    RemoteConfigDataStore& store = AddStore();
    RunFrames(60);
    ASSERT_TRUE(store.IsAlreadyFetched());
    EXPECT_EQ(c.read(store), c.value);
    const std::vector<std::string> warnings = log_.Texts(LogLevel::Warning);
    if (c.warning) {
        // Demands exactly one warning: a second line for the same value fails as well.
        EXPECT_THAT(warnings, ::testing::ElementsAre(c.warning));
    } else {
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
}

// Values must be checked before they are narrowed to 32 bits: 4294967297 would become 1 and
// 4294967296 would become 0, both inside their ranges, and a wrong setting would pass unnoticed.
// Text is accepted where its meaning is exact, so "3.0" reads as 3 while "2.5" is refused instead
// of rounded, and "OFF" counts as false. Warnings quote a value that came as text and print a
// number bare, which shows the type the server sent.
INSTANTIATE_TEST_SUITE_P(
    Scalars, RemoteScalarTest,
    ::testing::Values(
        RemoteScalarCase{"TimingMaxInt", "RoomInterceptTiming", int64_t{2147483647}, Timing, "2",
                         "Remote config \"RoomInterceptTiming\": value 2147483647 is outside 0..1000; using 2"},
        RemoteScalarCase{"TimingText", "RoomInterceptTiming", std::string("soon"), Timing, "2",
                         "Remote config \"RoomInterceptTiming\": value \"soon\" is not a whole number; using 2"},
        RemoteScalarCase{"TimingFraction", "RoomInterceptTiming", std::string("2.5"), Timing, "2",
                         "Remote config \"RoomInterceptTiming\": value \"2.5\" is not a whole number; using 2"},
        RemoteScalarCase{"TimingWholeFloat", "RoomInterceptTiming", std::string("3.0"), Timing, "3", nullptr},
        RemoteScalarCase{"SensitiveTypeText", "SensitiveType", std::string("fast"), SensitiveType, "0",
                         "Remote config \"SensitiveType\": value \"fast\" is not a whole number; using 0"},
        RemoteScalarCase{"SensitiveTypeEmpty", "SensitiveType", std::string(""), SensitiveType, "0",
                         "Remote config \"SensitiveType\": value \"\" is not a whole number; using 0"},
        RemoteScalarCase{"SensitiveTypePast32Bits", "SensitiveType", int64_t{4294967297}, SensitiveType, "0",
                         "Remote config \"SensitiveType\": value 4294967297 is outside 0..99; using 0"},
        RemoteScalarCase{"InterceptWord", "RoomIntercept", std::string("maybe"), RoomIntercept, "true",
                         "Remote config \"RoomIntercept\": value \"maybe\" is neither a true nor a false word; "
                         "using true"},
        RemoteScalarCase{"InterceptOff", "RoomIntercept", std::string("OFF"), RoomIntercept, "false", nullptr},
        RemoteScalarCase{"SpanNegative", "InterstitalSpan", int64_t{-1}, Span, "30",
                         "Remote config \"InterstitalSpan\": value -1 is outside 0..86400; using 30"},
        RemoteScalarCase{"SpanHuge", "InterstitalSpan", std::string("1e300"), Span, "30",
                         "Remote config \"InterstitalSpan\": value \"1e300\" is not a whole number; using 30"},
        RemoteScalarCase{"PatternPast32Bits", "ResultRewardButtonPattern", int64_t{4294967296}, Pattern, "1",
                         "Remote config \"ResultRewardButtonPattern\": value 4294967296 is outside 0..1000; using 1"},
        RemoteScalarCase{"IconEmpty", "PushIcon", std::string(""), Icon, "icon_s",
                         "Remote config \"PushIcon\": value is empty; using \"icon_s\""}),
    [](const ::testing::TestParamInfo<RemoteScalarCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace herd
