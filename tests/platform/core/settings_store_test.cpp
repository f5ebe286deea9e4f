/*
 * Checks the settings store through its public calls: which values survive a reopen, what a killed
 * process leaves behind, what becomes of a file that cannot be used, and how the current store and
 * the default directory are chosen. The file tests share one path: prepare or damage settings.db
 * in a temporary directory, open it with OpenFile, then compare the values read, the files on disk
 * and the captured log lines. SQLite is called directly only while no store holds the file open,
 * to plant or read rows without the store's help. The tests of the current store share one
 * process-wide pointer, so their fixture clears it first and puts it back afterwards.
 */
#include "platform/core/settings_store.h"

#include <gmock/gmock.h>
#include <sqlite3.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace herd {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;

using herd::testing::ReadFile;
using herd::testing::TempDir;
using herd::testing::WriteFile;

// Every value kind goes through both kinds of store; the file one is read again after
// reopening, so nothing only lived in the connection's cache.
class SettingsStoreRoundTrip : public ::testing::TestWithParam<bool> {
protected:
    // The parameter picks the store. With true, a second call opens the same settings.db again and
    // finds what the first store left there.
    std::unique_ptr<SettingsStore> Open() {
        return GetParam() ? SettingsStore::OpenFile(dir_.File("settings.db")) : SettingsStore::OpenMemory();
    }
    // Takes the store over and returns the one to go on with. The file store is destroyed before
    // the path is opened again, so its connection is gone and the values have to come from the
    // file. A memory store is handed back as it is, because its values would go with it.
    std::unique_ptr<SettingsStore> Reopen(std::unique_ptr<SettingsStore> store) {
        if (!GetParam()) return store;
        store.reset();
        return Open();
    }
    TempDir dir_;
};

TEST_P(SettingsStoreRoundTrip, KeepsIntegersAndTexts) {
    // The largest value, 2^63 - 1, has no exact double, so it would come back changed if an
    // integer passed through one, and both ends of the range would be lost in 32 bits.
    const std::pair<std::string, int64_t> ints[] = {
        {"TotalCoin", 1250},
        {"zero", 0},
        {"negative", -17},
        {"min", std::numeric_limits<int64_t>::min()},
        {"max", std::numeric_limits<int64_t>::max()},
        {"", 3},  // an empty key is still a key
    };
    // The quotes would end the literal if a value were pasted into the SQL. "nul" needs its
    // explicit length of 3, as a plain literal would stop at the zero byte and test only "a". The
    // long text is larger than 65536 bytes, SQLite's largest page, so it cannot fit in one.
    const std::pair<std::string, std::string> texts[] = {
        {"StageIdList", "5,7,9"},
        {"empty", ""},
        {"quotes", "it's \"quoted\"; DROP TABLE kv;"},
        {"unicode", "\xc3\xbc\xc3\xb1\xc3\xaf \xf0\x9f\x90\x91"},
        {"nul", std::string("a\0b", 3)},
        {"long", std::string(100000, 'x')},
    };
    auto store = Open();
    for (const auto& [key, value] : ints) store->SetInt(key, value);
    for (const auto& [key, value] : texts) store->SetString(key, value);
    store->SetString("null view", std::string_view{});  // stored as an empty text, not as nothing
    store = Reopen(std::move(store));
    EXPECT_EQ(store->GetString("null view", "default"), "");
    for (const auto& [key, value] : ints) {
        EXPECT_TRUE(store->HasKey(key)) << key;
        // The default 99 is none of the stored values, so a lost key cannot pass for a kept one; a
        // default of 0 would hide the loss of "zero".
        EXPECT_EQ(store->GetInt(key, 99), value) << key;
    }
    for (const auto& [key, value] : texts) {
        EXPECT_TRUE(store->HasKey(key)) << key;
        EXPECT_EQ(store->GetString(key, "default"), value) << key;
    }
}

// One key changes from integer to text and back, then takes an integer over an integer. After the
// reopen only the last value, 7, may be left.
TEST_P(SettingsStoreRoundTrip, LaterWriteReplacesValueOfEitherKind) {
    auto store = Open();
    store->SetInt("k", 5);
    EXPECT_TRUE(store->SetString("k", "five"));
    EXPECT_EQ(store->GetString("k"), "five");
    store->SetInt("k", 6);
    EXPECT_TRUE(store->SetInt("k", 7));
    store = Reopen(std::move(store));
    EXPECT_EQ(store->GetInt("k"), 7);
    EXPECT_TRUE(store->HasKey("k"));
}

TEST_P(SettingsStoreRoundTrip, SeveralIntegersWrittenTogetherReplaceTextsToo) {
    auto store = Open();
    // Gives "b" a text first, so the group write has to replace a value of the other kind and not
    // just add new rows.
    store->SetString("b", "two");
    EXPECT_TRUE(store->SetInts({{"a", 1}, {"b", 2}, {"c", -3}}));
    store = Reopen(std::move(store));
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_EQ(store->GetInt("b"), 2);
    EXPECT_EQ(store->GetInt("c"), -3);
}

TEST_P(SettingsStoreRoundTrip, MissingAndDeletedKeysReadAsDefaults) {
    auto store = Open();
    EXPECT_FALSE(store->HasKey("ClearedLevel"));
    EXPECT_EQ(store->GetInt("ClearedLevel", 1), 1);
    EXPECT_EQ(store->GetString("ClearedLevel", "none"), "none");

    store->SetInt("a", 1);
    store->SetString("b", "two");
    store->SetInt("c", 3);
    store->DeleteKey("a");
    // Deleting a key that does not exist must leave the others alone, which the check of "b" below
    // confirms.
    store->DeleteKey("never written");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", 42), 42);
    EXPECT_TRUE(store->HasKey("b"));

    store->DeleteAll();
    // Reopened after the clearing, so a file store must have removed the rows from the file too.
    store = Reopen(std::move(store));
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    store->SetInt("c", 4);  // still writable after clearing
    EXPECT_EQ(store->GetInt("c"), 4);
}

INSTANTIATE_TEST_SUITE_P(Stores, SettingsStoreRoundTrip, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(SettingsStoreFile, CreatesMissingDirectories) {
    TempDir dir;
    std::string path = dir.File("a/b/settings.db");
    auto store = SettingsStore::OpenFile(path);
    store->SetInt("RoomLevel", 2);
    EXPECT_EQ(store->Path(), path);
    // Reads and writes would work on an in-memory fallback as well, so only the file itself proves
    // that both missing directories were made.
    EXPECT_TRUE(fs::is_regular_file(path));
}

// A child process writes keys one by one and reports each returned write through a
// pipe; it is killed mid-way. Every write it reported must be in the file.
TEST(SettingsStoreFile, ReportedWritesSurviveKill) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    // Far more writes than the pipe can hold unread, so the child cannot finish first.
    constexpr int32_t kWrites = 1000000;
    // The parent waits for this many reports before it kills, so the child is well into its writes
    // by then.
    constexpr int32_t kKillAfter = 100;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // Opened only after the fork, since an SQLite connection must not be carried from one
        // process into another.
        auto store = SettingsStore::OpenFile(path);
        for (int32_t count = 1; count <= kWrites; ++count) {
            store->SetInt("key_" + std::to_string(count - 1), int64_t{count} * 7);
            // The count goes out only after SetInt has returned, so a report of 100 vouches for
            // key_0 to key_99. Four bytes are within the size a pipe writes as one piece, so the
            // kill cannot leave half a number. Once the pipe is full, this call blocks and holds
            // the child back.
            if (write(fds[1], &count, sizeof count) != sizeof count) _exit(2);
        }
        // Leaves at once, without running the test framework's remaining code a second time in the
        // child.
        _exit(0);
    }
    // The parent must give up its own copy of the write end. Otherwise the draining loop below
    // would wait forever, as a read reports the end only when no writer is left.
    close(fds[1]);
    int32_t reported = 0;
    int32_t count = 0;
    while (reported < kKillAfter && read(fds[0], &count, sizeof count) == sizeof count) reported = count;
    kill(child, SIGKILL);
    int status = 0;
    // Once the child has been waited for, no new report can arrive, so the drain that follows sees
    // the final count.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Reports already in the pipe were returned writes too.
    while (read(fds[0], &count, sizeof count) == sizeof count) reported = count;
    close(fds[0]);
    // A child that ended by itself, with 0 or 2, would make this a test of an ordinary exit and
    // not of a kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    ASSERT_GE(reported, kKillAfter);

    // Set up before the file is opened, so that an error logged while opening after the kill is
    // caught.
    LogCapture capture;
    auto store = SettingsStore::OpenFile(path);
    EXPECT_TRUE(capture.Texts(LogLevel::Error).empty());
    int32_t missing = 0;
    std::optional<int32_t> firstMissing;
    for (int32_t i = 0; i < reported; ++i) {
        // The value is derived from the index: key_0 holds 7 and key_99 holds 700. A value stored
        // under the wrong key therefore counts as missing too, as does the default -1.
        if (store->GetInt("key_" + std::to_string(i), -1) != int64_t{i + 1} * 7) {
            ++missing;
            if (!firstMissing) firstMissing = i;
        }
    }
    EXPECT_EQ(missing, 0) << "of " << reported << " reported writes; first missing key_" << firstMissing.value_or(-1);
}

struct DamagedFileCase {
    const char* name;
    // A std::string and not a C string, because one case contains zero bytes.
    std::string bytes;
    // False for content that the store is expected to take as it is, without an error line.
    bool movedAside;
};

class SettingsStoreDamagedFile : public ::testing::TestWithParam<DamagedFileCase> {};

TEST_P(SettingsStoreDamagedFile, IsMovedAsideAndReplacedByAFreshStore) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    // The directory starts without aside files, so the first number is the one to expect.
    const std::string aside = path + ".corrupt-1";
    WriteFile(path, GetParam().bytes);

    LogCapture capture;
    auto store = SettingsStore::OpenFile(path);
    store->SetInt("TotalCoin", 30);
    EXPECT_EQ(store->Path(), path);

    if (GetParam().movedAside) {
        EXPECT_TRUE(fs::is_regular_file(aside));
        // The moved file must hold the same bytes as before, so whatever was in it can still be
        // looked at.
        EXPECT_EQ(ReadFile(aside), GetParam().bytes);
        EXPECT_THAT(capture.Texts(LogLevel::Error),
                    Contains(AllOf(HasSubstr(path), HasSubstr("is not a database or is corrupt"), HasSubstr(aside))));
    } else {
        EXPECT_FALSE(fs::exists(aside));
        EXPECT_TRUE(capture.Texts(LogLevel::Error).empty());
    }
    EXPECT_TRUE(fs::is_regular_file(path));

    // The fresh file is a proper store from then on.
    store.reset();
    capture.Clear();
    store = SettingsStore::OpenFile(path);
    EXPECT_EQ(store->GetInt("TotalCoin"), 30);
    EXPECT_TRUE(capture.Texts(LogLevel::Error).empty());
    // A second aside file would mean that the store's own fresh file was refused when it was
    // opened again.
    EXPECT_FALSE(fs::exists(path + ".corrupt-2"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsStoreDamagedFile,
    ::testing::Values(DamagedFileCase{"Garbage", std::string(4096, '\x5a') + "not a database at all", true},
                      DamagedFileCase{"ShortGarbage", "hello", true}, DamagedFileCase{"OneByte", "x", true},
                      // The magic string alone does not make a database.
                      DamagedFileCase{"HeaderThenNoise",
                                      std::string("SQLite format 3\0", 16) + std::string("\x10\x00\x01\x01", 4) +
                                          std::string(8172, '\xee'),
                                      true},
                      // SQLite treats an empty file as an empty database.
                      DamagedFileCase{"Empty", "", false}),
    [](const auto& info) { return info.param.name; });

// The header is intact, the table pages are not: only reading them tells.
TEST(SettingsStoreFile, DamagedPagesAreMovedAside) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    {
        auto store = SettingsStore::OpenFile(path);
        // 200 values of 50 bytes are 10000 bytes before keys and overhead, which takes the file
        // past the 8192 bytes asked for below. The block then closes the store, so the file is
        // complete when it is read.
        for (int i = 0; i < 200; ++i) store->SetString("key_" + std::to_string(i), std::string(50, 'v'));
    }
    std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 8192u);
    // Keeps the first 4096 bytes and overwrites everything after them, so a check that looks only
    // at the start of the file would find nothing wrong.
    std::fill(bytes.begin() + 4096, bytes.end(), '\xee');
    WriteFile(path, bytes);

    LogCapture capture;
    auto store = SettingsStore::OpenFile(path);
    EXPECT_THAT(capture.Texts(LogLevel::Error), Contains(HasSubstr(path + ".corrupt-1")));
    EXPECT_EQ(ReadFile(path + ".corrupt-1"), bytes);
    // Nothing is carried over from the damaged file, so the fresh store does not know the old
    // keys.
    EXPECT_FALSE(store->HasKey("key_0"));
    store->SetInt("k", 1);
    EXPECT_EQ(store->GetInt("k"), 1);
}

// A sound database of some other program, whose table has the same name.
TEST(SettingsStoreFile, ForeignDatabaseIsMovedAside) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The table lacks the columns key, ival and sval. SQLite itself finds no damage here, so the
    // store has to notice the different table.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    LogCapture capture;
    auto store = SettingsStore::OpenFile(path);
    EXPECT_THAT(capture.Texts(LogLevel::Error), Contains(HasSubstr(path + ".corrupt-1")));
    store->SetString("k", "v");
    EXPECT_EQ(store->GetString("k"), "v");
}

TEST(SettingsStoreFile, EarlierAsideFilesAreKept) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    // Number 1 is taken, so the new aside file has to get number 2. Reusing the name would destroy
    // the earlier file.
    WriteFile(path + ".corrupt-1", "first");
    WriteFile(path, "second");

    LogCapture capture;
    auto store = SettingsStore::OpenFile(path);
    EXPECT_EQ(ReadFile(path + ".corrupt-1"), "first");
    EXPECT_EQ(ReadFile(path + ".corrupt-2"), "second");
    EXPECT_THAT(capture.Texts(LogLevel::Error), Contains(HasSubstr(path + ".corrupt-2")));
}

TEST(SettingsStoreFile, UnopenablePathFallsBackToMemory) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    fs::create_directories(path);  // a directory where the file should be

    LogCapture capture;
    auto store = SettingsStore::OpenFile(path);
    EXPECT_THAT(capture.Texts(LogLevel::Error), Contains(AllOf(HasSubstr(path), HasSubstr("in-memory"))));
    // Unlike a damaged file, the directory stays where it is and is not renamed to an aside name.
    EXPECT_TRUE(fs::is_directory(path));
    store->SetString("k", "v");
    EXPECT_EQ(store->GetString("k"), "v");
    // False says that the values did not reach a file, though they can be read back below. A store
    // from OpenMemory returns true for the same kind of call.
    EXPECT_FALSE(store->SetInts({{"x", 1}, {"y", 2}})) << "kept in memory only";
    EXPECT_EQ(store->GetInt("x"), 1);
    EXPECT_EQ(store->GetInt("y"), 2);
}

// Runs SQL straight on the file, as a tool or a hand edit would.
void RawSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    // SQLite allocates the message and sets it only on an error, so it must be released with
    // sqlite3_free, which accepts null.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// The row under key as "quote(ival)|quote(sval)", "none" when there is none.
std::string RawRow(const std::string& path, const std::string& key) {
    // quote() writes each column as an SQL literal, so a null ival and the text 7 give "NULL|'7'".
    // Without it a null column would make the whole joined text null.
    sqlite3* db = nullptr;
    std::string row = "none";
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT quote(ival) || '|' || quote(sval) FROM kv WHERE key = ?1", -1, &statement,
                           nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW)
            row = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The statement must be finalized before the close, as sqlite3_close refuses to close a
        // connection that still has one.
        sqlite3_finalize(statement);
    }
    // Outside the if, because SQLite usually hands out a handle even when the open fails, and that
    // has to be closed as well.
    sqlite3_close(db);
    return row;
}

struct WrongKindCase {
    const char* name;
    // Both literals go into the INSERT unchanged and are compared with what quote() prints, so
    // they must be spelled its way: 'seven' with its quotes, X'0700' in capitals.
    const char* ival;  // SQL literals
    const char* sval;
    // Picks the read that does not fit the value: GetInt when true, GetString when false.
    bool readAsInteger;
    // The words the warning must use for the value.
    const char* held;
};

class SettingsStoreWrongKind : public ::testing::TestWithParam<WrongKindCase> {};

// A value the read cannot use is named, kept under the aside key as it was, and left
// alone by the next write of the key.
TEST_P(SettingsStoreWrongKind, IsNamedAndKeptAside) {
    const WrongKindCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("settings.db");
    // Opening and closing once makes the store create its own table, into which the raw row can
    // then be put.
    SettingsStore::OpenFile(path).reset();
    const std::string row = std::string(c.ival) + "|" + c.sval;
    RawSql(path, "INSERT INTO kv VALUES('ClearedLevel', " + std::string(c.ival) + ", " + c.sval + ")");
    // An ASSERT inside RawSql leaves only that helper, so the row is confirmed here before the
    // test relies on it.
    ASSERT_EQ(RawRow(path, "ClearedLevel"), row);

    LogCapture capture;
    auto store = SettingsStore::OpenFile(path);
    if (c.readAsInteger) {
        EXPECT_EQ(store->GetInt("ClearedLevel", 1), 1);
        // ElementsAre demands exactly this one warning, word for word.
        EXPECT_THAT(capture.Texts(LogLevel::Warning),
                    ::testing::ElementsAre("Settings store \"" + path + "\": \"ClearedLevel\" holds " + c.held +
                                           ", not an integer; moved it to \"ClearedLevel_corrupt\", using the "
                                           "default 1"));
        // Writes the key again after the move, so that the check of the aside row below also
        // covers this write.
        store->SetInt("ClearedLevel", 2);
    } else {
        EXPECT_EQ(store->GetString("ClearedLevel", "1-3"), "1-3");
        EXPECT_THAT(capture.Texts(LogLevel::Warning),
                    ::testing::ElementsAre("Settings store \"" + path + "\": \"ClearedLevel\" holds " + c.held +
                                           ", not a text; moved it to \"ClearedLevel_corrupt\", using the "
                                           "default \"1-3\""));
        store->SetString("ClearedLevel", "2");
    }
    store.reset();
    EXPECT_EQ(RawRow(path, "ClearedLevel_corrupt"), row);
    EXPECT_NE(RawRow(path, "ClearedLevel"), row);
}

INSTANTIATE_TEST_SUITE_P(Values, SettingsStoreWrongKind,
                         ::testing::Values(WrongKindCase{"Text", "NULL", "'7'", true, "the text \"7\""},
                                           WrongKindCase{"TextInTheIntegerColumn", "'seven'", "NULL", true,
                                                         "the text \"seven\""},
                                           WrongKindCase{"Real", "7.5", "NULL", true, "the real 7.5"},
                                           WrongKindCase{"Blob", "X'0700'", "NULL", true, "a blob of 2 bytes"},
                                           WrongKindCase{"Null", "NULL", "NULL", true, "null"},
                                           WrongKindCase{"IntegerReadAsText", "5", "NULL", false, "the integer 5"}),
                         [](const auto& info) { return info.param.name; });

// Restores whatever store was installed before the test.
class SettingsStoreCurrent : public ::testing::Test {
protected:
    void SetUp() override {
        // Asks HasCurrent first, because Current would install a memory store and log a warning if
        // there were none.
        if (SettingsStore::HasCurrent()) previous_ = &SettingsStore::Current();
        SettingsStore::SetCurrent(nullptr);
    }
    void TearDown() override { SettingsStore::SetCurrent(previous_); }
    // Not owned. It stays null if nothing was installed, and TearDown then leaves nothing
    // installed either.
    SettingsStore* previous_ = nullptr;
};

TEST_F(SettingsStoreCurrent, WithNoneInstalledUsesMemoryStoreAndWarnsOnce) {
    LogCapture capture;
    EXPECT_FALSE(SettingsStore::HasCurrent());
    SettingsStore::Current().SetInt("k", 9);
    EXPECT_TRUE(SettingsStore::HasCurrent());
    // Finds the 9 written through the previous call, so Current must return the same store and not
    // a new one each time.
    EXPECT_EQ(SettingsStore::Current().GetInt("k"), 9);
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 1u);
    // Together with the line above: one line was logged in all, and it was the warning.
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(SettingsStoreCurrent, InstalledStoreIsUsedUntilDestroyed) {
    auto store = SettingsStore::OpenMemory();
    SettingsStore::SetCurrent(store.get());
    EXPECT_EQ(&SettingsStore::Current(), store.get());
    // Destroying the installed store must also uninstall it, or Current would return a dangling
    // reference.
    store.reset();
    EXPECT_FALSE(SettingsStore::HasCurrent());
}

// Remembers a variable and puts it back on destruction, also when a test stops early. An unset
// variable is kept apart from an empty one, because DefaultDirectory is tested with both.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name_(name) {
        // Copied into a string, since the pointer from getenv may not outlast a later change of
        // the variable.
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~ScopedEnv() { Set(saved_); }
    void Set(const std::optional<std::string>& value) const {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(SettingsStoreDefaultDirectory, FollowsEnvironment) {
    struct Case {
        std::optional<std::string> herd, xdg, home;
        std::string expected;
    };
    // HERD_DATA_DIR wins and is used as it stands. Otherwise XDG_DATA_HOME counts if it is an
    // absolute path, and "/xdg/" gives "/xdg/herd" without a doubled slash. Failing that, the
    // directory lies under HOME. An empty variable is treated like an unset one.
    const Case cases[] = {
        {"/data/herd-test", "/xdg", "/home/u", "/data/herd-test"},
        {"", "/xdg", "/home/u", "/xdg/herd"},
        {std::nullopt, "/xdg/", "/home/u", "/xdg/herd"},
        {std::nullopt, "relative", "/home/u", "/home/u/.local/share/herd"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/herd"},
        {std::nullopt, "", "/home/u", "/home/u/.local/share/herd"},
    };
    ScopedEnv herd("HERD_DATA_DIR"), xdg("XDG_DATA_HOME"), home("HOME");
    for (const Case& c : cases) {
        // All three are set anew for each case, so nothing is left over from the case before.
        herd.Set(c.herd);
        xdg.Set(c.xdg);
        home.Set(c.home);
        EXPECT_EQ(SettingsStore::DefaultDirectory(), c.expected)
            << "HERD_DATA_DIR=" << c.herd.value_or("(unset)") << " XDG_DATA_HOME=" << c.xdg.value_or("(unset)");
    }
    herd.Set("/data/x");
    EXPECT_EQ(SettingsStore::DefaultPath(), "/data/x/settings.db");
}

}  // namespace
}  // namespace herd
