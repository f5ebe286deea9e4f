// Writes grouped by a commit scope reach the file together: all of them once the outermost
// scope ends, none after a crash before that, and after a failed disk all of them kept in
// memory and saved together once it works again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/failing_disk.h"
#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "support/temp_dir.h"

namespace herd {
namespace {

using herd::testing::DiskFault;
using herd::testing::FailingDisk;
using herd::testing::TempDir;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// What the file holds before the group: a stage played and paid.
void WriteBefore(const std::string& path) {
    auto store = SettingsStore::OpenFile(path);
    ASSERT_TRUE(store->SetInt("ClearedLevel", 11));
    ASSERT_TRUE(store->SetInt("TotalCoin", 40));
    ASSERT_TRUE(store->SetString("StageIdList", "5,7"));
}

// One stage's end: every kind of write the store has. `between` runs after each one.
template <class Between>
void WriteGroup(SettingsStore& store, Between between) {
    store.SetInt("TotalCoin", 140);
    between();
    store.SetInts({{"SavedAnimalCount_1", 3}, {"SavedAnimalCount_2", 1}});
    between();
    store.SetString("Skins", "0,1");
    between();
    store.DeleteKey("StageIdList");
    between();
    store.SetInt("ClearedLevel", 12);
    between();
}

void ExpectGroup(SettingsStore& store) {
    EXPECT_EQ(store.GetInt("TotalCoin"), 140);
    EXPECT_EQ(store.GetInt("SavedAnimalCount_1"), 3);
    EXPECT_EQ(store.GetInt("SavedAnimalCount_2"), 1);
    EXPECT_EQ(store.GetString("Skins"), "0,1");
    EXPECT_FALSE(store.HasKey("StageIdList"));
    EXPECT_EQ(store.GetInt("ClearedLevel"), 12);
}

void ExpectBefore(SettingsStore& store) {
    EXPECT_EQ(store.GetInt("TotalCoin"), 40);
    EXPECT_FALSE(store.HasKey("SavedAnimalCount_1"));
    EXPECT_FALSE(store.HasKey("SavedAnimalCount_2"));
    EXPECT_FALSE(store.HasKey("Skins"));
    EXPECT_EQ(store.GetString("StageIdList"), "5,7");
    EXPECT_EQ(store.GetInt("ClearedLevel"), 11);
}

// A child process writes the group and dies at once, with `openScopes` of its `scopes`
// nested scopes still open; the parent reads what the file kept.
struct CrashCase {
    const char* name;
    int scopes;
    int openScopes;
    bool groupKept;
};

class SettingsStoreScopeCrash : public ::testing::TestWithParam<CrashCase> {};

TEST_P(SettingsStoreScopeCrash, FileHoldsTheWholeGroupOrNone) {
    const CrashCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("settings.db");
    WriteBefore(path);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = SettingsStore::OpenFile(path);
        std::unique_ptr<SettingsStore::CommitScope> scopes[3];
        for (int i = 0; i < c.scopes; ++i) scopes[i] = std::make_unique<SettingsStore::CommitScope>(*store);
        WriteGroup(*store, [] {});
        for (int i = c.scopes - 1; i >= c.openScopes; --i) scopes[i].reset();
        // No destructor runs: what is not committed by now is what a crash loses.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    LogCapture capture;
    auto store = SettingsStore::OpenFile(path);
    if (c.groupKept) {
        ExpectGroup(*store);
    } else {
        ExpectBefore(*store);
    }
    EXPECT_THAT(capture.Texts(LogLevel::Error), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Scopes, SettingsStoreScopeCrash,
                         ::testing::Values(CrashCase{"NoScope", 0, 0, true}, CrashCase{"ScopeEnded", 1, 0, true},
                                           CrashCase{"ScopeOpen", 1, 1, false},
                                           CrashCase{"InnerEndedOuterOpen", 2, 1, false},
                                           CrashCase{"NestedEnded", 3, 0, true}),
                         [](const auto& info) { return info.param.name; });

// The disk fails after `writesBeforeFault` of the group's five writes (before any of them,
// when the store already keeps changes in memory: -1).
struct FaultCase {
    const char* name;
    DiskFault fault;
    int writesBeforeFault;
};

class SettingsStoreScopeFault : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override { WriteBefore(path_); }

    // Writes the group in a scope on a disk that fails as the case says; the store keeps
    // all of it in memory and reports the fault in one error line.
    std::unique_ptr<SettingsStore> WriteGroupOnFailingDisk(LogCapture& capture) {
        const FaultCase& c = GetParam();
        auto store = SettingsStore::OpenFile(path_);
        if (c.writesBeforeFault < 0) {
            disk_.Fail(c.fault);
            EXPECT_FALSE(store->SetInt("RoomLevel", 2));
        }
        {
            SettingsStore::CommitScope scope(*store);
            int written = 0;
            WriteGroup(*store, [&] {
                if (++written == c.writesBeforeFault) disk_.Fail(c.fault);
            });
            ExpectGroup(*store);
        }
        EXPECT_TRUE(store->HasUnsavedChanges());
        ExpectGroup(*store);
        EXPECT_THAT(capture.Texts(LogLevel::Error),
                    ElementsAre(AllOf(HasSubstr("Settings store \"" + path_ + "\""),
                                      HasSubstr("kept the file as it is"), HasSubstr("in-memory overlay"))));
        return store;
    }

    TempDir dir_;
    const std::string path_ = dir_.File("settings.db");
    FailingDisk disk_;
};

TEST_P(SettingsStoreScopeFault, GroupIsSavedWholeOnceTheDiskWorks) {
    LogCapture capture;
    auto store = WriteGroupOnFailingDisk(capture);
    disk_.Fail(DiskFault::None);
    capture.Clear();
    EXPECT_TRUE(store->SetInt("RoomLevel", 3));
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_THAT(capture.Texts(LogLevel::Info), ElementsAre(HasSubstr("saved the changes kept in memory")));
    store.reset();
    auto reopened = SettingsStore::OpenFile(path_);
    ExpectGroup(*reopened);
    EXPECT_EQ(reopened->GetInt("RoomLevel"), 3);
}

TEST_P(SettingsStoreScopeFault, FileKeepsNoneOfTheGroupWhenTheDiskNeverWorks) {
    LogCapture capture;
    auto store = WriteGroupOnFailingDisk(capture);
    store.reset();
    disk_.Fail(DiskFault::None);
    ExpectBefore(*SettingsStore::OpenFile(path_));
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsStoreScopeFault,
                         ::testing::Values(FaultCase{"FullBeforeTheScope", DiskFault::Full, -1},
                                           FaultCase{"FullAfterTheFirstWrite", DiskFault::Full, 1},
                                           FaultCase{"FullBeforeTheEnd", DiskFault::Full, 5},
                                           FaultCase{"IoErrorBeforeTheScope", DiskFault::IoError, -1},
                                           FaultCase{"IoErrorAfterTheThirdWrite", DiskFault::IoError, 3},
                                           FaultCase{"IoErrorBeforeTheEnd", DiskFault::IoError, 5}),
                         [](const auto& info) { return info.param.name; });

// A disk that comes back in the middle of a group saves nothing of it before its end.
TEST(SettingsStoreScope, DiskBackInsideTheGroupSavesItOnlyAtTheEnd) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    WriteBefore(path);
    FailingDisk disk;
    auto store = SettingsStore::OpenFile(path);
    disk.Fail(DiskFault::Full);
    EXPECT_FALSE(store->SetInt("RoomLevel", 2));
    {
        SettingsStore::CommitScope scope(*store);
        int written = 0;
        WriteGroup(*store, [&] {
            if (++written == 1) disk.Fail(DiskFault::None);
        });
        ExpectBefore(*SettingsStore::OpenFile(path));
    }
    EXPECT_FALSE(store->HasUnsavedChanges());
    store.reset();
    ExpectGroup(*SettingsStore::OpenFile(path));
}

}  // namespace
}  // namespace herd
