/*
 * Sends queued events to a collector over HTTP from a worker thread and removes those the
 * collector acknowledged. Notify sets pending_ and wakes WorkerLoop, which calls SendBatch until
 * the queue is empty or a batch fails; a failure brings a growing wait before the next try. mutex_
 * guards pending_, closing_ and inFlight_, and is released during database and network work. The
 * destructor sets closing_, stops an exchange under way and joins the worker, so the queue must
 * outlive the uploader.
 */
#include "platform/services/event_uploader.h"

#include <algorithm>
#include <utility>
#include <nlohmann/json.hpp>

#include "platform/core/json_parse.h"
#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/services/event_queue.h"
#include "platform/services/http_transport.h"

namespace herd {

std::optional<CollectorAddress> ParseCollectorAddress(const std::string& address, std::string& why) {
    constexpr std::string_view kScheme = "http://";
    if (address.compare(0, kScheme.size(), kScheme) != 0) {
        why = "not an http:// address";
        return std::nullopt;
    }
    const size_t hostStart = kScheme.size();
    const size_t pathStart = address.find('/', hostStart);
    const std::string hostPort = address.substr(hostStart, pathStart - hostStart);
    // A colon inside [an IPv6 address] is not the port's.
    size_t colon = hostPort.rfind(':');
    // In [::1]:8080 the last colon follows the bracket and starts the port; in [::1] it lies
    // before the bracket, so there is no port.
    if (const size_t bracket = hostPort.rfind(']'); bracket != std::string::npos && colon < bracket) {
        colon = std::string::npos;
    }
    const std::string host = hostPort.substr(0, colon);
    if (host.empty()) {
        why = "no host";
        return std::nullopt;
    }
    // The host runs up to the last colon, so credentials before the host are caught by their @,
    // and a query with no slash before it by its question mark.
    if (host.find_first_of(" @?#") != std::string::npos) {
        why = "a host with characters a host cannot have";
        return std::nullopt;
    }
    if (colon != std::string::npos) {
        const std::string port = hostPort.substr(colon + 1);
        int number = 0;
        if (!ParseNumber(port, number) || number < 1 || number > 65535) {
            why = "port '" + port + "' is not a number from 1 to 65535";
            return std::nullopt;
        }
    }
    // After the scheme, host:80/in gives an origin ending in host:80 and the path /in; with no
    // slash the path is /.
    return CollectorAddress{"http://" + hostPort, pathStart == std::string::npos ? "/" : address.substr(pathStart)};
}

// Entries that are not strings are skipped, while a missing or non-array list makes the whole
// answer invalid. An empty array is valid here; SendBatch judges it.
std::optional<std::vector<std::string>> ParseAcknowledged(const std::string& body) {
    nlohmann::json answer;
    if (ParseJson(body, answer) || !answer.is_object()) return std::nullopt;
    const auto ids = answer.find("acknowledged");
    if (ids == answer.end() || !ids->is_array()) return std::nullopt;
    std::vector<std::string> acknowledged;
    for (const auto& id : *ids) {
        if (id.is_string()) acknowledged.push_back(id.get<std::string>());
    }
    return acknowledged;
}

std::chrono::milliseconds EventUploader::Backoff(const Options& options, int failures) {
    std::chrono::milliseconds wait = options.firstBackoff;
    // The first failure waits firstBackoff and each further one doubles it up to the cap: 1 s with
    // a cap of 5 s gives 1, 2, 4, 5. Ending the loop at the cap also keeps a long outage from
    // overflowing the value.
    for (int i = 1; i < failures && wait < options.maxBackoff; ++i) wait *= 2;
    return std::min(wait, options.maxBackoff);
}

// The thread starts inside the initializer list, so the members WorkerLoop uses must be declared
// before worker_.
EventUploader::EventUploader(EventQueue& queue, Options options) :
    queue_(queue), options_(std::move(options)), worker_([this] { WorkerLoop(); }) {}

EventUploader::~EventUploader() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        // SendBatch clears inFlight_ under this same mutex before the exchange is destroyed, so
        // the pointer stays valid during Stop.
        if (inFlight_) inFlight_->Stop();
    }
    wake_.notify_all();
    worker_.join();
}

void EventUploader::Notify() {
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
    wake_.notify_all();
}

void EventUploader::WorkerLoop() {
    int failures = 0;
    std::unique_lock lock(mutex_);
    while (!closing_) {
        if (failures > 0) {
            // Backing off: new events wait for the next attempt too.
            wake_.wait_for(lock, Backoff(options_, failures), [this] { return closing_; });
        } else {
            wake_.wait(lock, [this] { return closing_ || pending_; });
        }
        if (closing_) break;
        // Cleared before draining: a Notify that arrives meanwhile sets it again and brings
        // another pass, so its event is not missed.
        pending_ = false;
        // SendBatch takes mutex_ itself, and Notify must not wait for the network.
        lock.unlock();
        bool more = true;
        bool ok = true;
        while (more && ok) {
            if (queue_.Count() == 0) break;
            ok = SendBatch();
            more = ok && queue_.Count() > 0;
            std::lock_guard check(mutex_);
            if (closing_) break;
        }
        lock.lock();
        if (ok) {
            if (std::exchange(outage_, false))
                Log::Info("analytics: the collector at " + options_.address.origin + " takes events again");
            failures = 0;
        } else {
            ++failures;
            pending_ = true;  // retry after the backoff
        }
    }
}

bool EventUploader::SendBatch() {
    const std::vector<QueuedEvent> batch = queue_.Oldest(options_.batchSize);
    if (batch.empty()) return true;
    std::string body = "{\"events\":[";
    for (size_t i = 0; i < batch.size(); ++i) body += (i ? "," : "") + batch[i].json;
    body += "]}";

    std::string fault;
    std::optional<std::vector<std::string>> acknowledged;
    if (std::unique_ptr<HttpExchange> exchange =
            SharedHttpTransport().Open(options_.address.origin, options_.timeout, fault)) {
        {
            std::lock_guard lock(mutex_);
            // Checked under the lock that publishes inFlight_: either closing_ is seen here, or
            // the destructor sees the exchange and stops it.
            if (closing_) return false;
            inFlight_ = exchange.get();
        }
        HttpRequest request;
        request.path = options_.address.path;
        request.body = std::move(body);
        request.contentType = "application/json";
        const HttpResult result = exchange->Send(request);
        {
            std::lock_guard lock(mutex_);
            inFlight_ = nullptr;
        }
        if (result.failure != HttpResult::Failure::None) {
            fault = result.failureText;
        } else if (result.status < 200 || result.status > 299) {
            fault = "answered HTTP " + std::to_string(result.status);
        } else if (!(acknowledged = ParseAcknowledged(result.body))) {
            fault = "answered something other than {\"acknowledged\": [ids]}";
        }
    }
    if (acknowledged && acknowledged->empty()) {
        // Treated as a failure so that the loop backs off; returning true would send the same
        // batch again at once.
        fault = "acknowledged none of " + std::to_string(batch.size()) + " events";
        acknowledged.reset();
    }
    if (!acknowledged) {
        // Once per outage: a collector that is down for an hour does not fill the log.
        if (!outage_) {
            Log::Warning("analytics: the collector at " + options_.address.origin + options_.address.path + " " +
                         fault + "; events stay queued and are sent again");
        }
        outage_ = true;
        return false;
    }
    // Only ids of this batch leave the queue: a collector cannot acknowledge what it never got.
    std::vector<std::string> sent;
    // If Remove then fails, its false result starts a backoff, and events the collector already
    // took are sent again.
    for (const QueuedEvent& event : batch) {
        if (std::find(acknowledged->begin(), acknowledged->end(), event.id) != acknowledged->end())
            sent.push_back(event.id);
    }
    // What was not acknowledged goes again with the next batch, at once: the collector answers.
    return queue_.Remove(sent);
}

}  // namespace herd
