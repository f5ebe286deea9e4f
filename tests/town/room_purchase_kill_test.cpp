// A child process buys room items one after another on a store file, reporting each
// returned purchase through a pipe, and is killed mid-way: the file must hold a room level
// and a wallet that match, and every reported purchase.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include "foundation/stored_values.h"
#include "platform/core/settings_store.h"
#include "support/temp_dir.h"

namespace herd {
namespace {

constexpr int64_t kStartCoins = 1'000'000'000;

int64_t CoinsAfter(int64_t items) { return kStartCoins - 100 * items * (items + 1) / 2; }

TEST(RoomPurchaseKill, TheItemAndItsPaymentAreStoredTogether) {
    testing::TempDir dir;
    const std::string path = dir.File("settings.db");
    constexpr int32_t kPurchases = 4000;  // more than the pipe holds unread: the child cannot finish first
    constexpr int32_t kKillAfter = 50;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        auto store = SettingsStore::OpenFile(path);
        SettingsStore::SetCurrent(store.get());
        TotalCoin::SetValue(static_cast<int>(kStartCoins));
        for (int32_t level = 1; level <= kPurchases; ++level) {
            StoreRoomPurchase(level, static_cast<int>(CoinsAfter(level)));
            if (write(fds[1], &level, sizeof level) != sizeof level) _exit(2);
        }
        _exit(0);
    }
    close(fds[1]);
    int32_t reported = 0, level = 0;
    while (reported < kKillAfter && read(fds[0], &level, sizeof level) == sizeof level) reported = level;
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    while (read(fds[0], &level, sizeof level) == sizeof level) reported = level;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    ASSERT_GE(reported, kKillAfter);

    auto store = SettingsStore::OpenFile(path);
    const int64_t items = store->GetInt("RoomLevel");
    EXPECT_GE(items, reported);
    EXPECT_EQ(store->GetInt("TotalCoin"), CoinsAfter(items)) << "room level " << items;
}

}  // namespace
}  // namespace herd
