// Each reader of outside JSON gets a shipped document damaged in a few hundred seeded ways,
// nested thousands deep and blown up to hundreds of kilobytes: every variant is taken or
// refused with a line naming where it came from; nothing crashes (the sanitizers watch).
// bench/fuzz/json_fuzz.cpp runs the same for as many inputs as asked.
#include <gtest/gtest.h>

#include "support/json_mutator.h"
#include "support/outside_json_readers.h"

namespace herd::testing {
namespace {

constexpr int kInputsPerReader = 140;

class OutsideJsonFuzzTest : public ::testing::TestWithParam<OutsideJson> {
protected:
    OutsideJsonFuzzTest() { Log::SetStderr(false); }  // hundreds of expected error lines
    ~OutsideJsonFuzzTest() override { Log::SetStderr(true); }
};

TEST_P(OutsideJsonFuzzTest, DamagedDeepAndHugeDocumentsAreTakenOrRefusedNeverCrash) {
    OutsideJsonReaders readers;
    const std::string seed = OutsideJsonReaders::Seed(GetParam());
    const OutsideJsonReaders::Verdict good = readers.Feed(GetParam(), seed, false);
    ASSERT_TRUE(good.taken && good.broken.empty()) << "the shipped document is refused: " << good.broken;

    JsonMutator mutator(seed, 20240611u);
    int taken = 0;
    for (int i = 0; i < kInputsPerReader; ++i) {
        const JsonMutator::Variant v = mutator.Next();
        const OutsideJsonReaders::Verdict verdict = readers.Feed(GetParam(), v.text, v.tooDeep);
        EXPECT_EQ(verdict.broken, "") << JsonMutator::Name(v.kind) << " variant " << i;
        taken += verdict.taken;
    }
    // Some damage is harmless (a digit changed, two numbers swapped), most is not.
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, kInputsPerReader);
}

INSTANTIATE_TEST_SUITE_P(Readers, OutsideJsonFuzzTest, ::testing::ValuesIn(kOutsideJsonReaders),
                         [](const ::testing::TestParamInfo<OutsideJson>& info) { return Name(info.param); });

}  // namespace
}  // namespace herd::testing
