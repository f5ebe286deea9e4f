#pragma once
// Posts the queued analytics events to a collector from a worker thread, in batches of
// JSON over HTTP: POST {"events": [event, ...]} to the collector's address. The collector
// answers 2xx with {"acknowledged": [id, ...]}; only those events leave the queue, so an
// event is sent again until it is acknowledged and the collector, de-duplicating by id,
// keeps each once. A refusal, a time-out, garbage or a collector that is down is logged
// (once per outage) and retried after a backoff that doubles up to a limit. The game
// A collector that acknowledges none of a batch counts as failing. The game never waits
// for any of it: Notify() only wakes the worker.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace herd {

class EventQueue;
class HttpExchange;

// A collector address "http://host[:port][/path]", split for the HTTP client.
struct CollectorAddress {
    std::string origin;  // http://host[:port]
    std::string path;    // "/" when none is given
};
// The address, or none with `why` naming the fault.
std::optional<CollectorAddress> ParseCollectorAddress(const std::string& address, std::string& why);

// The ids a collector's answer acknowledges, or none when the answer is not such an object.
std::optional<std::vector<std::string>> ParseAcknowledged(const std::string& body);

class EventUploader {
public:
    struct Options {
        CollectorAddress address;
        size_t batchSize = 50;
        std::chrono::milliseconds timeout{5000};
        std::chrono::milliseconds firstBackoff{500};
        std::chrono::milliseconds maxBackoff{60'000};
    };

    // Starts the worker, which sends what the queue already holds.
    EventUploader(EventQueue& queue, Options options);
    // Stops a request in flight and joins the worker; what was not acknowledged stays queued.
    ~EventUploader();
    EventUploader(const EventUploader&) = delete;
    EventUploader& operator=(const EventUploader&) = delete;

    // New events are queued: send them now unless backing off.
    void Notify();

    // The wait after `failures` failed attempts in a row (1 or more): firstBackoff doubled
    // each time, never past maxBackoff.
    static std::chrono::milliseconds Backoff(const Options& options, int failures);

private:
    void WorkerLoop();
    // Sends one batch; true when the collector acknowledged some of it (the rest stays queued).
    bool SendBatch();

    EventQueue& queue_;
    Options options_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = true;
    bool closing_ = false;
    bool outage_ = false;               // worker only
    HttpExchange* inFlight_ = nullptr;  // guarded by mutex_, so the destructor can stop it
    std::thread worker_;
};

}  // namespace herd
