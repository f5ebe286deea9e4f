/*
 * Exercises the three places a log line can go: live LogCapture objects, stderr and a file.
 * Captures hold the bare text with its level, while stderr and the file get a "[level] " prefix
 * and a newline. The stderr switch and the file are settings of the whole process, so tests that
 * change them set them back. The file tests also cover appending and rotation by size, comparing
 * whole files byte by byte.
 */
#include "platform/core/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "support/temp_dir.h"

namespace herd {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Thread and line number together make each text unique, so a lost or doubled line shows up in the
// comparison.
std::string ThreadLine(int thread, int line) {
    std::string text = "t";
    text.append(std::to_string(thread)).append(" line ").append(std::to_string(line));
    return text;
}

using herd::testing::ReadFile;
using herd::testing::WriteFile;

// Gives each test a fresh folder and makes sure that logging to a file is off again afterwards.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "herd-log-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Turned off before the folder is deleted; the setting would otherwise carry over into
        // later tests.
        Log::SetFile("");
        std::error_code ec;
        // The overload with an error code does not throw if the cleanup fails.
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST(LogCaptureTest, RecordsExactTextsAndLevels) {
    LogCapture capture;
    Log::Info("stage count: 30");
    Log::Warning("Latest Fetch call still pending.");
    Log::Error("[ERROR] in SetDefaults()");
    // Empty text and outer spaces must be kept as they are, neither dropped nor trimmed.
    Log::Write(LogLevel::Warning, "");
    Log::Write(LogLevel::Info, "  spaced  ");

    ASSERT_EQ(capture.Lines().size(), 5u);
    const std::pair<LogLevel, std::string> expected[] = {
        {LogLevel::Info, "stage count: 30"},
        {LogLevel::Warning, "Latest Fetch call still pending."},
        {LogLevel::Error, "[ERROR] in SetDefaults()"},
        {LogLevel::Warning, ""},
        {LogLevel::Info, "  spaced  "},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(capture.Lines()[i].level, expected[i].first) << i;
        EXPECT_EQ(capture.Lines()[i].text, expected[i].second) << i;
    }
    EXPECT_THAT(capture.Texts(LogLevel::Warning), ElementsAre("Latest Fetch call still pending.", ""));
    EXPECT_THAT(capture.Texts(LogLevel::Error), ElementsAre("[ERROR] in SetDefaults()"));
    EXPECT_TRUE(capture.Contains("stage count: 30"));
    EXPECT_FALSE(capture.Contains("stage count: 3"));  // whole lines only
    EXPECT_FALSE(capture.Contains("spaced"));

    capture.Clear();
    EXPECT_THAT(capture.Texts(), IsEmpty());
    Log::Info("after clear");
    EXPECT_THAT(capture.Texts(), ElementsAre("after clear"));
}

TEST(LogCaptureTest, EachCaptureSeesLinesWrittenWhileItLives) {
    Log::Info("before both");
    LogCapture outer;
    Log::Info("outer only");
    {
        LogCapture inner;
        Log::Info("both");
        EXPECT_THAT(inner.Texts(), ElementsAre("both"));
    }
    Log::Info("outer again");
    // The inner capture neither takes lines away from the outer one nor stops it when it ends.
    EXPECT_THAT(outer.Texts(), ElementsAre("outer only", "both", "outer again"));
}

TEST(LogCaptureTest, KeepsEveryLineFromManyThreads) {
    constexpr int kThreads = 6;
    constexpr int kLines = 2000;
    LogCapture capture;
    // Keeps 12000 lines off the terminal; captures still receive them.
    Log::SetStderr(false);
    {
        // The jthreads join when this vector goes out of scope, so all lines are written before
        // they are read below.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < kLines; ++i) Log::Info(ThreadLine(t, i));
            });
        }
    }
    Log::SetStderr(true);
    std::vector<std::string> texts = capture.Texts();
    ASSERT_EQ(texts.size(), size_t{kThreads * kLines});
    std::vector<std::string> expected;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kLines; ++i) expected.push_back(ThreadLine(t, i));
    }
    std::sort(texts.begin(), texts.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
}

TEST(LogStderrTest, WritesPrefixedLinesAndCanBeSilenced) {
    Log::SetStderr(true);
    ::testing::internal::CaptureStderr();
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[info] one\n[warning] two\n[error] three\n");

    LogCapture capture;
    Log::SetStderr(false);
    ::testing::internal::CaptureStderr();
    Log::Info("quiet");
    // Fetching the text also ends the capture, so it is done once and kept.
    std::string printed = ::testing::internal::GetCapturedStderr();
    Log::SetStderr(true);
    EXPECT_EQ(printed, "");
    EXPECT_THAT(capture.Texts(), ElementsAre("quiet"));
}

TEST_F(LogFileTest, AppendsLinesUntilTurnedOff) {
    const fs::path file = dir_ / "logs" / "herd.log";  // the folder does not exist yet
    Log::SetFile(file.string());
    Log::Info("a");
    Log::Warning("b");
    // Flushed per line: readable before the file is closed.
    EXPECT_EQ(ReadFile(file), "[info] a\n[warning] b\n");
    Log::SetFile("");
    Log::Error("not in the file");
    // Opening the same file again must append, so the first two lines are still there.
    Log::SetFile(file.string());
    Log::Error("c");
    EXPECT_EQ(ReadFile(file), "[info] a\n[warning] b\n[error] c\n");
}

// "[info] " and 32 more bytes with the newline: two lines fit in files of 100 bytes.
std::string FortyByteLine(int n) {
    std::string text = "line " + std::to_string(n);
    return text.append(32 - 1 - text.size(), '.');
}

// Builds the exact content of a file holding these lines, prefixes and newlines included.
std::string FortyByteLines(std::initializer_list<int> lines) {
    std::string text;
    for (int n : lines) text.append("[info] ").append(FortyByteLine(n)).append("\n");
    return text;
}

// A full line takes 39 bytes, so two take 78 and a third would reach 117, past the limit of 100.
// Seven lines therefore fill the files as 0 and 1, 2 and 3, 4 and 5, then 6, and the third
// rotation drops the first pair.
TEST_F(LogFileTest, RotatesIntoTwoOldFilesDroppingTheOldest) {
    const fs::path file = dir_ / "herd.log";
    Log::SetFile(file.string(), 100);
    for (int n = 0; n < 7; ++n) Log::Info(FortyByteLine(n));
    EXPECT_EQ(ReadFile(file), FortyByteLines({6}));
    EXPECT_EQ(ReadFile(dir_ / "herd.log.1"), FortyByteLines({4, 5}));
    EXPECT_EQ(ReadFile(dir_ / "herd.log.2"), FortyByteLines({2, 3}));
    EXPECT_FALSE(fs::exists(dir_ / "herd.log.3"));
}

// The 78 bytes already there count towards the limit, so the first new line rotates the file.
// Counting from zero would leave all three lines together.
TEST_F(LogFileTest, RotationCountsWhatTheFileHeldBefore) {
    const fs::path file = dir_ / "herd.log";
    WriteFile(file, FortyByteLines({0, 1}));
    Log::SetFile(file.string(), 100);
    Log::Info(FortyByteLine(2));
    EXPECT_EQ(ReadFile(file), FortyByteLines({2}));
    EXPECT_EQ(ReadFile(dir_ / "herd.log.1"), FortyByteLines({0, 1}));
}

// The first line takes 23 bytes against a limit of 10 but is still written whole. The second finds
// the file in use and rotates it first.
TEST_F(LogFileTest, LineLongerThanTheLimitGetsAFileOfItsOwn) {
    const fs::path file = dir_ / "herd.log";
    Log::SetFile(file.string(), 10);
    Log::Info("first long line");
    Log::Info("second long line");
    EXPECT_EQ(ReadFile(file), "[info] second long line\n");
    EXPECT_EQ(ReadFile(dir_ / "herd.log.1"), "[info] first long line\n");
}

TEST_F(LogFileTest, UnopenableFileIsReportedAndLoggingGoesOn) {
    LogCapture capture;
    Log::SetFile(dir_.string());  // a directory
    // The failure is reported through the log itself, so the capture sees it as an error line.
    EXPECT_THAT(capture.Texts(LogLevel::Error), ElementsAre(HasSubstr("Could not open log file " + dir_.string())));
    Log::Info("still logged");
    EXPECT_TRUE(capture.Contains("still logged"));
}

}  // namespace
}  // namespace herd
