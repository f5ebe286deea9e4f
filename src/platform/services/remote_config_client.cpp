/*
 * Fetches configuration values from an HTTP server or a file, keeps them as text, and serves them
 * over a set of defaults. Fetches and dependency checks are queued as jobs for one worker thread,
 * which runs them in order and completes their promises. A fetched set only waits in the value
 * store until Activate makes it current; until then readers see the earlier values. The store has
 * its own mutex, while jobsMutex_ guards the queue, the closing flag and the request in flight. A
 * fake client at the end uses the same store without a thread.
 */
#include "platform/services/remote_config_client.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/checked_number.h"
#include "platform/core/json_parse.h"
#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/services/http_transport.h"

namespace herd {
namespace {

using Clock = std::chrono::system_clock;

std::string JoinDecimal(const std::vector<int>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}

// The characters pass through unsigned char because std::tolower is undefined for negative values
// other than EOF, which bytes above 127 could be.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

struct HttpAddress {
    std::string origin;  // scheme://host[:port], as the HTTP client takes it
    std::string path;
};

std::optional<HttpAddress> ParseHttpAddress(const std::string& address, std::string& why) {
    size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos) {
        why = "not an http://, https:// or file: address";
        return std::nullopt;
    }
    std::string scheme = Lower(address.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https") {
        why = "unsupported scheme \"" + scheme + "\"";
        return std::nullopt;
    }
    size_t hostStart = schemeEnd + 3;
    size_t pathStart = address.find('/', hostStart);
    // Without a path pathStart is npos, so the length is huge and substr cuts it at the end of the
    // address.
    std::string hostPort = address.substr(hostStart, pathStart - hostStart);
    if (hostPort.empty() || hostPort.front() == ':') {
        why = "no host";
        return std::nullopt;
    }
    HttpAddress parsed;
    parsed.origin = scheme + "://" + hostPort;
    parsed.path = pathStart == std::string::npos ? "/" : address.substr(pathStart);
    return parsed;
}

// Text that is not a number and a negative count both give none, which the caller reports as an
// error rather than a throttle.
std::optional<int64_t> ParseRetryAfter(const std::string& text) {
    int64_t seconds = 0;
    if (!ParseNumber(text, seconds) || seconds < 0) return std::nullopt;
    return seconds;
}

// Timeouts have no case here because FetchHttp words them itself before it calls this.
std::string DescribeHttpError(const HttpResult& result) {
    switch (result.failure) {
        case HttpResult::Failure::Connection: return "could not connect";
        case HttpResult::Failure::Read: return "could not read the response";
        case HttpResult::Failure::Write: return "could not send the request";
        default: return "request failed (" + result.failureText + ")";
    }
}

}  // namespace

// ---- values ----

RemoteConfigValue RemoteConfigValue::FromDefault(const RemoteConfigDefault& value) {
    // One overload for each type a default may have. Rendering to text lets defaults and fetched
    // values share the same conversions: true becomes "true", and the list 1, 2, 3 becomes
    // "1,2,3".
    struct Render {
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const std::vector<int>& v) const { return JoinDecimal(v); }
    };
    return RemoteConfigValue(std::visit(Render{}, value), ValueSource::Default);
}

namespace {

struct ParsedNumber {
    int64_t whole = 0;
    bool hasFraction = false;
};

// Decimal text of a number that fits in 64 bits once cut toward zero.
std::optional<ParsedNumber> ParseNumber(const std::string& text) {
    // The integer reading goes first because it is exact over the whole int64 range, where a
    // double would round 9007199254740993 to 9007199254740992. The second reading takes forms such
    // as "2.7" (2, with a fraction) and "1e3" (1000, without one). Both must use up the entire
    // text, so "12abc" gives none.
    const char* begin = text.data();
    const char* end = begin + text.size();
    int64_t whole = 0;
    auto [wholeEnd, wholeEc] = std::from_chars(begin, end, whole);
    if (wholeEc == std::errc() && wholeEnd == end) return ParsedNumber{whole, false};
    double number = 0;
    auto [numberEnd, numberEc] = std::from_chars(begin, end, number);
    // 2^63 as a double: anything at or past it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // The range is checked before the cast, since converting a double that does not fit is
    // undefined. The lower end excludes -2^63 itself, but its plain decimal form was already taken
    // by the integer reading.
    if (numberEc == std::errc() && numberEnd == end && std::isfinite(number) && number > -kLimit && number < kLimit) {
        return ParsedNumber{static_cast<int64_t>(number), number != std::trunc(number)};
    }
    return std::nullopt;
}

// The words are in lower case, so text must go through Lower before it is looked up.
const std::set<std::string, std::less<>> kTrueWords = {"1", "true", "t", "yes", "y", "on"};
const std::set<std::string, std::less<>> kFalseWords = {"0", "false", "f", "no", "n", "off"};

}  // namespace

// Lenient: "2.7" gives 2, "-2.7" gives -2, and text that is no number gives 0. AsWholeNumber lets
// a caller tell those cases from a real whole number.
int64_t RemoteConfigValue::AsInt64() const {
    const std::optional<ParsedNumber> number = ParseNumber(text_);
    return number ? number->whole : 0;
}

// Whatever is not a true word counts as false, including an empty or misspelt one; AsBoolWord
// reports such text as none.
bool RemoteConfigValue::AsBool() const { return kTrueWords.contains(Lower(text_)); }

// "5" and "5.0" both give 5, while "5.5" gives none instead of being cut.
std::optional<int64_t> RemoteConfigValue::AsWholeNumber() const {
    const std::optional<ParsedNumber> number = ParseNumber(text_);
    if (!number || number->hasFraction) return std::nullopt;
    return number->whole;
}

std::optional<bool> RemoteConfigValue::AsBoolWord() const {
    const std::string word = Lower(text_);
    if (kTrueWords.contains(word)) return true;
    if (kFalseWords.contains(word)) return false;
    return std::nullopt;
}

// Replaces the whole set of defaults. The text is rendered before the lock is taken, so readers
// wait only for the move.
void RemoteConfigValues::SetDefaults(const RemoteConfigDefaults& defaults) {
    std::map<std::string, RemoteConfigValue, std::less<>> rendered;
    for (const auto& [key, value] : defaults) rendered[key] = RemoteConfigValue::FromDefault(value);
    std::lock_guard lock(mutex_);
    defaults_ = std::move(rendered);
}

// Stored aside from the active values. A second fetch before Activate replaces the first, and the
// two are not merged.
void RemoteConfigValues::SetFetched(std::map<std::string, std::string> values) {
    std::lock_guard lock(mutex_);
    fetched_ = std::move(values);
}

// Returns true only when a fetched set was waiting, so a second call without a new fetch returns
// false and leaves the active values alone.
bool RemoteConfigValues::Activate() {
    std::lock_guard lock(mutex_);
    if (!fetched_) return false;
    // The new set replaces the old one entirely. If "a" and "b" were active and the new answer
    // holds only "a", "b" falls back to its default.
    active_.clear();
    for (auto& [key, text] : *fetched_) active_[key] = RemoteConfigValue(text, ValueSource::Remote);
    fetched_.reset();
    return true;
}

// An active value wins over a default, and an unknown key gives an empty-constructed value. The
// result is a copy because the maps may change once the lock is released.
RemoteConfigValue RemoteConfigValues::Get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

std::vector<std::string> RemoteConfigValues::Keys() const {
    std::lock_guard lock(mutex_);
    // The set merges keys found in both maps and returns them sorted.
    std::set<std::string> keys;
    for (const auto& entry : active_) keys.insert(entry.first);
    for (const auto& entry : defaults_) keys.insert(entry.first);
    return {keys.begin(), keys.end()};
}

RemoteConfigInfo RemoteConfigValues::Info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

void RemoteConfigValues::SetInfo(const RemoteConfigInfo& info) {
    std::lock_guard lock(mutex_);
    info_ = info;
    // Kept apart from info_ so that a later pending or failed fetch does not erase the time the
    // cache check in Fetch relies on.
    if (info.lastFetchStatus == LastFetchStatus::Success) lastSuccess_ = info.fetchTime;
}

std::optional<Clock::time_point> RemoteConfigValues::LastSuccess() const {
    std::lock_guard lock(mutex_);
    return lastSuccess_;
}

// ---- the HTTP client ----

struct HttpRemoteConfigClient::Outcome {
    enum class Kind { Success, Throttled, Error, Canceled };
    // Error is the starting kind, which is why Failed only has to set the message.
    Kind kind = Kind::Error;
    std::map<std::string, std::string> values;
    Clock::time_point throttledEnd{};
    std::string message;  // the log line for a throttle or an error

    static Outcome Failed(std::string message) {
        Outcome outcome;
        outcome.message = std::move(message);
        return outcome;
    }
};

HttpRemoteConfigClient::HttpRemoteConfigClient(Options options, PostToMainThread postToMainThread) :
    options_(std::move(options)), post_(std::move(postToMainThread)) {
    // Started in the body, when the members the loop uses have been initialised.
    worker_ = std::thread([this] { WorkerLoop(); });
}

// Jobs still queued are not dropped: the worker runs them with canceled set, so their promises are
// completed before join returns.
HttpRemoteConfigClient::~HttpRemoteConfigClient() {
    {
        std::lock_guard lock(jobsMutex_);
        closing_ = true;
        // Called under the mutex because FetchHttp clears inFlight_ under the same one before its
        // exchange is destroyed; the pointer cannot dangle here. Without the stop, join could wait
        // for the request to time out.
        if (inFlight_) inFlight_->Stop();
    }
    jobsReady_.notify_all();
    worker_.join();
}

void HttpRemoteConfigClient::Enqueue(Job job) {
    {
        std::lock_guard lock(jobsMutex_);
        jobs_.push_back(std::move(job));
    }
    jobsReady_.notify_one();
}

void HttpRemoteConfigClient::WorkerLoop() {
    for (;;) {
        Job job;
        bool canceled = false;
        {
            std::unique_lock lock(jobsMutex_);
            jobsReady_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
            // The wait ends with an empty queue only when closing, so the thread leaves after the
            // remaining jobs have been drained.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            canceled = closing_;
        }
        // Runs without the lock, so Enqueue does not wait for a slow fetch, and FetchHttp can take
        // the mutex itself.
        job(canceled);
    }
}

RemoteConfigTask<DependencyStatus> HttpRemoteConfigClient::CheckAndFixDependencies() {
    RemoteConfigPromise<DependencyStatus> promise(post_);
    Enqueue([this, promise](bool canceled) {
        if (canceled) return promise.SetCanceled();
        // With no address the client still works: it keeps its defaults.
        const std::optional<std::string>& address = options_.address;
        DependencyStatus status = DependencyStatus::Available;
        std::string why;
        // Only the form of an HTTP address is checked, without a request. A file: address passes
        // here, and a missing file shows up when it is fetched.
        if (address && !address->starts_with("file:") && !ParseHttpAddress(*address, why)) {
            status = DependencyStatus::UnavailableInvalid;
        }
        promise.SetResult(status);
    });
    return promise.Task();
}

RemoteConfigTask<void> HttpRemoteConfigClient::SetDefaults(const RemoteConfigDefaults& defaults) {
    // Done on the caller's thread rather than queued, so the defaults can be read as soon as this
    // returns, even during a fetch.
    values_.SetDefaults(defaults);
    return RemoteConfigTask<void>::FromResult(post_);
}

RemoteConfigTask<bool> HttpRemoteConfigClient::Activate() {
    // Also immediate: it takes what has been fetched so far and does not wait for queued fetches.
    return RemoteConfigTask<bool>::FromResult(post_, values_.Activate());
}

// The work runs as one job on the worker, so two fetches never overlap, and the cache check sees
// the result of those queued earlier.
RemoteConfigTask<void> HttpRemoteConfigClient::Fetch(std::chrono::seconds cacheExpiration) {
    RemoteConfigPromise<void> promise(post_);
    Enqueue([this, promise, cacheExpiration](bool canceled) {
        if (canceled) return promise.SetCanceled();
        std::optional<Clock::time_point> lastSuccess = values_.LastSuccess();
        // With an expiration of 3600 s, a success 600 s ago completes the task without a request
        // and leaves the info unchanged. Zero or less forces a fetch, and failed fetches do not
        // count because only successes set this time.
        if (cacheExpiration.count() > 0 && lastSuccess && Clock::now() - *lastSuccess < cacheExpiration) {
            return promise.SetResult();
        }
        // This copy is reused for the final state, so fields an outcome does not set, such as the
        // last fetch time after a failure, keep their values.
        RemoteConfigInfo info = values_.Info();
        info.lastFetchStatus = LastFetchStatus::Pending;
        values_.SetInfo(info);

        Outcome outcome = FetchNow();
        switch (outcome.kind) {
            case Outcome::Kind::Success:
                // The values go in before the info and the promise, so code that runs on
                // completion and calls Activate finds them.
                values_.SetFetched(std::move(outcome.values));
                info.lastFetchStatus = LastFetchStatus::Success;
                info.lastFetchFailureReason = FetchFailureReason::None;
                info.fetchTime = Clock::now();
                values_.SetInfo(info);
                return promise.SetResult();
            case Outcome::Kind::Throttled:
                Log::Warning(outcome.message);
                info.lastFetchStatus = LastFetchStatus::Failure;
                info.lastFetchFailureReason = FetchFailureReason::Throttled;
                info.throttledEndTime = outcome.throttledEnd;
                values_.SetInfo(info);
                return promise.SetFault(outcome.message);
            case Outcome::Kind::Error:
                Log::Error(outcome.message);
                info.lastFetchStatus = LastFetchStatus::Failure;
                info.lastFetchFailureReason = FetchFailureReason::Error;
                values_.SetInfo(info);
                return promise.SetFault(outcome.message);
            // Arises only while the client is closing, so it is neither logged nor recorded as a
            // failure.
            case Outcome::Kind::Canceled: return promise.SetCanceled();
        }
    });
    return promise.Task();
}

HttpRemoteConfigClient::Outcome HttpRemoteConfigClient::FetchNow() {
    const std::optional<std::string>& address = options_.address;
    if (!address || address->empty()) {
        return Outcome::Failed("Remote config fetch failed: no address configured");
    }
    if (address->starts_with("file:")) return FetchFile(*address);
    return FetchHttp(*address);
}

HttpRemoteConfigClient::Outcome HttpRemoteConfigClient::FetchHttp(const std::string& address) {
    auto fail = [&](const std::string& what) {
        return Outcome::Failed("Remote config fetch from " + address + " failed: " + what);
    };
    std::string why;
    std::optional<HttpAddress> parsed = ParseHttpAddress(address, why);
    if (!parsed) return fail(why);

    std::unique_ptr<HttpExchange> exchange = SharedHttpTransport().Open(parsed->origin, options_.timeout, why);
    if (!exchange) return fail(why);
    {
        std::lock_guard lock(jobsMutex_);
        // The closing flag is read in the same locked step that publishes the exchange. Otherwise
        // the destructor could find no request to stop just before this one starts, and then wait
        // for it.
        if (closing_) return Outcome{Outcome::Kind::Canceled, {}, {}, {}};
        inFlight_ = exchange.get();
    }

    const size_t maxBytes = options_.maxBodyBytes;
    const auto start = std::chrono::steady_clock::now();
    // Measures the request as a whole, in addition to the separate connect, read and write limits
    // inside the exchange.
    auto overdue = [&] { return std::chrono::steady_clock::now() - start >= options_.timeout; };
    int status = 0;
    std::string retryAfter;
    std::string body;
    bool tooBig = false;
    bool timedOut = false;
    HttpRequest request;
    request.path = parsed->path;
    request.onHead = [&](int answered, const HttpHeaderLookup& header) {
        // Kept outside the result so that the checks after Send can tell a refusal from a
        // connection fault.
        status = answered;
        retryAfter = header("Retry-After");
        if (status != 200) return false;  // the body of a refusal is of no use
        std::string length = header("Content-Length");
        uint64_t declared = 0;
        // Refuses a large body before reading any of it. The header may be absent or too low, so
        // onBody counts the bytes as well.
        if (ParseNumber(length, declared) && declared > maxBytes) {
            tooBig = true;
            return false;
        }
        return true;
    };
    request.onBody = [&](const char* data, size_t size) {
        // Checked before appending, so the body never grows past the limit: with a limit of 100
        // and 90 bytes held, a piece of 10 fits and one of 11 ends the request.
        if (body.size() + size > maxBytes) {
            tooBig = true;
            return false;
        }
        // The read timeout restarts with every packet; a trickling server must still end.
        if (overdue()) {
            timedOut = true;
            return false;
        }
        body.append(data, size);
        return true;
    };
    const HttpResult result = exchange->Send(request);
    bool closing = false;
    {
        std::lock_guard lock(jobsMutex_);
        // Cleared before the function returns and destroys the exchange, as the destructor may be
        // about to call Stop through this pointer.
        inFlight_ = nullptr;
        closing = closing_;
    }
    // Comes before any look at the result, because a stopped request would otherwise be reported
    // and logged as a network error.
    if (closing) return Outcome{Outcome::Kind::Canceled, {}, {}, {}};

    const std::string timeoutText = "timed out after " + std::to_string(options_.timeout.count()) + " ms";
    // From here the order matters. When onHead or onBody returns false, Send reports a failure
    // too, so the causes noted by the callbacks are examined before result.failure; otherwise a
    // 429 would read as a cancelled request.
    if (status == 429) {
        std::optional<int64_t> seconds = ParseRetryAfter(retryAfter);
        if (!seconds) return fail("HTTP status 429 without a usable Retry-After (\"" + retryAfter + "\")");
        // Cut before it is added to the clock, which a server's 2^63 - 1 would overflow.
        seconds = ClampToRange("Remote config fetch from " + address + ": Retry-After", *seconds,
                               IntRange{0, options_.maxRetryAfter.count()});
        Outcome outcome;
        outcome.kind = Outcome::Kind::Throttled;
        outcome.throttledEnd = Clock::now() + std::chrono::seconds(*seconds);
        outcome.message = "Remote config fetch from " + address + " throttled for " + std::to_string(*seconds) + " s";
        return outcome;
    }
    // Zero means no response head arrived, and the transport failure below explains that case.
    if (status != 0 && status != 200) return fail("HTTP status " + std::to_string(status));
    if (tooBig) return fail("body larger than " + std::to_string(maxBytes) + " bytes");
    if (timedOut) return fail(timeoutText);
    if (result.failure != HttpResult::Failure::None) {
        // A failure after the overall limit counts as a timeout whatever its kind. With a limit of
        // 5000 ms, a read error at 5001 ms is a timeout and one at 100 ms is a read error.
        if (result.failure == HttpResult::Failure::ConnectionTimeout || overdue()) return fail(timeoutText);
        return fail(DescribeHttpError(result));
    }
    return ParseBody(body, address);
}

HttpRemoteConfigClient::Outcome HttpRemoteConfigClient::FetchFile(const std::string& address) {
    auto fail = [&](const std::string& what) {
        return Outcome::Failed("Remote config fetch from " + address + " failed: " + what);
    };
    std::string path = address.substr(std::string_view("file:").size());
    if (path.starts_with("//")) path.erase(0, 2);
    if (path.empty()) return fail("no file path");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return fail("no such file");
    uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return fail("could not read the file");
    // Checked before the buffer of that size is allocated.
    if (size > options_.maxBodyBytes) {
        return fail("body larger than " + std::to_string(options_.maxBodyBytes) + " bytes");
    }
    std::ifstream in(path, std::ios::binary);
    std::string body(static_cast<size_t>(size), '\0');
    in.read(body.data(), static_cast<std::streamsize>(body.size()));
    // A file that became shorter after its size was taken fails here, as the read asks for exactly
    // that many bytes.
    if (!in) return fail("could not read the file");
    return ParseBody(body, address);
}

// Both sources end here, so a file and a server follow the same rules. The top level must be an
// object, and its simple values become text: {"a": true, "b": 12, "c": [1]} gives "true" and "12",
// while "c" is skipped with a warning and the fetch still succeeds.
HttpRemoteConfigClient::Outcome HttpRemoteConfigClient::ParseBody(const std::string& body, const std::string& source) {
    nlohmann::json json;
    if (const std::optional<JsonParseError> fault = ParseJson(body, json)) {
        return Outcome::Failed("Remote config fetch from " + source + " failed: " + fault->message +
                               (fault->path.empty() ? "" : " at " + fault->path));
    }
    if (!json.is_object()) {
        return Outcome::Failed("Remote config fetch from " + source + " failed: JSON is not an object but " +
                               json.type_name());
    }
    Outcome outcome;
    outcome.kind = Outcome::Kind::Success;
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            // Taken with get rather than dump, which would leave quotes and escapes in the text.
            outcome.values[key] = value.get<std::string>();
        } else if (value.is_boolean()) {
            outcome.values[key] = value.get<bool>() ? "true" : "false";
        } else if (value.is_number()) {
            outcome.values[key] = value.dump();
        } else {
            Log::Warning("Remote config value \"" + key + "\" from " + source + " is " + value.type_name() +
                         ", not a string, number or boolean; ignored");
        }
    }
    return outcome;
}

// ---- the fake ----

void FakeRemoteConfigClient::SetServerValues(const RemoteConfigDefaults& values) {
    serverValues_.clear();
    for (const auto& [key, value] : values) {
        serverValues_[key] = RemoteConfigValue::FromDefault(value).AsText();
    }
}

void FakeRemoteConfigClient::ReleaseHeld() {
    std::vector<std::function<void()>> held;
    // The list is emptied first because a finisher may lead to new calls that add to held_. Those
    // wait for the next release instead of disturbing this loop.
    held.swap(held_);
    for (auto& finish : held) finish();
}

RemoteConfigTask<DependencyStatus> FakeRemoteConfigClient::CheckAndFixDependencies() {
    ++dependencyChecks_;
    // Throws from the call itself instead of returning a failed task. The counter runs down, so a
    // value of 2 makes two checks throw and the third go through.
    if (failingChecks_ > 0) {
        --failingChecks_;
        throw std::runtime_error("dependency check could not start");
    }
    RemoteConfigPromise<DependencyStatus> promise(post_);
    // The status is copied now, so changing it while the check is held has no effect on this task.
    auto finish = [promise, status = dependencyStatus_] { promise.SetResult(status); };
    if (hold_) {
        held_.push_back(finish);
    } else {
        finish();
    }
    return promise.Task();
}

RemoteConfigTask<void> FakeRemoteConfigClient::SetDefaults(const RemoteConfigDefaults& defaults) {
    ++setDefaultsCount_;
    lastDefaults_ = defaults;
    values_.SetDefaults(defaults);
    return RemoteConfigTask<void>::FromResult(post_);
}

RemoteConfigTask<void> FakeRemoteConfigClient::Fetch(std::chrono::seconds cacheExpiration) {
    ++fetchCount_;
    lastCacheExpiration_ = cacheExpiration;
    RemoteConfigPromise<void> promise(post_);
    // Unlike the dependency check, this reads the outcome and the server values when it runs, so a
    // test can still change them while the fetch is held.
    auto finish = [this, promise] { FinishFetch(promise); };
    if (hold_) {
        held_.push_back(finish);
    } else {
        finish();
    }
    return promise.Task();
}

RemoteConfigTask<bool> FakeRemoteConfigClient::Activate() {
    ++activateCount_;
    return RemoteConfigTask<bool>::FromResult(post_, values_.Activate());
}

// Brings the store and the promise to the state the chosen outcome calls for. Only Success stores
// values; Canceled leaves the info untouched.
void FakeRemoteConfigClient::FinishFetch(const RemoteConfigPromise<void>& promise) {
    RemoteConfigInfo info = values_.Info();
    switch (fetchOutcome_) {
        case FetchOutcome::Success:
            values_.SetFetched(serverValues_);
            info.lastFetchStatus = LastFetchStatus::Success;
            info.lastFetchFailureReason = FetchFailureReason::None;
            info.fetchTime = Clock::now();
            values_.SetInfo(info);
            return promise.SetResult();
        case FetchOutcome::Throttled:
            info.lastFetchStatus = LastFetchStatus::Failure;
            info.lastFetchFailureReason = FetchFailureReason::Throttled;
            info.throttledEndTime = throttledEnd_;
            values_.SetInfo(info);
            return promise.SetFault("throttled");
        case FetchOutcome::Error:
        case FetchOutcome::Invalid:
            info.lastFetchStatus = LastFetchStatus::Failure;
            info.lastFetchFailureReason =
                fetchOutcome_ == FetchOutcome::Error ? FetchFailureReason::Error : FetchFailureReason::Invalid;
            values_.SetInfo(info);
            return promise.SetFault("fetch failed");
        // The task completes although the info still says pending, which lets a caller meet that
        // status after a finished fetch.
        case FetchOutcome::Pending:
            info.lastFetchStatus = LastFetchStatus::Pending;
            values_.SetInfo(info);
            return promise.SetResult();
        case FetchOutcome::Canceled: return promise.SetCanceled();
    }
}

std::unique_ptr<RemoteConfigClient> CreateRemoteConfigClient(std::optional<std::string> address,
                                                             PostToMainThread postToMainThread) {
    HttpRemoteConfigClient::Options options;
    // An empty address is treated like none: defaults still work and the dependency check reports
    // available, but a fetch fails for lack of an address.
    if (address && !address->empty()) options.address = std::move(address);
    return std::make_unique<HttpRemoteConfigClient>(std::move(options), std::move(postToMainThread));
}

}  // namespace herd
