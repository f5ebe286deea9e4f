// The present bar's fill over levels and spans, and what it does with spans and levels
// that should never reach it.
#include <gmock/gmock.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/remote_config_data_store.h"
#include "skins/skin_get_progress_calculator.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

// Checks how CalcRate turns a level and a list of spans into the fraction of the current span
// already cleared. One table feeds it usable lists and compares the fill, and a second feeds
// unusable lists at level 4, where the result has to match the default spans 3,10. The other tests
// read the captured log, try a negative level, and put a config store into a world so that the
// call without spans takes them from there.
struct RateCase {
    std::vector<int> spans;
    int level;
    float rate;
};

// Prints at most four spans and then the count, so the row of 300,000 spans shows as
// [10000,10000,10000,10000,... 300000 spans] in a test's description.
std::ostream& operator<<(std::ostream& os, const std::vector<int>& spans) {
    os << "[";
    for (size_t i = 0; i < spans.size() && i < 4; ++i) os << (i ? "," : "") << spans[i];
    return os << (spans.size() > 4 ? ",... " + std::to_string(spans.size()) + " spans]" : "]");
}
void PrintTo(const RateCase& c, std::ostream* os) { *os << "level " << c.level << " over " << c.spans; }

class CalcRateTable : public ::testing::TestWithParam<RateCase> {};

TEST_P(CalcRateTable, FillAfterClearedLevels) {
    const RateCase& c = GetParam();
    LogCapture log;
    const float rate = SkinGetProgressCalculator::CalcRate(c.level, c.spans);
    EXPECT_NEAR(rate, c.rate, 1e-6f) << "level " << c.level;
    EXPECT_GE(rate, 0.0f);
    // A cleared span reads as the empty start of the next one, so 1 is never a result. The INT_MAX
    // row expects 1 within the tolerance and still has to land below it here.
    EXPECT_LT(rate, 1.0f);
}

const std::vector<int> kDefault{3, 10};
// Spans are used up in order and the last one repeats. With 3,10, level 12 is 9 into the span of
// 10, so 0.9, and level 13 starts another 10 at 0. Level 100,000,000 leaves 99,999,997 after the
// 3, which is 7 into a span of 10.
INSTANTIATE_TEST_SUITE_P(
    Spans, CalcRateTable,
    ::testing::Values(RateCase{kDefault, 0, 0.0f}, RateCase{kDefault, 1, 1.0f / 3}, RateCase{kDefault, 2, 2.0f / 3},
                      RateCase{kDefault, 3, 0.0f}, RateCase{kDefault, 4, 0.1f}, RateCase{kDefault, 12, 0.9f},
                      RateCase{kDefault, 13, 0.0f}, RateCase{kDefault, 14, 0.1f}, RateCase{kDefault, 22, 0.9f},
                      RateCase{kDefault, 23, 0.0f}, RateCase{kDefault, 33, 0.0f}, RateCase{kDefault, 43, 0.0f},
                      // Far past the sums the place in the last span stays exact.
                      RateCase{kDefault, 100'000'000, 0.7f}, RateCase{{5}, 1, 0.2f}, RateCase{{5}, 4, 0.8f},
                      RateCase{{5}, 5, 0.0f}, RateCase{{5}, 6, 0.2f}, RateCase{{3, 10, 7}, 13, 0.0f},
                      RateCase{{3, 10, 7}, 14, 1.0f / 7}, RateCase{{3, 10, 7}, 20, 0.0f},
                      RateCase{{3, 10, 7}, 27, 0.0f}, RateCase{{1}, 7, 0.0f}, RateCase{{10'000}, 9'999, 0.9999f},
                      // One level short of a span too long for single precision is still short of full.
                      RateCase{{INT_MAX}, INT_MAX - 1, 1.0f},
                      // The sums of many long spans pass the int range without wrapping.
                      RateCase{std::vector<int>(300'000, 10'000), 2'000'000'000, 0.0f}));

TEST(CalcRate, LogsTheSpanAndTheRateInsideTheList) {
    LogCapture log;
    SkinGetProgressCalculator::CalcRate(4, kDefault);
    // The logged rate is the length of the span, 10, and not the fill of 0.1 that the call
    // returns.
    EXPECT_THAT(log.Texts(), ::testing::ElementsAre("index: 1, presentMater[i]: 10", "rate: 10.000000, level: 4"));
    log.Clear();
    SkinGetProgressCalculator::CalcRate(14, kDefault);
    // Level 14 lies past 3 + 10 = 13, in the repeats of the last span, where nothing is logged.
    EXPECT_THAT(log.Texts(), ::testing::IsEmpty());
}

struct BadSpans {
    std::vector<int> spans;
    const char* text;
};
void PrintTo(const BadSpans& c, std::ostream* os) { *os << c.spans; }

class CalcRateBadSpans : public ::testing::TestWithParam<BadSpans> {};

TEST_P(CalcRateBadSpans, AreNamedAndTheDefaultSpansServe) {
    LogCapture log;
    // The default spans put level 4 one level into the span of 10, hence 0.1.
    EXPECT_NEAR(SkinGetProgressCalculator::CalcRate(4, GetParam().spans), 0.1f, 1e-6f);
    EXPECT_TRUE(log.Contains(std::string("SkinGetProgressCalculator: PresentGetSpan \"") + GetParam().text +
                             "\" needs spans of 1 or more; using 3,10"));
}

INSTANTIATE_TEST_SUITE_P(Lists, CalcRateBadSpans,
                         ::testing::Values(BadSpans{{}, ""}, BadSpans{{0}, "0"}, BadSpans{{3, -2}, "3,-2"},
                                           BadSpans{{INT_MIN}, "-2147483648"}));

TEST(CalcRate, ANegativeLevelCountsAsNone) {
    LogCapture log;
    EXPECT_EQ(SkinGetProgressCalculator::CalcRate(-5, kDefault), 0.0f);
    EXPECT_TRUE(log.Contains("SkinGetProgressCalculator: level -5 is below 0; using 0"));
}

class CalcRateFromStore : public testing::WorldTest {};

TEST_F(CalcRateFromStore, ReadsTheRemoteSpansAtEachCall) {
    RemoteConfigDataStore& store = Make("RemoteConfigDataStore").AddComponent<RemoteConfigDataStore>();
    EXPECT_NEAR(SkinGetProgressCalculator::CalcRate(4), 0.1f, 1e-6f);
    // With 2,4,8 level 4 is 2 into the span of 4, so 0.5. No frame runs in between, so a value
    // kept from the first call would fail.
    store.PresentGetSpan.Value = {2, 4, 8};
    EXPECT_NEAR(SkinGetProgressCalculator::CalcRate(4), 0.5f, 1e-6f);
}

}  // namespace
}  // namespace herd
