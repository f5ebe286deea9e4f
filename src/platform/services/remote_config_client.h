#pragma once
// The remote-configuration client: defaults, one fetch of key -> value from a server
// (or a file), activation, and a record of how the last fetch went.
//
// Threads: every operation may be called from any thread. Operations return a
// RemoteConfigTask. ContinueWith runs on whichever thread finishes the task (the
// dependency check finishes on the client's worker thread); ContinueWithOnMainThread
// always goes through the posting function given to the client, which the engine backs
// with its main-thread queue.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace herd {

class HttpExchange;

using PostToMainThread = std::function<void(std::function<void()>)>;

enum class TaskStatus { Running, Completed, Faulted, Canceled };

template <typename T>
class RemoteConfigPromise;

// A shared handle to the outcome of one asynchronous operation. Copies see the same task.
template <typename T>
class RemoteConfigTask {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    using Continuation = std::function<void(const RemoteConfigTask&)>;

    TaskStatus Status() const {
        std::lock_guard lock(state_->mutex);
        return state_->status;
    }
    bool IsDone() const { return Status() != TaskStatus::Running; }
    bool IsCompleted() const { return Status() == TaskStatus::Completed; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }

    // The result of a completed task; throws std::logic_error otherwise.
    const Stored& Result() const requires(!std::is_void_v<T>) {
        std::lock_guard lock(state_->mutex);
        if (state_->status != TaskStatus::Completed) {
            throw std::logic_error("result read from a task that did not complete");
        }
        return *state_->value;
    }
    // Why a faulted task failed.
    std::string Error() const {
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }

    // Runs fn on the thread that finishes this task, or at once on the caller's thread
    // when it has already finished. The returned task finishes after fn (faulted if fn throws).
    RemoteConfigTask<void> ContinueWith(Continuation fn) const { return Chain(std::move(fn), false); }
    // Runs fn on the main thread, through the posting function, once this task finishes.
    RemoteConfigTask<void> ContinueWithOnMainThread(Continuation fn) const { return Chain(std::move(fn), true); }

    // Blocks until the task finishes or the timeout passes; true if it finished.
    // For shutdown paths and tests; the game never waits on a task.
    bool WaitFor(std::chrono::milliseconds timeout) const {
        std::unique_lock lock(state_->mutex);
        return state_->done.wait_for(lock, timeout, [&] { return state_->status != TaskStatus::Running; });
    }

    static RemoteConfigTask FromResult(PostToMainThread post, Stored value = {}) {
        RemoteConfigPromise<T> promise(std::move(post));
        promise.SetResult(std::move(value));
        return promise.Task();
    }

private:
    friend class RemoteConfigPromise<T>;
    template <typename U>
    friend class RemoteConfigTask;

    struct State {
        std::mutex mutex;
        std::condition_variable done;
        TaskStatus status = TaskStatus::Running;
        std::optional<Stored> value;
        std::string error;
        std::vector<Continuation> continuations;
        PostToMainThread post;
    };

    explicit RemoteConfigTask(std::shared_ptr<State> state) : state_(std::move(state)) {}

    RemoteConfigTask<void> Chain(Continuation fn, bool onMainThread) const;

    void Finish(TaskStatus status, std::optional<Stored> value, std::string error) const {
        std::vector<Continuation> continuations;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->status != TaskStatus::Running) return;
            state_->status = status;
            state_->value = std::move(value);
            state_->error = std::move(error);
            continuations.swap(state_->continuations);
        }
        state_->done.notify_all();
        for (Continuation& continuation : continuations) continuation(*this);
    }

    std::shared_ptr<State> state_;
};

// The producing side of a task. Only the first Set* call counts.
template <typename T>
class RemoteConfigPromise {
    using Stored = typename RemoteConfigTask<T>::Stored;

public:
    explicit RemoteConfigPromise(PostToMainThread post) :
        task_(std::make_shared<typename RemoteConfigTask<T>::State>()) {
        task_.state_->post = std::move(post);
    }

    RemoteConfigTask<T> Task() const { return task_; }
    void SetResult(Stored value = {}) const { task_.Finish(TaskStatus::Completed, std::move(value), {}); }
    void SetFault(std::string error) const { task_.Finish(TaskStatus::Faulted, std::nullopt, std::move(error)); }
    void SetCanceled() const { task_.Finish(TaskStatus::Canceled, std::nullopt, {}); }

private:
    RemoteConfigTask<T> task_;
};

template <typename T>
RemoteConfigTask<void> RemoteConfigTask<T>::Chain(Continuation fn, bool onMainThread) const {
    RemoteConfigPromise<void> next(state_->post);
    Continuation run = [fn = std::move(fn), next](const RemoteConfigTask& task) {
        try {
            fn(task);
            next.SetResult();
        } catch (const std::exception& e) {
            next.SetFault(e.what());
        } catch (...) {
            next.SetFault("unknown exception");
        }
    };
    if (onMainThread) {
        PostToMainThread post = state_->post;
        run = [run = std::move(run), post](const RemoteConfigTask& task) { post([run, task] { run(task); }); };
    }
    {
        std::unique_lock lock(state_->mutex);
        if (state_->status == TaskStatus::Running) {
            state_->continuations.push_back(std::move(run));
            return next.Task();
        }
    }
    run(*this);
    return next.Task();
}

// Whether the client can work on this machine; only Available lets it reach a server.
enum class DependencyStatus {
    Available,
    UnavailableInvalid,  // the configured address cannot be used
    UnavailableOther,
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Invalid, Throttled, Error };

struct RemoteConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;  // until a fetch has ended
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
    std::chrono::system_clock::time_point throttledEndTime{};
    std::chrono::system_clock::time_point fetchTime{};  // of the last successful fetch
};

// A default as the game registers it; a list is rendered as decimals joined by ",".
using RemoteConfigDefault = std::variant<int64_t, bool, std::string, std::vector<int>>;
using RemoteConfigDefaults = std::map<std::string, RemoteConfigDefault>;

enum class ValueSource { Static, Default, Remote };

// One value, readable in each of the forms the game asks for.
class RemoteConfigValue {
public:
    RemoteConfigValue() = default;
    RemoteConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}
    static RemoteConfigValue FromDefault(const RemoteConfigDefault& value);

    const std::string& AsText() const { return text_; }
    // Decimal text; a number with a fraction is cut toward zero; anything else reads 0.
    int64_t AsInt64() const;
    // "1", "true", "t", "yes", "y", "on" (any case) read true; anything else false.
    bool AsBool() const;
    // For callers that must tell a bad value from a real 0 or false: a whole number that
    // fits in 64 bits ("3", "-2", "3.0", "1e3"), else none.
    std::optional<int64_t> AsWholeNumber() const;
    // One of AsBool's true words, or "0", "false", "f", "no", "n", "off" (any case), else none.
    std::optional<bool> AsBoolWord() const;
    ValueSource Source() const { return source_; }

private:
    std::string text_;
    ValueSource source_ = ValueSource::Static;
};

class RemoteConfigClient {
public:
    virtual ~RemoteConfigClient() = default;

    virtual RemoteConfigTask<DependencyStatus> CheckAndFixDependencies() = 0;
    // Replaces the registered defaults.
    virtual RemoteConfigTask<void> SetDefaults(const RemoteConfigDefaults& defaults) = 0;
    // Asks the server unless a fetch succeeded less than cacheExpiration ago.
    // Completes on success; faults when throttled or failed (Info says which).
    virtual RemoteConfigTask<void> Fetch(std::chrono::seconds cacheExpiration) = 0;
    // Makes the fetched values current; the result says whether there were any to apply.
    virtual RemoteConfigTask<bool> Activate() = 0;
    virtual RemoteConfigInfo Info() const = 0;
    // The activated value, else the registered default, else an empty static value.
    virtual RemoteConfigValue GetValue(std::string_view key) const = 0;
    // Every key that has an activated value or a default, sorted.
    virtual std::vector<std::string> Keys() const = 0;
};

// Keeps defaults, fetched and activated values, and the info record; shared by the
// real client and the fake so both read values the same way.
class RemoteConfigValues {
public:
    void SetDefaults(const RemoteConfigDefaults& defaults);
    void SetFetched(std::map<std::string, std::string> values);
    bool Activate();
    RemoteConfigValue Get(std::string_view key) const;
    std::vector<std::string> Keys() const;
    RemoteConfigInfo Info() const;
    void SetInfo(const RemoteConfigInfo& info);
    // When the last fetch succeeded, if it ever did.
    std::optional<std::chrono::system_clock::time_point> LastSuccess() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, RemoteConfigValue, std::less<>> defaults_;
    std::map<std::string, RemoteConfigValue, std::less<>> active_;
    std::optional<std::map<std::string, std::string>> fetched_;
    RemoteConfigInfo info_;
    std::optional<std::chrono::system_clock::time_point> lastSuccess_;
};

// Fetches a JSON object of key -> string, number or boolean over HTTP(S) from
// "http://host:port/path", or reads it from "file:PATH", on its own worker thread.
class HttpRemoteConfigClient final : public RemoteConfigClient {
public:
    struct Options {
        std::optional<std::string> address;
        std::chrono::milliseconds timeout{5000};
        std::size_t maxBodyBytes = 1 << 20;
        // A server's Retry-After beyond this is cut to it, with a warning.
        std::chrono::seconds maxRetryAfter{86'400};
    };

    HttpRemoteConfigClient(Options options, PostToMainThread postToMainThread);
    // Aborts a request in flight, joins the worker, and cancels work not yet started.
    ~HttpRemoteConfigClient() override;
    HttpRemoteConfigClient(const HttpRemoteConfigClient&) = delete;
    HttpRemoteConfigClient& operator=(const HttpRemoteConfigClient&) = delete;

    RemoteConfigTask<DependencyStatus> CheckAndFixDependencies() override;
    RemoteConfigTask<void> SetDefaults(const RemoteConfigDefaults& defaults) override;
    RemoteConfigTask<void> Fetch(std::chrono::seconds cacheExpiration) override;
    RemoteConfigTask<bool> Activate() override;
    RemoteConfigInfo Info() const override { return values_.Info(); }
    RemoteConfigValue GetValue(std::string_view key) const override { return values_.Get(key); }
    std::vector<std::string> Keys() const override { return values_.Keys(); }

private:
    struct Outcome;
    // A job runs on the worker; it is called with true instead when the client closes first.
    using Job = std::function<void(bool canceled)>;

    void Enqueue(Job job);
    void WorkerLoop();
    Outcome FetchNow();
    Outcome FetchHttp(const std::string& address);
    Outcome FetchFile(const std::string& path);
    Outcome ParseBody(const std::string& body, const std::string& source);

    Options options_;
    PostToMainThread post_;
    RemoteConfigValues values_;

    std::mutex jobsMutex_;
    std::condition_variable jobsReady_;
    std::deque<Job> jobs_;
    bool closing_ = false;
    HttpExchange* inFlight_ = nullptr;  // guarded by jobsMutex_, so the destructor can stop it
    std::thread worker_;
};

// A scriptable client for game tests. Operations finish at once by default; with
// HoldOperations(true) the dependency check and fetches wait for ReleaseHeld().
class FakeRemoteConfigClient final : public RemoteConfigClient {
public:
    // Pending completes the task but leaves the info record saying a fetch is still pending.
    enum class FetchOutcome { Success, Throttled, Error, Invalid, Pending, Canceled };

    explicit FakeRemoteConfigClient(PostToMainThread postToMainThread) : post_(std::move(postToMainThread)) {}

    // Scripting.
    void SetDependencyStatus(DependencyStatus status) { dependencyStatus_ = status; }
    // The next `count` dependency checks throw std::runtime_error instead of starting.
    void FailDependencyCheckStarts(int count) { failingChecks_ = count; }
    void SetServerValues(const RemoteConfigDefaults& values);
    void SetFetchOutcome(FetchOutcome outcome) { fetchOutcome_ = outcome; }
    void SetThrottledEndTime(std::chrono::system_clock::time_point time) { throttledEnd_ = time; }
    void HoldOperations(bool hold) { hold_ = hold; }
    void ReleaseHeld();

    // What the game did.
    int DependencyCheckCount() const { return dependencyChecks_; }
    int SetDefaultsCount() const { return setDefaultsCount_; }
    int FetchCount() const { return fetchCount_; }
    int ActivateCount() const { return activateCount_; }
    std::chrono::seconds LastCacheExpiration() const { return lastCacheExpiration_; }
    const RemoteConfigDefaults& LastDefaults() const { return lastDefaults_; }

    RemoteConfigTask<DependencyStatus> CheckAndFixDependencies() override;
    RemoteConfigTask<void> SetDefaults(const RemoteConfigDefaults& defaults) override;
    RemoteConfigTask<void> Fetch(std::chrono::seconds cacheExpiration) override;
    RemoteConfigTask<bool> Activate() override;
    RemoteConfigInfo Info() const override { return values_.Info(); }
    RemoteConfigValue GetValue(std::string_view key) const override { return values_.Get(key); }
    std::vector<std::string> Keys() const override { return values_.Keys(); }

private:
    void FinishFetch(const RemoteConfigPromise<void>& promise);

    PostToMainThread post_;
    RemoteConfigValues values_;
    DependencyStatus dependencyStatus_ = DependencyStatus::Available;
    int failingChecks_ = 0;
    std::map<std::string, std::string> serverValues_;
    FetchOutcome fetchOutcome_ = FetchOutcome::Success;
    std::chrono::system_clock::time_point throttledEnd_{};
    bool hold_ = false;
    std::vector<std::function<void()>> held_;
    int dependencyChecks_ = 0;
    int setDefaultsCount_ = 0;
    int fetchCount_ = 0;
    int activateCount_ = 0;
    std::chrono::seconds lastCacheExpiration_{-1};
    RemoteConfigDefaults lastDefaults_;
};

// The client the app uses: a real one that fetches from `address` when one is given,
// else one that keeps its defaults (its fetch fails with an error line).
std::unique_ptr<RemoteConfigClient> CreateRemoteConfigClient(std::optional<std::string> address,
                                                             PostToMainThread postToMainThread);

}  // namespace herd
