// The ad build settings file: what a good one gives, and how a broken one is reported
// without ever printing the key.
#include "ads/ad_build_settings.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace herd {
namespace {

// Has the 86 characters that the length check below asks for, so a good file draws no warning, and
// a run of one letter is easy to find in a logged line.
const std::string kKey(86, 'K');

TEST(AdBuildSettingsTest, ReadsTheKeyAndTheUnitsOfBothPlatforms) {
    testing::TempDir dir;
    testing::WriteFile(dir.File("ads.json"), R"({"sdkKey": ")" + kKey + R"(",
        "android": {"interstitial": "i", "rewards": ["r0", "r1"], "banner": "b"}, "ios": {"rewards": ["x"]}})");
    LogCapture log;
    const auto settings = ReadAdBuildSettings(dir.File("ads.json"));
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->sdkKey, kKey);
    EXPECT_EQ(settings->android.Interstitial(), "i");
    EXPECT_EQ(settings->android.Rewarded(1), "r1");
    // Two reward ids fill positions 0 and 1, so 2 is the first position past the end.
    EXPECT_FALSE(settings->android.HasRewared(2));
    EXPECT_TRUE(settings->android.HasBanner());
    EXPECT_FALSE(settings->ios.HasInterstitial());
    // Leaving out formats is no fault: ios has neither an interstitial nor a banner here, and
    // still nothing is logged.
    EXPECT_TRUE(log.Lines().empty());
}

struct BrokenCase {
    const char* text;
    const char* line;  // the first line logged, after the file name
};

class AdBuildSettingsFaultTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(AdBuildSettingsFaultTest, IsNamedWithTheFileAndTheKey) {
    testing::TempDir dir;
    const std::string path = dir.File("ads.json");
    testing::WriteFile(path, GetParam().text);
    LogCapture log;
    const auto settings = ReadAdBuildSettings(path);
    // Must stop the test when it fails, because front() on an empty list is undefined.
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().front().text, path + ": " + GetParam().line);
    // Looks at every line, not just the first, so a later message that quoted the whole key would
    // fail too.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(kKey), std::string::npos);
}

// The first two faults end in playing without ads, while the later ones name a single value by its
// path. The short key is reported by its length, 10, and not by its text, whereas a wrong unit
// value is quoted, as in "r0" or 7.
INSTANTIATE_TEST_SUITE_P(
    Files, AdBuildSettingsFaultTest,
    ::testing::Values(
        BrokenCase{"[1]", "the ad build settings should be an object; playing without ads"},
        BrokenCase{R"({"sdkKey": 5})", "/sdkKey should be a text; playing without ads"},
        BrokenCase{R"({"sdkKey": "short-key!"})",
                   "/sdkKey is not 86 letters, digits or '_' (it has 10 characters); the network may refuse it"},
        BrokenCase{
            R"({"sdkKey": "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
                      "android": {"rewards": "r0"}})",
            "/android/rewards should be a list of unit ids, not \"r0\""},
        BrokenCase{
            R"({"sdkKey": "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
                      "ios": {"banner": 7}})",
            "/ios/banner should be a text, not 7"}));

// A file that cannot be read gives an empty result and a log line, not an exception.
TEST(AdBuildSettingsMissingTest, AMissingFileMeansNoAds) {
    LogCapture log;
    EXPECT_FALSE(ReadAdBuildSettings("/nonexistent/ads.json"));
    EXPECT_TRUE(log.Contains("/nonexistent/ads.json: cannot read the ad build settings; playing without ads"));
}

}  // namespace
}  // namespace herd
