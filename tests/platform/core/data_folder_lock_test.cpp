/*
 * Checks through two cases what a caller of DataFolderLock::Acquire gets back: a state and a
 * message, with no exception expected on failure. A folder that is already held names the process
 * holding it, and a folder that does not exist gives the system's error text.
 */
#include "platform/core/data_folder_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace herd {
namespace {

using State = DataFolderLock::State;

TEST(DataFolderLockTest, SecondHolderIsToldWhoHasItUntilTheFirstLetsGo) {
    herd::testing::TempDir dir;
    const std::string folder = dir.Path().string();
    // Kept in an optional so that reset() can destroy the lock, and so release it, in the middle
    // of the test.
    std::optional<DataFolderLock> first(DataFolderLock::Acquire(folder));
    ASSERT_EQ(first->GetState(), State::Held) << first->Message();

    DataFolderLock second = DataFolderLock::Acquire(folder);
    EXPECT_EQ(second.GetState(), State::InUse);
    // Both holders live in this process, so the reported id is our own.
    EXPECT_EQ(second.Message(), "The data folder \"" + folder + "\" is in use by another running game (process " +
                                    std::to_string(getpid()) + ")");

    first.reset();
    EXPECT_EQ(DataFolderLock::Acquire(folder).GetState(), State::Held);
}

TEST(DataFolderLockTest, FolderThatCannotHoldTheLockFileIsReported) {
    herd::testing::TempDir dir;
    const std::string folder = dir.File("missing");
    DataFolderLock lock = DataFolderLock::Acquire(folder);
    EXPECT_EQ(lock.GetState(), State::Unavailable);
    EXPECT_EQ(lock.Message(), "Could not lock the data folder \"" + folder + "\" (No such file or directory)");
}

}  // namespace
}  // namespace herd
