#pragma once
// Integers and texts by key, kept in SQLite. Every write is durable when it returns.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace herd {

class SettingsStore {
public:
    // Opens (or creates) the store file. A file that cannot be opened or is not a
    // database is moved aside to "<path>.corrupt-<n>", named in an error line, and a
    // fresh store is created in its place.
    static std::unique_ptr<SettingsStore> OpenFile(const std::string& path);
    static std::unique_ptr<SettingsStore> OpenMemory();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool HasKey(std::string_view key) const;
    int64_t GetInt(std::string_view key, int64_t defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // A key holds one value; writing an integer over a text (or back) replaces it.
    // Reading an integer from a text value returns the default, and the other way round.
    void SetInt(std::string_view key, int64_t value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    const std::string& Path() const { return path_; }

    // The store the game uses; installed by the app or a test fixture.
    static SettingsStore& Current();
    static void SetCurrent(SettingsStore* store);
    static bool HasCurrent();

    // The default directory: $HERD_DATA_DIR, else $XDG_DATA_HOME/herd, else ~/.local/share/herd.
    static std::string DefaultDirectory();
    // The store file inside DefaultDirectory(): "settings.db".
    static std::string DefaultPath();

private:
    SettingsStore() = default;
    struct Statements;
    // Opens path_ and prepares the statements; on failure leaves nothing open and
    // returns the SQLite result code with its message in `error`.
    int Connect(bool durable, std::string& error);
    void Disconnect();
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::string path_;
};

}  // namespace herd
