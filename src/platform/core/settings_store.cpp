#include "platform/core/settings_store.h"

#include <sqlite3.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace herd {

struct SettingsStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* setInt = nullptr;
    sqlite3_stmt* setString = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    ~Statements() {
        for (sqlite3_stmt* statement : {get, setInt, setString, remove, removeAll}) {
            sqlite3_finalize(statement);
        }
    }
};

namespace {

SettingsStore* currentStore = nullptr;

std::unique_ptr<SettingsStore>& FallbackStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

// Always binds a text, never NULL: an empty view may carry a null data pointer.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_STATIC);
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

// Locks held by another process say nothing about the file's contents.
bool IsLockFailure(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace

int SettingsStore::Connect(bool durable, std::string& error) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int code = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    auto fail = [&](int failedCode) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(failedCode);
        Disconnect();
        return failedCode;
    };
    if (code != SQLITE_OK) return fail(code);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);

    // WAL with synchronous=FULL syncs the log on every commit: a write that returned
    // survives the process being killed, or the machine losing power.
    const char* setup = durable ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;" : "";
    if ((code = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(code);

    // A damaged page would otherwise surface as failed reads one key at a time.
    std::string check;
    code = sqlite3_exec(
        db_, "PRAGMA quick_check(1);",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &check, nullptr);
    if (code != SQLITE_OK) return fail(code);
    if (check != "ok") {
        Disconnect();
        std::replace(check.begin(), check.end(), '\n', ' ');  // one log line
        error = "integrity check failed: " + check;
        return SQLITE_CORRUPT;
    }

    code = sqlite3_exec(db_,
                        "CREATE TABLE IF NOT EXISTS kv("
                        "key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT) WITHOUT ROWID;",
                        nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code);

    // Prepared straight into the member so that a failure finalizes them before closing.
    statements_ = std::make_unique<Statements>();
    Statements* statements = statements_.get();
    struct {
        sqlite3_stmt** target;
        const char* sql;
    } const prepared[] = {
        {&statements->get, "SELECT ival, sval FROM kv WHERE key = ?1"},
        {&statements->setInt,
         "INSERT INTO kv(key, ival, sval) VALUES(?1, ?2, NULL) "
         "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = NULL"},
        {&statements->setString,
         "INSERT INTO kv(key, ival, sval) VALUES(?1, NULL, ?2) "
         "ON CONFLICT(key) DO UPDATE SET ival = NULL, sval = excluded.sval"},
        {&statements->remove, "DELETE FROM kv WHERE key = ?1"},
        {&statements->removeAll, "DELETE FROM kv"},
    };
    for (const auto& entry : prepared) {
        code = sqlite3_prepare_v3(db_, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.target, nullptr);
        if (code != SQLITE_OK) return fail(code);
    }
    return SQLITE_OK;
}

void SettingsStore::Disconnect() {
    statements_.reset();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const std::string& path) {
    std::unique_ptr<SettingsStore> store(new SettingsStore);
    store->path_ = path;
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    std::string error;
    int code = store->Connect(true, error);
    if (code == SQLITE_OK) return store;

    if (!IsLockFailure(code) && fs::is_regular_file(path, ec)) {
        std::string aside = AsideName(path);
        fs::rename(path, aside, ec);
        if (!ec) {
            // The journal files belong to the old contents; a fresh file must not replay them.
            for (const char* suffix : {"-wal", "-shm"}) {
                if (Exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ec);
            }
            Log::Error("Settings store " + Quoted(path) + " could not be opened (" + error +
                       "); moved it to " + Quoted(aside) + " and started a fresh store");
            code = store->Connect(true, error);
            if (code == SQLITE_OK) return store;
        } else {
            Log::Error("Settings store " + Quoted(path) + " could not be opened (" + error +
                       ") nor moved aside (" + ec.message() + ")");
        }
    }
    Log::Error("Settings store " + Quoted(path) + " could not be opened (" + error +
               "); using an in-memory store, nothing will be kept");
    return OpenMemory();
}

std::unique_ptr<SettingsStore> SettingsStore::OpenMemory() {
    std::unique_ptr<SettingsStore> store(new SettingsStore);
    store->path_ = ":memory:";
    std::string error;
    if (store->Connect(false, error) != SQLITE_OK) {
        Log::Error("In-memory settings store could not be created (" + error + "); nothing will be kept");
    }
    return store;
}

SettingsStore::~SettingsStore() {
    if (currentStore == this) currentStore = nullptr;
    Disconnect();
}

bool SettingsStore::HasKey(std::string_view key) const {
    if (!statements_) return false;
    StatementUse use{statements_->get};
    BindText(use.statement, 1, key);
    int code = sqlite3_step(use.statement);
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        Log::Error("Settings store " + Quoted(path_) + ": could not read " + Quoted(key) + " (" +
                   sqlite3_errmsg(db_) + ")");
    }
    return code == SQLITE_ROW;
}

int64_t SettingsStore::GetInt(std::string_view key, int64_t defaultValue) const {
    if (!statements_) return defaultValue;
    StatementUse use{statements_->get};
    BindText(use.statement, 1, key);
    int code = sqlite3_step(use.statement);
    if (code == SQLITE_ROW && sqlite3_column_type(use.statement, 0) == SQLITE_INTEGER) {
        return sqlite3_column_int64(use.statement, 0);
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        Log::Error("Settings store " + Quoted(path_) + ": could not read " + Quoted(key) + " (" +
                   sqlite3_errmsg(db_) + ")");
    }
    return defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (!statements_) return std::string(defaultValue);
    StatementUse use{statements_->get};
    BindText(use.statement, 1, key);
    int code = sqlite3_step(use.statement);
    if (code == SQLITE_ROW && sqlite3_column_type(use.statement, 1) == SQLITE_TEXT) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(use.statement, 1));
        return std::string(text, static_cast<size_t>(sqlite3_column_bytes(use.statement, 1)));
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        Log::Error("Settings store " + Quoted(path_) + ": could not read " + Quoted(key) + " (" +
                   sqlite3_errmsg(db_) + ")");
    }
    return std::string(defaultValue);
}

namespace {

// `key` is null for a write that touches every key.
void RunWrite(sqlite3* db, sqlite3_stmt* statement, const std::string& path, const char* verb,
              const std::string_view* key) {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        Log::Error("Settings store " + Quoted(path) + ": could not " + verb + " " +
                   (key ? Quoted(*key) : std::string("all keys")) + " (" + sqlite3_errmsg(db) + ")");
    }
}

}  // namespace

void SettingsStore::SetInt(std::string_view key, int64_t value) {
    if (!statements_) return;
    StatementUse use{statements_->setInt};
    BindText(use.statement, 1, key);
    sqlite3_bind_int64(use.statement, 2, value);
    RunWrite(db_, use.statement, path_, "write", &key);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    if (!statements_) return;
    StatementUse use{statements_->setString};
    BindText(use.statement, 1, key);
    BindText(use.statement, 2, value);
    RunWrite(db_, use.statement, path_, "write", &key);
}

void SettingsStore::DeleteKey(std::string_view key) {
    if (!statements_) return;
    StatementUse use{statements_->remove};
    BindText(use.statement, 1, key);
    RunWrite(db_, use.statement, path_, "delete", &key);
}

void SettingsStore::DeleteAll() {
    if (!statements_) return;
    StatementUse use{statements_->removeAll};
    RunWrite(db_, use.statement, path_, "delete", nullptr);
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
