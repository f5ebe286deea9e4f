#pragma once
// Integers and texts by key, kept in SQLite. Every write that reports success is durable
// when it returns, or, made while a CommitScope is open, when the outermost scope ends.
//
// A file that SQLite finds is not a database, or is corrupt, is moved aside to
// "<path>.corrupt-<n>", named in an error line, and a fresh store is created in its place.
// Any other failure (a full disk, an I/O error, a read-only or unopenable place, a lock)
// never touches the file: an error line names it, the game plays on with the values read
// so far, held with every later change in an in-memory overlay, and each later write tries
// again to save the changes kept so far. A write returns false while its change lives only
// in memory. A file none of whose values could be read is never written in that session.
//
// A value of the wrong kind for the read (a text, real, blob or null read as an integer;
// anything but a text read as a text) is never overwritten unseen: a warning names the key
// and the value, the value is moved to AsideKey(key), and the read returns the default.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace herd {

class SettingsStore {
public:
    // Opens (or creates) the store file; see the top of the file for failures.
    static std::unique_ptr<SettingsStore> OpenFile(const std::string& path);
    static std::unique_ptr<SettingsStore> OpenMemory();
    // Makes a last attempt to save changes still held in memory, and names them if it fails.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool HasKey(std::string_view key) const;
    int64_t GetInt(std::string_view key, int64_t defaultValue = 0);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // A key holds one value; writing an integer over a text (or back) replaces it.
    bool SetInt(std::string_view key, int64_t value);
    bool SetString(std::string_view key, std::string_view value);
    // Writes every pair in one commit scope: after a crash the file holds all of them or none.
    bool SetInts(std::span<const std::pair<std::string_view, int64_t>> values);
    bool SetInts(std::initializer_list<std::pair<std::string_view, int64_t>> values) {
        return SetInts(std::span(values.begin(), values.size()));
    }
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Moves whatever key holds, unchanged, to AsideKey(key) (replacing what was there).
    bool SetAside(std::string_view key);
    static std::string AsideKey(std::string_view key) { return std::string(key) + "_corrupt"; }

    // Writes made while one lives reach the file in one commit when the outermost ends:
    // after a crash the file holds all of them or none. Reads inside see them at once. A
    // write inside returns true once its change is made; a failure, whether in a write or
    // in the commit at the end, is reported as a failed write is, and then every change of
    // the group lives in the in-memory overlay until it can be saved, again in one commit.
    // The store must outlive the scope.
    class CommitScope {
    public:
        explicit CommitScope(SettingsStore& store = Current());
        ~CommitScope();
        CommitScope(const CommitScope&) = delete;
        CommitScope& operator=(const CommitScope&) = delete;

    private:
        SettingsStore& store_;
    };

    // True while some change lives only in memory.
    bool HasUnsavedChanges() const { return overlay_ != nullptr; }
    const std::string& Path() const { return path_; }

    // The store the game uses; installed by the app or a test fixture.
    static SettingsStore& Current();
    static void SetCurrent(SettingsStore* store);
    static bool HasCurrent();

    // The default directory: $HERD_DATA_DIR, else $XDG_DATA_HOME/herd, else ~/.local/share/herd.
    static std::string DefaultDirectory();
    // The store file inside DefaultDirectory(): "settings.db".
    static std::string DefaultPath();

    struct Connection;

private:
    SettingsStore();
    // Starts keeping changes in memory, seeded with what can still be read from the file
    // and every change of the open commit scope.
    void StartOverlay(const std::string& fault);
    // Keeps the rows of `keys` as a change of the open commit scope, for StartOverlay.
    void RecordScopeChange(std::span<const std::string_view> keys);
    void EndScope();
    // Writes the changes kept in memory to the file; true when they are all saved.
    bool SaveOverlay();
    // Runs `change` on the file, or on the overlay (then retrying the save) when it fails.
    template <class Change>
    bool Write(std::initializer_list<std::string_view> keys, const char* verb, Change change) {
        return Write(std::span<const std::string_view>(keys.begin(), keys.size()), verb, change);
    }
    template <class Change>
    bool Write(std::span<const std::string_view> keys, const char* verb, Change change);

    std::string path_;
    std::unique_ptr<Connection> file_;     // null while the file cannot be opened
    std::unique_ptr<Connection> overlay_;  // null unless changes live only in memory
    std::set<std::string, std::less<>> unsaved_;
    bool unsavedClear_ = false;  // DeleteAll ran on the overlay
    bool unreadFile_ = false;    // the file holds values none of which could be read: never saved over
    int scopeDepth_ = 0;
    bool scopeTransaction_ = false;          // the file has the open scope's transaction
    std::unique_ptr<Connection> scopeRows_;  // the scope's changed rows, in memory
    std::set<std::string, std::less<>> scopeKeys_;
    bool scopeClear_ = false;  // DeleteAll ran in the scope
    std::string lastFault_;
};

}  // namespace herd
