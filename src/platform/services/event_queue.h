#pragma once
// The durable queue of analytics events: a SQLite database of its own beside the settings
// store. An event is kept until its collector acknowledged it; every append and removal
// is durable when it returns, so a killed game loses nothing it was told to keep.
//
// Threads: every operation may be called from any thread (the game appends on the main
// thread, the uploader reads and removes on its own); each holds the lock only for its
// local database work.
//
// A database that cannot be opened or written logs an error naming the file and the
// reason (once, and once more when it works again); the operations then do nothing and
// report so, and the game plays on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

struct sqlite3;

namespace herd {

struct QueuedEvent {
    std::string id;
    std::string json;  // the whole event as it is sent
};

class EventQueue {
public:
    // At most this many events are kept; older ones are dropped with a warning naming how many.
    static constexpr int64_t kDefaultMaxEvents = 100'000;

    explicit EventQueue(const std::string& path, int64_t maxEvents = kDefaultMaxEvents);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // False (with the error line above) when the event could not be kept.
    bool Append(const QueuedEvent& event) { return Append(std::span(&event, 1)); }
    // Keeps the events in one transaction, in order: all of them or none.
    bool Append(std::span<const QueuedEvent> events);
    // Up to `count` of the oldest events, oldest first.
    std::vector<QueuedEvent> Oldest(size_t count);
    // Removes the events with these ids (unknown ids are ignored).
    bool Remove(const std::vector<std::string>& ids);
    size_t Count();
    bool IsOpen() const { return db_ != nullptr; }

    // This install's id: made once and kept in the database (made afresh each run when the
    // database cannot be used).
    const std::string& InstallId() const { return installId_; }

private:
    bool Exec(const char* sql);
    void ReportFault(const std::string& what);
    void ReportRecovery();
    void DropBeyondLimit();

    std::mutex mutex_;
    std::string path_;
    sqlite3* db_ = nullptr;
    int64_t maxEvents_;
    bool faulted_ = false;
    std::string installId_;
};

// 128 random bits as a UUID (version 4) text.
std::string RandomUuid();

}  // namespace herd
