#include "platform/core/settings_store.h"

#include <sqlite3.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace herd {

struct SettingsStore::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* setInt = nullptr;
    sqlite3_stmt* setString = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    ~Connection() {
        for (sqlite3_stmt* statement : {get, setInt, setString, put, remove, removeAll}) {
            sqlite3_finalize(statement);
        }
        if (db) sqlite3_close(db);
    }
};

namespace {

using Connection = SettingsStore::Connection;

SettingsStore* currentStore = nullptr;

std::unique_ptr<SettingsStore>& FallbackStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

// Always binds a text, never NULL: an empty view may carry a null data pointer.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_STATIC);
}

// Resets the statement when the call is done so that the database is never left
// with a read open (which would hold back WAL checkpoints).
struct StatementUse {
    sqlite3_stmt* statement;
    ~StatementUse() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The first "<path>.corrupt-<n>" not taken, so earlier ones are kept.
std::string AsideName(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string candidate = path + ".corrupt-" + std::to_string(n);
        if (!Exists(candidate) && !Exists(candidate + "-wal")) return candidate;
    }
}

// Only these say anything about the file's contents; every other failure is about the
// place it lives in (space, permissions, the device, a lock) and leaves it as it is.
bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool Step(Connection& connection, sqlite3_stmt* statement, std::string& error) {
    if (sqlite3_step(statement) == SQLITE_DONE) return true;
    error = sqlite3_errmsg(connection.db);
    return false;
}

// Runs `body` as one transaction, or as a savepoint inside the one a commit scope holds
// open; rolled back unless it and the commit succeed.
template <class Body>
bool InTransaction(Connection& connection, std::string& error, Body body) {
    const bool nested = !sqlite3_get_autocommit(connection.db);
    if (sqlite3_exec(connection.db, nested ? "SAVEPOINT part" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        error = sqlite3_errmsg(connection.db);
        return false;
    }
    if (body() &&
        sqlite3_exec(connection.db, nested ? "RELEASE part" : "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        return true;
    }
    if (error.empty()) error = sqlite3_errmsg(connection.db);
    sqlite3_exec(connection.db, nested ? "ROLLBACK TO part; RELEASE part" : "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Copies the row under `key` in `from` (or its absence) into `to`.
bool CopyRow(Connection& from, Connection& to, std::string_view key, std::string_view toKey, std::string& error) {
    StatementUse get{from.get};
    BindText(get.statement, 1, key);
    int code = sqlite3_step(get.statement);
    if (code == SQLITE_DONE) {
        StatementUse remove{to.remove};
        BindText(remove.statement, 1, toKey);
        return Step(to, remove.statement, error);
    }
    if (code != SQLITE_ROW) {
        error = sqlite3_errmsg(from.db);
        return false;
    }
    StatementUse put{to.put};
    BindText(put.statement, 1, toKey);
    sqlite3_bind_value(put.statement, 2, sqlite3_column_value(get.statement, 0));
    sqlite3_bind_value(put.statement, 3, sqlite3_column_value(get.statement, 1));
    return Step(to, put.statement, error);
}

// Copies every row it can read from `from`; returns how many.
size_t CopyAllRows(sqlite3* from, Connection& to) {
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(from, "SELECT key, ival, sval FROM kv", -1, &all, nullptr) != SQLITE_OK) return 0;
    size_t copied = 0;
    while (sqlite3_step(all) == SQLITE_ROW) {
        StatementUse put{to.put};
        for (int column = 0; column < 3; ++column) {
            sqlite3_bind_value(put.statement, column + 1, sqlite3_column_value(all, column));
        }
        if (sqlite3_step(put.statement) == SQLITE_DONE) ++copied;
    }
    sqlite3_finalize(all);
    return copied;
}

// SQLite's file: URIs take the path percent-encoded.
std::string FileUri(const std::string& path, std::string_view query) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri.append("?").append(query);
}

// What can still be read from a file the store could not open for writing: plainly read
// only first, then as immutable, which needs neither the lock nor the WAL index files a
// read-only folder cannot hold.
size_t ReadWhatRemains(const std::string& path, Connection& to) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return 0;
    for (const std::string& uri : {FileUri(path, "mode=ro"), FileUri(path, "immutable=1")}) {
        sqlite3* db = nullptr;
        int code = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        size_t copied = code == SQLITE_OK ? CopyAllRows(db, to) : 0;
        sqlite3_close(db);
        if (copied > 0) return copied;
    }
    return 0;
}

// SQLite takes a file too short to hold its header for an empty database and would
// write over it; anything but an empty file or one that starts with the header is damage.
std::string HeaderFault(const std::string& path) {
    constexpr char kMagic[] = "SQLite format 3";  // with its NUL: the first 16 bytes
    constexpr std::streamsize kHeaderBytes = 100;
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size == 0) return {};
    if (size < kHeaderBytes) return "file of " + std::to_string(size) + " bytes, too short for a database header";
    std::ifstream in(path, std::ios::binary);
    char header[kHeaderBytes] = {};
    // A file that cannot be read says nothing about its contents: SQLite reports it.
    if (!in.read(header, kHeaderBytes)) return {};
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return "file does not start with the SQLite header";
    return {};
}

// Opens the store at `path` (":memory:" for none) and prepares its statements; on failure
// leaves `out` empty and returns the SQLite result code with its message in `error`.
int Connect(const std::string& path, bool durable, std::unique_ptr<Connection>& out, std::string& error) {
    if (durable) {
        if (std::string fault = HeaderFault(path); !fault.empty()) {
            error = fault;
            return SQLITE_NOTADB;
        }
    }
    auto connection = std::make_unique<Connection>();
    int code = sqlite3_open_v2(path.c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int failedCode) {
        error = connection->db ? sqlite3_errmsg(connection->db) : sqlite3_errstr(failedCode);
        return failedCode;
    };
    if (code != SQLITE_OK) return fail(code);
    sqlite3* db = connection->db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);

    // WAL with synchronous=FULL syncs the log on every commit: a write that returned
    // survives the process being killed, or the machine losing power.
    const char* setup = durable ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;" : "";
    if ((code = sqlite3_exec(db, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(code);

    // A damaged page would otherwise surface as failed reads one key at a time.
    std::string check;
    code = sqlite3_exec(
        db, "PRAGMA quick_check(1);",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &check, nullptr);
    if (code != SQLITE_OK) return fail(code);
    if (check != "ok") {
        std::replace(check.begin(), check.end(), '\n', ' ');  // one log line
        error = "integrity check failed: " + check;
        return SQLITE_CORRUPT;
    }

    code = sqlite3_exec(db,
                        "CREATE TABLE IF NOT EXISTS kv("
                        "key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT) WITHOUT ROWID;",
                        nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code);

    struct {
        sqlite3_stmt** target;
        const char* sql;
    } const prepared[] = {
        {&connection->get, "SELECT ival, sval FROM kv WHERE key = ?1"},
        {&connection->setInt,
         "INSERT INTO kv(key, ival, sval) VALUES(?1, ?2, NULL) "
         "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = NULL"},
        {&connection->setString,
         "INSERT INTO kv(key, ival, sval) VALUES(?1, NULL, ?2) "
         "ON CONFLICT(key) DO UPDATE SET ival = NULL, sval = excluded.sval"},
        {&connection->put, "INSERT OR REPLACE INTO kv(key, ival, sval) VALUES(?1, ?2, ?3)"},
        {&connection->remove, "DELETE FROM kv WHERE key = ?1"},
        {&connection->removeAll, "DELETE FROM kv"},
    };
    for (const auto& entry : prepared) {
        code = sqlite3_prepare_v3(db, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.target, nullptr);
        // A sound database of another program that has a "kv" table of its own.
        if ((code & 0xff) == SQLITE_ERROR) {
            error = std::string("not a settings store: ") + sqlite3_errmsg(db);
            return SQLITE_NOTADB;
        }
        if (code != SQLITE_OK) return fail(code);
    }
    out = std::move(connection);
    return SQLITE_OK;
}

// The value a read of one kind looks at: the column of that kind, else the other one.
sqlite3_value* HeldValue(sqlite3_stmt* row, int column) {
    sqlite3_value* value = sqlite3_column_value(row, column);
    return sqlite3_value_type(value) == SQLITE_NULL ? sqlite3_column_value(row, 1 - column) : value;
}

// For a warning line: the value as the player or a tool would recognise it.
std::string Describe(sqlite3_value* value) {
    constexpr int kShownBytes = 80;
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER: return "the integer " + std::to_string(sqlite3_value_int64(value));
        case SQLITE_FLOAT: {
            char text[32];
            std::snprintf(text, sizeof text, "%.17g", sqlite3_value_double(value));
            return std::string("the real ") + text;
        }
        case SQLITE_TEXT: {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
            std::string text(bytes, static_cast<size_t>(std::min(sqlite3_value_bytes(value), kShownBytes)));
            for (char& c : text) {
                if (static_cast<unsigned char>(c) < 0x20) c = '?';  // one log line
            }
            if (sqlite3_value_bytes(value) > kShownBytes) text += "...";
            return "the text " + Quoted(text);
        }
        case SQLITE_BLOB: return "a blob of " + std::to_string(sqlite3_value_bytes(value)) + " bytes";
        default: return "null";
    }
}

std::string KeyList(const std::set<std::string, std::less<>>& keys) {
    std::string list;
    for (const std::string& key : keys) list.append(list.empty() ? "" : ", ").append(Quoted(key));
    return list;
}

}  // namespace

SettingsStore::SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const std::string& path) {
    std::unique_ptr<SettingsStore> store(new SettingsStore);
    store->path_ = path;
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    std::string error;
    int code = Connect(path, true, store->file_, error);
    if (code == SQLITE_OK) return store;

    if (IsDamage(code) && fs::is_regular_file(path, ec)) {
        std::string aside = AsideName(path);
        fs::rename(path, aside, ec);
        if (!ec) {
            // The journal files belong to the old contents; a fresh file must not replay them.
            for (const char* suffix : {"-wal", "-shm"}) {
                if (Exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ec);
            }
            Log::Error("Settings store " + Quoted(path) + " is not a database or is corrupt (" + error +
                       "); moved it to " + Quoted(aside) + " and started a fresh store");
            code = Connect(path, true, store->file_, error);
            if (code == SQLITE_OK) return store;
        } else {
            Log::Error("Settings store " + Quoted(path) + " is not a database or is corrupt (" + error +
                       ") and could not be moved aside (" + ec.message() + ")");
        }
    }
    store->StartOverlay("could not open the file (" + error + ")");
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenMemory() {
    std::unique_ptr<SettingsStore> store(new SettingsStore);
    store->path_ = ":memory:";
    std::string error;
    if (Connect(store->path_, false, store->file_, error) != SQLITE_OK) {
        Log::Error("In-memory settings store could not be created (" + error + "); nothing will be kept");
    }
    return store;
}

SettingsStore::~SettingsStore() {
    if (currentStore == this) currentStore = nullptr;
    if (overlay_ && !SaveOverlay() && (unsavedClear_ || !unsaved_.empty())) {
        Log::Error("Settings store " + Quoted(path_) + ": could not save the changes to " +
                   (unsavedClear_ ? std::string("all keys") : KeyList(unsaved_)) + " (" + lastFault_ +
                   "); they are lost");
    }
}

void SettingsStore::StartOverlay(const std::string& fault) {
    lastFault_ = fault;
    if (scopeTransaction_) {
        scopeTransaction_ = false;
        // A failed commit may have rolled it back already.
        if (!sqlite3_get_autocommit(file_->db)) sqlite3_exec(file_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    std::string error;
    if (Connect(":memory:", false, overlay_, error) != SQLITE_OK) {
        Log::Error("Settings store " + Quoted(path_) + ": " + fault + "; nor could changes be kept in memory (" +
                   error + ")");
        return;
    }
    size_t read = file_ ? CopyAllRows(file_->db, *overlay_) : ReadWhatRemains(path_, *overlay_);
    // The file went back to where the scope began; its changes so far are carried over.
    if (scopeClear_) {
        StatementUse use{overlay_->removeAll};
        Step(*overlay_, use.statement, error);
        unsavedClear_ = true;
        unsaved_.clear();
    }
    for (const std::string& key : scopeKeys_) {
        if (scopeRows_) CopyRow(*scopeRows_, *overlay_, key, key, error);
        unsaved_.insert(key);
    }
    scopeKeys_.clear();
    scopeClear_ = false;
    std::error_code ec;
    const uintmax_t size = fs::file_size(path_, ec);
    if (read == 0 && !ec && size > 0) {
        // Saving this session's defaults into a file whose values were never read would put
        // the player back at the start once the file can be opened again.
        unreadFile_ = true;
        Log::Error("Settings store " + Quoted(path_) + ": " + fault + "; kept the file as it is, but none of its " +
                   "values could be read, so this session plays from the defaults and saves nothing to it");
        return;
    }
    Log::Error("Settings store " + Quoted(path_) + ": " + fault + "; kept the file as it is, playing on with the " +
               std::to_string(read) + " values read from it in an in-memory overlay, and trying again to save on " +
               "every write");
}

bool SettingsStore::SaveOverlay() {
    if (path_ == ":memory:" || unreadFile_) return false;
    std::string error;
    if (!file_ && Connect(path_, true, file_, error) != SQLITE_OK) return false;
    bool saved = InTransaction(*file_, error, [&] {
        if (unsavedClear_) {
            StatementUse use{file_->removeAll};
            if (!Step(*file_, use.statement, error)) return false;
        }
        for (const std::string& key : unsaved_) {
            if (!CopyRow(*overlay_, *file_, key, key, error)) return false;
        }
        return true;
    });
    if (!saved) return false;
    Log::Info("Settings store " + Quoted(path_) + ": saved the changes kept in memory (" +
              (unsavedClear_ ? std::string("all keys") : KeyList(unsaved_)) + ")");
    overlay_.reset();
    unsaved_.clear();
    unsavedClear_ = false;
    return true;
}

void SettingsStore::RecordScopeChange(std::span<const std::string_view> keys) {
    std::string error;
    if (!scopeRows_ && Connect(":memory:", false, scopeRows_, error) != SQLITE_OK) {
        Log::Error("Settings store " + Quoted(path_) + ": could not keep a copy of a group of writes in memory (" +
                   error + "); should its commit fail, they are lost");
    }
    if (keys.size() == 0) {
        scopeClear_ = true;
        scopeKeys_.clear();
        return;
    }
    for (std::string_view key : keys) {
        scopeKeys_.emplace(key);
        if (scopeRows_) CopyRow(*file_, *scopeRows_, key, key, error);
    }
}

void SettingsStore::EndScope() {
    if (--scopeDepth_ > 0) return;
    if (scopeTransaction_) {
        if (sqlite3_exec(file_->db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
            scopeTransaction_ = false;
            scopeKeys_.clear();
            scopeClear_ = false;
            return;
        }
        const std::string what = scopeClear_ ? std::string("all keys") : KeyList(scopeKeys_);
        StartOverlay("could not write " + what + " (" + sqlite3_errmsg(file_->db) + ")");
    }
    if (overlay_) SaveOverlay();
}

SettingsStore::CommitScope::CommitScope(SettingsStore& store) : store_(store) { ++store_.scopeDepth_; }

SettingsStore::CommitScope::~CommitScope() { store_.EndScope(); }

template <class Change>
bool SettingsStore::Write(std::span<const std::string_view> keys, const char* verb, Change change) {
    std::string error;
    if (!overlay_) {
        // A scope's transaction starts with its first write, so that an empty one costs nothing.
        if (file_ && scopeDepth_ > 0 && !scopeTransaction_) {
            if (sqlite3_exec(file_->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
                scopeTransaction_ = true;
            } else {
                error = sqlite3_errmsg(file_->db);
            }
        }
        if (file_ && error.empty() && change(*file_, error)) {
            if (scopeTransaction_) RecordScopeChange(keys);
            return true;
        }
        std::string what = keys.size() == 0 ? std::string("all keys") : Quoted(*keys.begin());
        StartOverlay(std::string("could not ") + verb + " " + what + " (" + (error.empty() ? "no store" : error) + ")");
        if (!overlay_) return false;
    }
    if (!change(*overlay_, error)) return false;
    if (keys.size() == 0) {
        unsavedClear_ = true;
        unsaved_.clear();
    }
    for (std::string_view key : keys) unsaved_.emplace(key);
    // Inside a scope the save waits for its end, so that the group stays together.
    return scopeDepth_ == 0 && SaveOverlay();
}

bool SettingsStore::HasKey(std::string_view key) const {
    Connection* connection = overlay_ ? overlay_.get() : file_.get();
    if (!connection) return false;
    StatementUse use{connection->get};
    BindText(use.statement, 1, key);
    int code = sqlite3_step(use.statement);
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        Log::Error("Settings store " + Quoted(path_) + ": could not read " + Quoted(key) + " (" +
                   sqlite3_errmsg(connection->db) + ")");
    }
    return code == SQLITE_ROW;
}

namespace {

enum class Read { Found, Missing, WrongKind };

// Looks up key and, when it holds a value of the kind `column` keeps, hands it to `take`;
// a value of the wrong kind is described in `held`.
template <class Take>
Read ReadValue(Connection* connection, const std::string& path, std::string_view key, int column, int type,
               std::string& held, Take take) {
    if (!connection) return Read::Missing;
    StatementUse use{connection->get};
    BindText(use.statement, 1, key);
    int code = sqlite3_step(use.statement);
    if (code == SQLITE_ROW) {
        sqlite3_value* value = HeldValue(use.statement, column);
        if (sqlite3_value_type(value) == type) {
            take(value);
            return Read::Found;
        }
        held = Describe(value);
        return Read::WrongKind;
    }
    if (code != SQLITE_DONE) {
        Log::Error("Settings store " + Quoted(path) + ": could not read " + Quoted(key) + " (" +
                   sqlite3_errmsg(connection->db) + ")");
    }
    return Read::Missing;
}

}  // namespace

int64_t SettingsStore::GetInt(std::string_view key, int64_t defaultValue) {
    int64_t result = defaultValue;
    std::string held;
    Read read = ReadValue(overlay_ ? overlay_.get() : file_.get(), path_, key, 0, SQLITE_INTEGER, held,
                          [&](sqlite3_value* value) { result = sqlite3_value_int64(value); });
    if (read == Read::WrongKind) {
        Log::Warning("Settings store " + Quoted(path_) + ": " + Quoted(key) + " holds " + held +
                     ", not an integer; moved it to " + Quoted(AsideKey(key)) + ", using the default " +
                     std::to_string(defaultValue));
        SetAside(key);
    }
    return result;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::string result(defaultValue);
    std::string held;
    Read read =
        ReadValue(overlay_ ? overlay_.get() : file_.get(), path_, key, 1, SQLITE_TEXT, held, [&](sqlite3_value* value) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            result.assign(text, static_cast<size_t>(sqlite3_value_bytes(value)));
        });
    if (read == Read::WrongKind) {
        Log::Warning("Settings store " + Quoted(path_) + ": " + Quoted(key) + " holds " + held +
                     ", not a text; moved it to " + Quoted(AsideKey(key)) + ", using the default " +
                     Quoted(defaultValue));
        SetAside(key);
    }
    return result;
}

bool SettingsStore::SetInt(std::string_view key, int64_t value) {
    return Write({key}, "write", [&](Connection& connection, std::string& error) {
        StatementUse use{connection.setInt};
        BindText(use.statement, 1, key);
        sqlite3_bind_int64(use.statement, 2, value);
        return Step(connection, use.statement, error);
    });
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    return Write({key}, "write", [&](Connection& connection, std::string& error) {
        StatementUse use{connection.setString};
        BindText(use.statement, 1, key);
        BindText(use.statement, 2, value);
        return Step(connection, use.statement, error);
    });
}

bool SettingsStore::SetInts(std::span<const std::pair<std::string_view, int64_t>> values) {
    bool written = true;
    {
        const CommitScope scope(*this);
        for (const auto& [key, number] : values) written = SetInt(key, number) && written;
    }
    // A commit that failed at the scope's end left the changes in memory only.
    return written && !HasUnsavedChanges();
}

bool SettingsStore::DeleteKey(std::string_view key) {
    return Write({key}, "delete", [&](Connection& connection, std::string& error) {
        StatementUse use{connection.remove};
        BindText(use.statement, 1, key);
        return Step(connection, use.statement, error);
    });
}

bool SettingsStore::DeleteAll() {
    return Write({}, "delete", [&](Connection& connection, std::string& error) {
        StatementUse use{connection.removeAll};
        return Step(connection, use.statement, error);
    });
}

bool SettingsStore::SetAside(std::string_view key) {
    const std::string aside = AsideKey(key);
    return Write({key, aside}, "set aside", [&](Connection& connection, std::string& error) {
        return InTransaction(connection, error, [&] {
            if (!CopyRow(connection, connection, key, aside, error)) return false;
            StatementUse use{connection.remove};
            BindText(use.statement, 1, key);
            return Step(connection, use.statement, error);
        });
    });
}

SettingsStore& SettingsStore::Current() {
    if (currentStore) return *currentStore;
    // Nothing installed (a tool or test that skipped the app's set-up): keep going on a
    // store that forgets, and say so.
    std::unique_ptr<SettingsStore>& fallback = FallbackStore();
    if (!fallback) fallback = OpenMemory();
    Log::Warning("No settings store installed; using an in-memory store, nothing will be kept");
    currentStore = fallback.get();
    return *currentStore;
}

void SettingsStore::SetCurrent(SettingsStore* store) { currentStore = store; }

bool SettingsStore::HasCurrent() { return currentStore != nullptr; }

std::string SettingsStore::DefaultDirectory() {
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    if (std::string dir = variable("HERD_DATA_DIR"); !dir.empty()) return dir;
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (std::string xdg = variable("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
        return (fs::path(xdg) / "herd").string();
    }
    std::string home = variable("HOME");
    if (home.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) home = entry->pw_dir;
    }
    if (home.empty()) return "herd-data";
    return (fs::path(home) / ".local" / "share" / "herd").string();
}

std::string SettingsStore::DefaultPath() { return (fs::path(DefaultDirectory()) / "settings.db").string(); }

}  // namespace herd
