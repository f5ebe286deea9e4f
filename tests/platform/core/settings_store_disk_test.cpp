// The store on a disk that fills up, fails or turns read-only: the file is kept, the game
// plays on with what was read, and the changes are saved once the disk works again.
#include <errno.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/failing_disk.h"
#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "support/temp_dir.h"

namespace herd {
namespace {

namespace fs = std::filesystem;
using herd::testing::DiskFault;
using herd::testing::FailingDisk;
using herd::testing::TempDir;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The store is closed on return, so later openings read these two values from the file. A failed
// ASSERT leaves just this function, not the test that called it.
void WriteProgress(const std::string& path) {
    auto store = SettingsStore::OpenFile(path);
    ASSERT_TRUE(store->SetInt("ClearedLevel", 11));
    ASSERT_TRUE(store->SetString("StageIdList", "5,7"));
}

// What the disk test below expects to find once the disk works again.
void ExpectSavedAfterRecovery(const std::string& path) {
    // A capture of its own, so that the check for errors covers this opening alone. The values
    // below are one write and one delete made during the fault, and one write made after it.
    LogCapture capture;
    auto store = SettingsStore::OpenFile(path);
    EXPECT_EQ(store->GetInt("ClearedLevel"), 12);
    EXPECT_FALSE(store->HasKey("StageIdList"));
    EXPECT_EQ(store->GetInt("TotalCoin"), 40);
    EXPECT_THAT(capture.Texts(LogLevel::Error), IsEmpty());
}

struct DiskCase {
    const char* name;
    DiskFault fault;
    bool beforeOpen;  // else the disk fails while the store is open
};

class SettingsStoreFailingDisk : public ::testing::TestWithParam<DiskCase> {
protected:
    TempDir dir_;
    // Built from dir_, which must therefore stay declared above it.
    const std::string path_ = dir_.File("settings.db");
    FailingDisk disk_;
};

TEST_P(SettingsStoreFailingDisk, KeepsTheFileAndSavesOnceTheDiskWorks) {
    const DiskCase& c = GetParam();
    WriteProgress(path_);
    LogCapture capture;
    if (c.beforeOpen) disk_.Fail(c.fault);
    auto store = SettingsStore::OpenFile(path_);
    // The cases that failed before opening set the same fault again here; for the others this is
    // where it begins.
    disk_.Fail(c.fault);

    // Both values must be readable in spite of the fault, whether it came before or after the
    // opening.
    EXPECT_EQ(store->GetInt("ClearedLevel"), 11);
    EXPECT_EQ(store->GetString("StageIdList"), "5,7");
    // False means the change did not reach the file. It still counts within the store, as the
    // reads below show.
    EXPECT_FALSE(store->SetInt("ClearedLevel", 12));
    EXPECT_FALSE(store->DeleteKey("StageIdList"));
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetInt("ClearedLevel"), 12);
    EXPECT_FALSE(store->HasKey("StageIdList"));
    // One line for the fault, not one per write.
    EXPECT_THAT(capture.Texts(LogLevel::Error),
                ElementsAre(AllOf(HasSubstr("Settings store \"" + path_ + "\""), HasSubstr("kept the file as it is"),
                                  HasSubstr("in-memory overlay"))));
    // A failing disk must not be mistaken for a damaged file, so no copy is set aside under this
    // name.
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));

    disk_.Fail(DiskFault::None);
    capture.Clear();
    // The first write that works takes the two earlier changes along, which is why the log line
    // names three keys.
    EXPECT_TRUE(store->SetInt("TotalCoin", 40));
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_THAT(capture.Texts(LogLevel::Info),
                ElementsAre("Settings store \"" + path_ +
                            "\": saved the changes kept in memory (\"ClearedLevel\", \"StageIdList\", \"TotalCoin\")"));
    // Closed first, so that the check reads from the file and not from this store's memory.
    store.reset();
    ExpectSavedAfterRecovery(path_);
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsStoreFailingDisk,
                         ::testing::Values(DiskCase{"FullWhileOpen", DiskFault::Full, false},
                                           DiskCase{"FullAtOpen", DiskFault::Full, true},
                                           DiskCase{"IoErrorWhileOpen", DiskFault::IoError, false},
                                           DiskCase{"IoErrorAtOpen", DiskFault::IoError, true},
                                           DiskCase{"ReadOnlyAtOpen", DiskFault::ReadOnly, true}),
                         [](const auto& info) { return info.param.name; });

TEST(SettingsStoreFailingDiskAtExit, NamesTheChangesItCouldNotSave) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    FailingDisk disk;
    WriteProgress(path);
    auto store = SettingsStore::OpenFile(path);
    disk.Fail(DiskFault::Full);
    EXPECT_FALSE(store->SetInt("ClearedLevel", 12));
    // Starts after the failed write, so that the list holds just what closing the store reports.
    LogCapture capture;
    // Closing is the last chance to save. The disk is still full, so the store has to name the
    // lost key and the reason.
    store.reset();
    EXPECT_THAT(capture.Texts(LogLevel::Error),
                ElementsAre("Settings store \"" + path +
                            "\": could not save the changes to \"ClearedLevel\" (could not write \"ClearedLevel\" "
                            "(database or disk is full)); they are lost"));
    disk.Fail(DiskFault::None);
    EXPECT_EQ(SettingsStore::OpenFile(path)->GetInt("ClearedLevel"), 11);
}

TEST(SettingsStoreUnreadableDisk, NeverSavesDefaultsOverProgressItCouldNotRead) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    FailingDisk disk;
    WriteProgress(path);
    disk.Fail(DiskFault::Unreadable);
    LogCapture capture;
    auto store = SettingsStore::OpenFile(path);
    // 0 is the default, as the 11 in the file could not be read.
    EXPECT_EQ(store->GetInt("ClearedLevel"), 0);
    disk.Fail(DiskFault::None);
    // The disk works again, but the write is still refused: a 1 based on the default would replace
    // the 11 the store has not seen.
    EXPECT_FALSE(store->SetInt("ClearedLevel", 1));
    EXPECT_FALSE(store->SetInt("TotalCoin", 10));
    // The session goes on with its own value in memory, although it will not be saved.
    EXPECT_EQ(store->GetInt("ClearedLevel"), 1);
    EXPECT_THAT(capture.Texts(LogLevel::Error),
                ElementsAre(AllOf(HasSubstr("Settings store \"" + path + "\""),
                                  HasSubstr("none of its values could be read"), HasSubstr("saves nothing to it"))));
    store.reset();
    EXPECT_EQ(SettingsStore::OpenFile(path)->GetInt("ClearedLevel"), 11);
}

// A real full disk: a small tmpfs, filled up to the last byte.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const fs::path& at) : at_(at) {
        if (mount("herd-test", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0) {
            mounted_ = true;
        } else {
            // errno is read straight after the failed mount, before another call can change it.
            error_ = std::strerror(errno);
        }
    }
    // Detached lazily, so that it goes even while a file in it is still open.
    ~SmallTmpfs() {
        // Without a mount of its own, this call could detach something else mounted at that path.
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    // Empty unless the mount failed.
    const std::string& Error() const { return error_; }

private:
    fs::path at_;
    bool mounted_ = false;
    std::string error_;
};

// Writes until the file system refuses; returns the bytes written.
size_t FillUp(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A return of 0 also covers a filler that could not be created; the test's ASSERT_GT stops
    // there.
    if (fd < 0) return 0;
    size_t total = 0;
    const std::string chunk(4096, 'f');
    // Whole 4096-byte chunks go first, then single bytes fill whatever gap is too small for a
    // chunk. A partly accepted write is counted by the bytes it reports.
    for (size_t size : {chunk.size(), size_t{1}}) {
        ssize_t n;
        while ((n = write(fd, chunk.data(), size)) > 0) total += static_cast<size_t>(n);
    }
    close(fd);
    return total;
}

TEST(SettingsStoreFullTmpfs, KeepsTheFileAndSavesOnceSpaceIsFreed) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root; the failing disk tests cover this";
    TempDir dir;
    // Declared after dir, so it is destroyed first and the mount is detached before the
    // directory's own cleanup.
    SmallTmpfs tmpfs(dir.Path());
    if (!tmpfs.Mounted()) GTEST_SKIP() << "could not mount a tmpfs at " << dir.Path() << ": " << tmpfs.Error();
    const std::string path = dir.File("settings.db");
    const std::string filler = dir.File("filler");
    WriteProgress(path);
    ASSERT_GT(FillUp(filler), 0u);
    {
        // The enclosing block closes the store before the file is opened again for the final
        // check.
        LogCapture capture;
        auto store = SettingsStore::OpenFile(path);
        EXPECT_EQ(store->GetInt("ClearedLevel"), 11);
        EXPECT_FALSE(store->SetInt("ClearedLevel", 12));
        EXPECT_FALSE(store->DeleteKey("StageIdList"));
        EXPECT_THAT(capture.Texts(LogLevel::Error), ElementsAre(HasSubstr("kept the file as it is")));
        EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
        // Removing the filler frees the space while the store stays open, so the next write can
        // save the two kept changes as well.
        fs::remove(filler);
        EXPECT_TRUE(store->SetInt("TotalCoin", 40));
    }
    ExpectSavedAfterRecovery(path);
}

}  // namespace
}  // namespace herd
