/*
 * Keeps events as rows of a SQLite table ordered by an increasing `seq`, next to a `meta` table
 * that holds the install id. The constructor opens the database and creates the tables; if that
 * fails, db_ stays null and the operations return false, zero or nothing. Append and Remove wrap
 * their rows in one transaction, and Append also trims the oldest rows before it commits. A sender
 * reads with Oldest and calls Remove later. The public operations take mutex_; the private helpers
 * expect it to be held already.
 */
#include "platform/services/event_queue.h"

#include <sqlite3.h>

#include <cstdio>
#include <random>

#include "platform/core/log.h"

namespace herd {

namespace {

// Statements are few and short-lived: a prepared statement per call keeps the code plain.
struct Statement {
    // Finalized on scope exit, even on an early return, because sqlite3_close refuses to close a
    // connection with live statements. After a failed prepare stmt is null, which sqlite3_finalize
    // accepts.
    Statement(sqlite3* db, const char* sql) { ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void Bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    std::string Text(int column) const {
        // A NULL column gives a null pointer, read as empty text. The byte count is asked after
        // the text, so it measures the form just returned.
        const auto* bytes = sqlite3_column_text(stmt, column);
        return bytes ? std::string(reinterpret_cast<const char*>(bytes), sqlite3_column_bytes(stmt, column))
                     : std::string();
    }
    sqlite3_stmt* stmt = nullptr;
    bool ok = false;
};

}  // namespace

std::string RandomUuid() {
    static thread_local std::mt19937_64 bits{std::random_device{}() ^ (uint64_t{std::random_device{}()} << 32)};
    uint64_t high = bits(), low = bits();
    // The low 16 bits of `high` print as the third group, so 0xABCD there becomes 0x4BCD.
    high = (high & ~uint64_t{0xF000}) | 0x4000;                    // version 4
    low = (low & ~(uint64_t{0xC} << 60)) | (uint64_t{0x8} << 60);  // variant 10
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return text;
}

EventQueue::EventQueue(const std::string& path, int64_t maxEvents) : path_(path), maxEvents_(maxEvents) {
    std::lock_guard lock(mutex_);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        ReportFault("cannot be opened");
        // A failed open usually still leaves a handle, which has to be closed once its message has
        // been read.
        sqlite3_close(db_);
        db_ = nullptr;
    } else {
        sqlite3_busy_timeout(db_, 2000);
        // WAL with full sync: an append that returned survives a kill and a power cut.
        if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") ||
            !Exec("CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT UNIQUE NOT NULL, "
                  "json TEXT NOT NULL)") ||
            !Exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)")) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    if (db_) {
        Statement read(db_, "SELECT value FROM meta WHERE key = 'install_id'");
        if (read.ok && sqlite3_step(read.stmt) == SQLITE_ROW) installId_ = read.Text(0);
    }
    // The id is made even when db_ is null, so InstallId() still has a value; it is then not
    // stored.
    if (installId_.empty()) {
        installId_ = RandomUuid();
        if (db_) {
            Statement write(db_, "INSERT OR REPLACE INTO meta (key, value) VALUES ('install_id', ?1)");
            write.Bind(1, installId_);
            if (!write.ok || sqlite3_step(write.stmt) != SQLITE_DONE) ReportFault("cannot keep the install id");
        }
    }
}

EventQueue::~EventQueue() {
    if (db_) sqlite3_close(db_);
}

bool EventQueue::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    sqlite3_free(message);
    ReportFault("cannot be written");
    return false;
}

void EventQueue::ReportFault(const std::string& what) {
    // Only the first fault of an outage is logged, so callers may report again after Exec already
    // did.
    if (faulted_) return;
    faulted_ = true;
    const char* reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    Log::Error("analytics queue " + path_ + " " + what + " (" + reason + "); events are not kept until it works again");
}

void EventQueue::ReportRecovery() {
    if (!faulted_) return;
    faulted_ = false;
    Log::Info("analytics queue " + path_ + " keeps events again");
}

bool EventQueue::Append(std::span<const QueuedEvent> events) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    // Takes the write lock up front, so a competing writer is met here, after the busy timeout of
    // 2000 ms, and not halfway through the rows.
    if (!Exec("BEGIN IMMEDIATE")) return false;
    // An id already in the table is skipped and the step still ends in SQLITE_DONE, so appending
    // an event twice keeps one row.
    Statement insert(db_, "INSERT OR IGNORE INTO events (id, json) VALUES (?1, ?2)");
    bool ok = insert.ok;
    for (const QueuedEvent& event : events) {
        if (!ok) break;
        insert.Bind(1, event.id);
        insert.Bind(2, event.json);
        ok = sqlite3_step(insert.stmt) == SQLITE_DONE;
        sqlite3_reset(insert.stmt);
    }
    if (ok) DropBeyondLimit();
    if (!ok || !Exec("COMMIT")) {
        // Comes before ROLLBACK because sqlite3_errmsg describes the most recent call on the
        // connection.
        ReportFault("cannot be written");
        Exec("ROLLBACK");
        return false;
    }
    ReportRecovery();
    return true;
}

void EventQueue::DropBeyondLimit() {
    Statement span(db_, "SELECT MIN(seq), MAX(seq) FROM events");
    if (!span.ok || sqlite3_step(span.stmt) != SQLITE_ROW) return;
    const int64_t newest = sqlite3_column_int64(span.stmt, 1);
    // Measures the span of seq, not the number of rows, so gaps left by Remove count too. With a
    // limit of 3 and rows 1 to 4, 4 - 1 is not below 3, so rows up to 4 - 3 = 1 go and 2 to 4
    // stay.
    if (newest - sqlite3_column_int64(span.stmt, 0) < maxEvents_) return;
    Statement drop(db_, "DELETE FROM events WHERE seq <= ?1");
    sqlite3_bind_int64(drop.stmt, 1, newest - maxEvents_);
    if (drop.ok && sqlite3_step(drop.stmt) == SQLITE_DONE) {
        Log::Warning("analytics queue " + path_ + " holds more than " + std::to_string(maxEvents_) +
                     " events; dropped the oldest " + std::to_string(sqlite3_changes(db_)));
    }
}

// Reads without claiming: until rows are removed or trimmed, repeated calls return the same
// events.
std::vector<QueuedEvent> EventQueue::Oldest(size_t count) {
    std::lock_guard lock(mutex_);
    std::vector<QueuedEvent> events;
    if (!db_) return events;
    Statement select(db_, "SELECT id, json FROM events ORDER BY seq LIMIT ?1");
    sqlite3_bind_int64(select.stmt, 1, static_cast<sqlite3_int64>(count));
    while (select.ok && sqlite3_step(select.stmt) == SQLITE_ROW) events.push_back({select.Text(0), select.Text(1)});
    return events;
}

bool EventQueue::Remove(const std::vector<std::string>& ids) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    if (!Exec("BEGIN IMMEDIATE")) return false;
    Statement erase(db_, "DELETE FROM events WHERE id = ?1");
    bool ok = erase.ok;
    for (const std::string& id : ids) {
        if (!ok) break;
        erase.Bind(1, id);
        // An unknown id deletes no row and still ends in SQLITE_DONE, so the other removals go on.
        ok = sqlite3_step(erase.stmt) == SQLITE_DONE;
        sqlite3_reset(erase.stmt);
    }
    if (!ok) {
        ReportFault("cannot be written");
        Exec("ROLLBACK");
        return false;
    }
    return Exec("COMMIT");
}

size_t EventQueue::Count() {
    std::lock_guard lock(mutex_);
    if (!db_) return 0;
    Statement count(db_, "SELECT COUNT(*) FROM events");
    // A failed count also gives 0, so a caller cannot tell it from an empty queue.
    if (!count.ok || sqlite3_step(count.stmt) != SQLITE_ROW) return 0;
    return static_cast<size_t>(sqlite3_column_int64(count.stmt, 0));
}

}  // namespace herd
