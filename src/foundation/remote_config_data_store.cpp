#include "foundation/remote_config_data_store.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>

#include "foundation/stage_templates.h"
#include "foundation/value_bounds.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/settings_store.h"
#include "platform/core/world.h"

namespace herd {

HERD_COMPONENT(RemoteConfigDataStore) {}

namespace {

constexpr std::string_view kStageIdListKey = "StageIdList";

std::vector<int> OneToFortyTwo() {
    std::vector<int> ids(42);
    std::iota(ids.begin(), ids.end(), 1);
    return ids;
}

std::string Join(const std::vector<int>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}

// A signed 32-bit decimal, as the platform's integer parse takes it: surrounding white
// space and a leading "+" or "-" are allowed, nothing else.
bool TryParseInt32(std::string_view piece, int& out) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!piece.empty() && isSpace(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && isSpace(piece.back())) piece.remove_suffix(1);
    if (piece.size() > 1 && piece.front() == '+' && piece[1] != '-') piece.remove_prefix(1);
    if (piece.empty()) return false;
    return ParseNumber(piece, out);
}

// The pieces between any of `separators` that parse as integers, in order.
std::vector<int> ParseIntList(std::string_view text, std::string_view separators) {
    std::vector<int> kept;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find_first_of(separators, start);
        int value = 0;
        if (TryParseInt32(text.substr(start, end - start), value)) kept.push_back(value);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return kept;
}

std::string FormatDateTime(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

std::string Describe(const RemoteConfigTask<DependencyStatus>& task) {
    if (task.IsCanceled()) return "canceled";
    if (task.IsFaulted()) return "failed (" + task.Error() + ")";
    switch (task.Result()) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "unknown";
}

std::shared_ptr<RemoteConfigClient>& InstalledClient() {
    static std::shared_ptr<RemoteConfigClient> client;
    return client;
}

}  // namespace

// The main thread's queue, and the store as the client's worker may reach it: the store
// clears `store` (under the lock) when it goes, so a continuation still running on the
// worker never calls into a dead store.
struct RemoteConfigDataStore::MainContext {
    MainThreadQueue* queue = nullptr;
    std::thread::id mainThread;
    std::mutex storeMutex;
    RemoteConfigDataStore* store = nullptr;

    bool IsMainThread() const { return std::this_thread::get_id() == mainThread; }
};

RemoteConfigDataStore::RemoteConfigDataStore() :
    SensitiveType("SensitiveType", 0),
    StageIdList("StageIdList", OneToFortyTwo()),
    RoomIntercept("RoomIntercept", true),
    RoomInterceptTiming("RoomInterceptTiming", 2),
    InterstitalSpan("InterstitalSpan", 30),
    PushIcon("PushIcon", "icon_s"),
    PresentGetSpan("PresentGetSpan", {3, 10}),
    ResultRewardButtonPattern("ResultRewardButtonPattern", 1) {}

RemoteConfigDataStore::~RemoteConfigDataStore() {
    if (_mainContext) {
        std::lock_guard lock(_mainContext->storeMutex);
        _mainContext->store = nullptr;
    }
    // _client may be the last owner of a client whose worker is still busy; its destructor
    // joins the worker, whose continuations now find no store.
}

void RemoteConfigDataStore::SetClient(std::shared_ptr<RemoteConfigClient> client) {
    InstalledClient() = std::move(client);
}

std::shared_ptr<RemoteConfigClient> RemoteConfigDataStore::Client() { return InstalledClient(); }

void RemoteConfigDataStore::PostToWorld(std::function<void()> work) {
    if (!World::HasCurrent()) return;
    World::Current().MainThread().Post(std::move(work));
}

RemoteConfigClient& RemoteConfigDataStore::ClientRef() {
    if (!_client) {
        _client = InstalledClient();
        if (!_client) _client = CreateRemoteConfigClient(std::nullopt, &RemoteConfigDataStore::PostToWorld);
    }
    return *_client;
}

void RemoteConfigDataStore::PostToMainContext(std::function<void()> work) {
    if (!_mainContext) throw std::runtime_error("no main-thread context before the start step");
    _mainContext->queue->Post(std::move(work));
}

void RemoteConfigDataStore::Start() {
    ClientRef();
    auto context = std::make_shared<MainContext>();
    context->queue = &GetWorld().MainThread();
    context->mainThread = std::this_thread::get_id();
    context->store = this;
    _mainContext = std::move(context);

    OnFetched.Add([this] { SettingsStore::Current().SetString(kStageIdListKey, Join(StageIdList.Value)); });
    GetWorld().DontDestroyOnLoad(GetGameObject());
    // A stage loop that starts in this same frame (a run that opens the game scene
    // directly) reads the list before the posted load runs: it must already be the stored one.
    LoadStoredStageIdList();
    SetDefaults();
    Invoke(&RemoteConfigDataStore::_Delay, 0.2f);
}

void RemoteConfigDataStore::SetDefaults() {
    if (!_mainContext || _mainContext->IsMainThread()) {
        SetDefaultsOnMainThread();
        return;
    }
    // Called from the client's worker: the fields may be written on the main thread at any
    // moment, so the whole step, reads included, runs there at the next pump.
    Ref<RemoteConfigDataStore> self(this);
    try {
        PostToMainContext([self] {
            if (RemoteConfigDataStore* store = self.Get()) store->SetDefaultsOnMainThread();
        });
    } catch (const std::exception& e) {
        Log::Error("[ERROR] in SetDefaults()");
        Log::Error(StageIdList.PropertyName + ": " + e.what());
    }
}

void RemoteConfigDataStore::SetDefaultsOnMainThread() {
    RemoteConfigDefaults defaults;
    Ref<RemoteConfigDataStore> self(this);
    try {
        PostToMainContext([self] {
            if (RemoteConfigDataStore* store = self.Get()) store->LoadStoredStageIdList();
        });
    } catch (const std::exception& e) {
        Log::Error("[ERROR] in SetDefaults()");
        Log::Error(StageIdList.PropertyName + ": " + e.what());
    }
    defaults.emplace(StageIdList.PropertyName, StageIdList.Value);
    defaults.emplace(SensitiveType.PropertyName, int64_t{SensitiveType.Value});
    defaults.emplace(RoomIntercept.PropertyName, RemoteConfigDefault(std::in_place_type<bool>, RoomIntercept.Value));
    defaults.emplace(RoomInterceptTiming.PropertyName, int64_t{RoomInterceptTiming.Value});
    defaults.emplace(InterstitalSpan.PropertyName, int64_t{InterstitalSpan.Value});
    defaults.emplace(PushIcon.PropertyName, PushIcon.Value);
    defaults.emplace(PresentGetSpan.PropertyName, Join(PresentGetSpan.Value));
    defaults.emplace(ResultRewardButtonPattern.PropertyName, int64_t{ResultRewardButtonPattern.Value});
    ClientRef().SetDefaults(defaults);
}

void RemoteConfigDataStore::LoadStoredStageIdList() {
    SettingsStore& settings = SettingsStore::Current();
    // With nothing stored the default read back would be the list in force: it stays as it is.
    if (!settings.HasKey(kStageIdListKey)) return;
    const std::string text = settings.GetString(kStageIdListKey, Join(StageIdList.Value));
    TakeStageIdList(ParseIntList(text, ",; "), "stored value \"" + text + "\"");
}

// Deliberate mend: an id without a shipped template leaves the loop nothing to build at
// that level, and a stored list of such ids would do so in every later run, offline too.
// Those entries are dropped; a list with nothing left is refused whole.
void RemoteConfigDataStore::TakeStageIdList(std::vector<int> ids, const std::string& source) {
    std::vector<int> unknown;
    std::erase_if(ids, [&unknown](int id) {
        if (IsShippedStage(id)) return false;
        unknown.push_back(id);
        return true;
    });
    const std::string where = StageIdList.PropertyName + ": " + source;
    const std::string missing = "no stage template for " + Join(unknown);
    if (ids.empty()) {
        Log::Warning(where + " names no shipped stage" + (unknown.empty() ? "" : " (" + missing + ")") + "; keeping " +
                     Join(StageIdList.Value));
        return;
    }
    if (!unknown.empty()) Log::Warning(where + ": " + missing + "; dropped");
    StageIdList.Value = std::move(ids);
}

void RemoteConfigDataStore::_Delay() {
    std::shared_ptr<MainContext> context = _mainContext;
    try {
        ClientRef().CheckAndFixDependencies().ContinueWith([context](const RemoteConfigTask<DependencyStatus>& task) {
            std::lock_guard lock(context->storeMutex);
            if (RemoteConfigDataStore* store = context->store) store->OnDependenciesChecked(task);
        });
    } catch (const std::exception& e) {
        Log::Error(std::string("Remote config dependency check and fix failed: ") + e.what());
        Invoke(&RemoteConfigDataStore::_Delay, 0.8f);
    }
}

// On whichever thread the client finished the check.
void RemoteConfigDataStore::OnDependenciesChecked(const RemoteConfigTask<DependencyStatus>& task) {
    if (task.IsCompleted() && task.Result() == DependencyStatus::Available) {
        Log::Info("Remote config dependencies are available.");
    } else {
        Log::Error("Could not resolve all remote config dependencies: " + Describe(task));
    }
    SetDefaults();
    FetchValues();
}

RemoteConfigTask<void> RemoteConfigDataStore::FetchValues() {
    Ref<RemoteConfigDataStore> self(this);
    return ClientRef()
        .Fetch(std::chrono::seconds(0))
        .ContinueWithOnMainThread([self](const RemoteConfigTask<void>& task) {
            if (RemoteConfigDataStore* store = self.Get()) store->FetchComplete(task);
        });
}

void RemoteConfigDataStore::FetchComplete(const RemoteConfigTask<void>& fetchTask) {
    if (fetchTask.IsCanceled()) {
        Log::Warning("Fetch canceled.");
    } else if (fetchTask.IsFaulted()) {
        Log::Warning("Fetch encountered an error.");
    } else if (fetchTask.IsCompleted()) {
        Log::Info("Fetch completed successfully!");
    }
    const RemoteConfigInfo info = ClientRef().Info();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success: {
            Ref<RemoteConfigDataStore> self(this);
            ClientRef().Activate().ContinueWithOnMainThread([self, info](const RemoteConfigTask<bool>&) {
                if (RemoteConfigDataStore* store = self.Get()) store->OnActivated(info);
            });
            break;
        }
        case LastFetchStatus::Failure:
            switch (info.lastFetchFailureReason) {
                case FetchFailureReason::Throttled:
                    Log::Warning("Fetch throttled until " + FormatDateTime(info.throttledEndTime));
                    break;
                case FetchFailureReason::Error: Log::Warning("Fetch failed for unknown reason"); break;
                case FetchFailureReason::Invalid:
                case FetchFailureReason::None: break;
            }
            break;
        case LastFetchStatus::Pending: Log::Info("Latest Fetch call still pending."); break;
    }
}

void RemoteConfigDataStore::OnActivated(const RemoteConfigInfo& info) {
    Log::Info("Remote data loaded and ready (last fetch time " + FormatDateTime(info.fetchTime) + ").");
    ApplyValues();
    _isAlreadyFetched = true;
    if (!OnFetched.HasHandlers()) return;
    Ref<RemoteConfigDataStore> self(this);
    try {
        PostToMainContext([self] {
            if (RemoteConfigDataStore* store = self.Get()) store->OnFetched.Raise();
        });
    } catch (const std::exception& e) {
        Log::Error(std::string("Remote config OnFetched could not be posted: ") + e.what());
    }
}

void RemoteConfigDataStore::ApplyValues() {
    ApplyValue(StageIdList);
    ApplyValue(SensitiveType, value_bounds::kSensitiveType);
    ApplyValue(RoomIntercept);
    ApplyValue(RoomInterceptTiming, value_bounds::kRoomInterceptTiming);
    ApplyValue(InterstitalSpan, value_bounds::kInterstitalSpan);
    ApplyValue(PushIcon);
    ApplyValue(PresentGetSpan);
    ApplyValue(ResultRewardButtonPattern, value_bounds::kResultRewardButtonPattern);
    Log::Info("----RC ApplyValue-----");
}

// Deliberate mend of the integer keys: the platform keeps the low 32 bits of whatever
// arrives, and reads anything that is not a number as 0. A value that is not a whole
// number, or is outside the key's range, is named in a warning and the current value stays.
void RemoteConfigDataStore::ApplyValue(RemoteConfigDataSet<int>& dataSet, IntRange range) {
    const RemoteConfigValue remote = ClientRef().GetValue(dataSet.PropertyName);
    const std::string where = "Remote config \"" + dataSet.PropertyName + "\"";
    const std::optional<int64_t> number = remote.AsWholeNumber();
    if (!number) {
        Log::Warning(where + ": value \"" + remote.AsText() + "\" is not a whole number; using " +
                     std::to_string(dataSet.Value));
        return;
    }
    dataSet.Value = static_cast<int>(InRangeOr(where, *number, range, dataSet.Value));
}

void RemoteConfigDataStore::ApplyValue(RemoteConfigDataSet<bool>& dataSet) {
    const RemoteConfigValue remote = ClientRef().GetValue(dataSet.PropertyName);
    if (const std::optional<bool> word = remote.AsBoolWord()) {
        dataSet.Value = *word;
        return;
    }
    Log::Warning("Remote config \"" + dataSet.PropertyName + "\": value \"" + remote.AsText() +
                 "\" is neither a true nor a false word; using " + (dataSet.Value ? "true" : "false"));
}

void RemoteConfigDataStore::ApplyValue(RemoteConfigDataSet<std::string>& dataSet) {
    const std::string remote = ClientRef().GetValue(dataSet.PropertyName).AsText();
    if (remote.empty()) {
        Log::Warning("Remote config \"" + dataSet.PropertyName + "\": value is empty; using \"" + dataSet.Value + "\"");
        return;
    }
    dataSet.Value = remote;
}

void RemoteConfigDataStore::ApplyValue(RemoteConfigDataSet<std::vector<int>>& dataSet) {
    const RemoteConfigValue value = ClientRef().GetValue(dataSet.PropertyName);
    const std::string remote = value.AsText();
    std::string text = remote;
    std::erase(text, ' ');
    std::vector<int> kept = ParseIntList(text, ",;");
    if (kept.empty()) return;
    // The registered default coming back is the list already in force, not one from outside.
    if (&dataSet == &StageIdList && value.Source() == ValueSource::Remote) {
        TakeStageIdList(std::move(kept), "remote value \"" + remote + "\"");
        return;
    }
    // Deliberate mend: a span of 0 or less would hand out a present every level (or never),
    // and a huge one overflows the level sums; such a list is refused whole and the current
    // spans stay.
    const IntRange spans = value_bounds::kPresentGetSpan;
    const bool spansInRange = std::all_of(kept.begin(), kept.end(), [&](int v) { return spans.Contains(v); });
    if (&dataSet == &PresentGetSpan && !spansInRange) {
        Log::Error(dataSet.PropertyName + ": remote value \"" + remote + "\" has an entry outside " + spans.Text() +
                   "; keeping " + Join(dataSet.Value));
        return;
    }
    dataSet.Value = std::move(kept);
}

}  // namespace herd
