// Values kept between runs: keys, defaults, and how switches read stored numbers.
#include "foundation/stored_values.h"

#include <gmock/gmock.h>

#include "support/world_fixture.h"

namespace herd {
namespace {

using StoredValuesTest = testing::WorldTest;

// Each default comes from an empty store. Sound and vibration start on, while the follow button
// starts as not tapped.
TEST_F(StoredValuesTest, FreshInstallReadsDefaults) {
    EXPECT_EQ(TotalCoin::Value(), 0);
    EXPECT_EQ(ClearedLevel::Value(), 0);
    EXPECT_EQ(RoomLevel::Value(), 0);
    EXPECT_TRUE(SoundActive::Value());
    EXPECT_TRUE(VibrationActive::Value());
    EXPECT_FALSE(InstagramFollowButtonTapped::Value());
    for (int kind = 0; kind < kAnimalTypeCount; ++kind) {
        EXPECT_EQ(SavedAnimalCount::GetValue(static_cast<AnimalType>(kind)), 0) << kind;
    }
    // Reading stores nothing.
    EXPECT_FALSE(Store().HasKey("TotalCoin"));
    // Matters most for a default of true: a stored 1 would be indistinguishable from a choice the
    // player made.
    EXPECT_FALSE(Store().HasKey("SoundActive"));
}

// Function pointers let one loop check all three classes, which share the same static interface
// but no object.
TEST_F(StoredValuesTest, IntegersWriteStraightToTheirKeys) {
    struct Case {
        void (*set)(int);
        int (*get)();
        const char* key;
    };
    const Case cases[] = {
        {&TotalCoin::SetValue, &TotalCoin::Value, "TotalCoin"},
        {&ClearedLevel::SetValue, &ClearedLevel::Value, "ClearedLevel"},
        {&RoomLevel::SetValue, &RoomLevel::Value, "RoomLevel"},
    };
    // Raised before each use, so the keys get 42, 43 and 44. A class that wrote to another's key
    // would be caught by the differing numbers.
    int value = 41;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.set(++value);
        EXPECT_EQ(Store().GetInt(c.key), value);
        // Writes behind the class's back: 42 becomes 142, and the getter must return 142.
        Store().SetInt(c.key, value + 100);
        EXPECT_EQ(c.get(), value + 100);  // no copy kept in memory
    }
}

TEST_F(StoredValuesTest, SwitchesStoreOneOrZeroAndOnlyOneReadsOn) {
    struct Case {
        void (*set)(bool);
        bool (*get)();
        const char* key;
    };
    const Case cases[] = {
        {&SoundActive::SetValue, &SoundActive::Value, "SoundActive"},
        {&VibrationActive::SetValue, &VibrationActive::Value, "VibrationActive"},
        {&InstagramFollowButtonTapped::SetValue, &InstagramFollowButtonTapped::Value, "InstagramFollowButtonTapped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.set(false);
        // The fallback of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(Store().GetInt(c.key, -1), 0);
        EXPECT_FALSE(c.get());
        c.set(true);
        EXPECT_EQ(Store().GetInt(c.key, -1), 1);
        EXPECT_TRUE(c.get());
        // Any number but 1 reads as off, so the usual C++ rule that nonzero means true does not
        // hold here.
        for (int stored : {2, -1, 0}) {
            Store().SetInt(c.key, stored);
            EXPECT_FALSE(c.get()) << stored;
        }
    }
    // The conversions behind the switches, tested without the store: 1 is the single number that
    // means on, and a bool turns into exactly 1 or 0.
    EXPECT_TRUE(SoundActive::isActive(1));
    EXPECT_FALSE(SoundActive::isActive(2));
    EXPECT_EQ(VibrationActive::ActiveStateNum(true), 1);
    EXPECT_EQ(VibrationActive::ActiveStateNum(false), 0);
}

// The key ends in the enumerator's number, Dog being 2 and Duck 11, so renumbering AnimalType
// would attach saved counts to other animals. The log gives the count after the addition, not the
// amount added.
TEST_F(StoredValuesTest, SavedAnimalCountCountsPerKindAndLogs) {
    SavedAnimalCount::AddCount(AnimalType::Dog);
    SavedAnimalCount::AddCount(AnimalType::Dog);
    SavedAnimalCount::AddCount(AnimalType::Duck);
    EXPECT_EQ(Store().GetInt("SavedAnimalCount_2"), 2);
    EXPECT_EQ(Store().GetInt("SavedAnimalCount_11"), 1);
    EXPECT_FALSE(Store().HasKey("SavedAnimalCount_0"));
    EXPECT_EQ(SavedAnimalCount::GetValue(AnimalType::Dog), 2);
    EXPECT_EQ(SavedAnimalCount::GetValue(AnimalType::Cat), 0);
    EXPECT_EQ(log_.Texts(LogLevel::Info), (std::vector<std::string>{"add save count: Dog, 1", "add save count: Dog, 2",
                                                                    "add save count: Duck, 1"}));
}

// Dog starts at 3 and occurs twice, so it is logged as 4 and then 5, with the others in between:
// the herd is handled in its own order and not summed by kind. Cat is already at the top; its
// count stays, yet its line is still logged.
TEST_F(StoredValuesTest, AHerdIsCountedAsItsAnimalsOneByOne) {
    Store().SetInt("SavedAnimalCount_2", 3);
    Store().SetInt("SavedAnimalCount_0", 1'000'000'000);
    const AnimalType herd[] = {AnimalType::Dog, AnimalType::Duck, AnimalType::Cat, AnimalType::Dog};
    SavedAnimalCount::AddCounts(herd);
    // An empty herd adds no line to the log, which the exact list below confirms.
    SavedAnimalCount::AddCounts({});
    EXPECT_EQ(Store().GetInt("SavedAnimalCount_2"), 5);
    EXPECT_EQ(Store().GetInt("SavedAnimalCount_11"), 1);
    EXPECT_EQ(Store().GetInt("SavedAnimalCount_0"), 1'000'000'000) << "stays at the top of its range";
    EXPECT_EQ(log_.Texts(LogLevel::Info),
              (std::vector<std::string>{"add save count: Dog, 4", "add save count: Duck, 1",
                                        "add save count: Cat, 1000000000", "add save count: Dog, 5"}));
}

TEST(AnimalTypeTest, NamesAreTheEnumerators) {
    EXPECT_EQ(AnimalTypeName(AnimalType::Cat), "Cat");
    EXPECT_EQ(AnimalTypeName(AnimalType::CatB), "CatB");
    EXPECT_EQ(AnimalTypeName(AnimalType::GoatA), "GoatA");
    EXPECT_EQ(AnimalTypeName(AnimalType::AlpacaB), "AlpacaB");
    EXPECT_EQ(AnimalTypeName(AnimalType::Chicken), "Chicken");
    EXPECT_EQ(AnimalTypeName(AnimalType::Duck), "Duck");
    EXPECT_EQ(static_cast<int>(AnimalType::Duck), 11);
    // A number with no enumerator comes back as its digits instead of failing.
    EXPECT_EQ(AnimalTypeName(static_cast<AnimalType>(12)), "12");
}

// A stored number past its key's range reads clamped, with one warning naming the key and
// the stored value; the store itself is left as it was.
struct StoredRangeCase {
    const char* name;
    const char* key;
    // 64 bits wide, so that a row can hold numbers an int could not.
    int64_t stored;
    int (*read)();
    int value;
    // The whole text of the warning, compared exactly.
    const char* warning;
};

void PrintTo(const StoredRangeCase& c, std::ostream* os) { *os << c.name; }

// These three bring getters with an argument or a bool result to the plain int() form the table's
// read field takes.
int DogsSaved() { return SavedAnimalCount::GetValue(AnimalType::Dog); }
int SoundOn() { return SoundActive::Value() ? 1 : 0; }
int VibrationOn() { return VibrationActive::Value() ? 1 : 0; }

class StoredRangeTest : public StoredValuesTest, public ::testing::WithParamInterface<StoredRangeCase> {};

TEST_P(StoredRangeTest, ReadsClampedAndNamesTheKey) {
    const StoredRangeCase& c = GetParam();
    Store().SetInt(c.key, c.stored);
    EXPECT_EQ(c.read(), c.value);
    // ElementsAre demands exactly one warning, so a second one from the same read would fail as
    // well.
    EXPECT_THAT(log_.Texts(LogLevel::Warning), ::testing::ElementsAre(c.warning));
    // Reading does not repair the store: the raw number is still there, so a later read meets it
    // again.
    EXPECT_EQ(Store().GetInt(c.key), c.stored);
}

// Two rows would look valid if cut to 32 bits: 4294967396 would turn into 100 coins and 4294967297
// into a switch that is on. Instead the coins clamp to 1000000000 and the switch reads off.
// Switches are not clamped, since 2 would then become 1 and mean on. Coins alone have a negative
// lower bound, as the wallet may go below zero.
INSTANTIATE_TEST_SUITE_P(
    Hostile, StoredRangeTest,
    ::testing::Values(
        StoredRangeCase{"LevelMaxInt64", "ClearedLevel", 9223372036854775807, &ClearedLevel::Value, 100'000'000,
                        "settings store \"ClearedLevel\": value 9223372036854775807 is outside 0..100000000; "
                        "using 100000000"},
        StoredRangeCase{"LevelMaxInt", "ClearedLevel", 2147483647, &ClearedLevel::Value, 100'000'000,
                        "settings store \"ClearedLevel\": value 2147483647 is outside 0..100000000; using 100000000"},
        StoredRangeCase{"LevelNegative", "ClearedLevel", -3, &ClearedLevel::Value, 0,
                        "settings store \"ClearedLevel\": value -3 is outside 0..100000000; using 0"},
        StoredRangeCase{"CoinsPast32Bits", "TotalCoin", 4294967396, &TotalCoin::Value, 1'000'000'000,
                        "settings store \"TotalCoin\": value 4294967396 is outside -1000000000..1000000000; "
                        "using 1000000000"},
        StoredRangeCase{"RoomLevelMaxInt", "RoomLevel", 2147483647, &RoomLevel::Value, 1'000'000,
                        "settings store \"RoomLevel\": value 2147483647 is outside 0..1000000; using 1000000"},
        StoredRangeCase{"SavedAnimalsNegative", "SavedAnimalCount_2", -1, &DogsSaved, 0,
                        "settings store \"SavedAnimalCount_2\": value -1 is outside 0..1000000000; using 0"},
        StoredRangeCase{"SwitchPast32Bits", "SoundActive", 4294967297, &SoundOn, 0,
                        "settings store \"SoundActive\": 4294967297 is neither 0 nor 1; read as off"},
        StoredRangeCase{"SwitchTwo", "VibrationActive", 2, &VibrationOn, 0,
                        "settings store \"VibrationActive\": 2 is neither 0 nor 1; read as off"}),
    [](const ::testing::TestParamInfo<StoredRangeCase>& info) { return std::string(info.param.name); });

// One more Dog at 1000000000 changes nothing in the store, but the log line still appears with the
// unchanged count.
TEST_F(StoredValuesTest, ASavedAnimalCounterAtItsTopStaysThere) {
    Store().SetInt("SavedAnimalCount_2", 1'000'000'000);
    SavedAnimalCount::AddCount(AnimalType::Dog);
    EXPECT_EQ(Store().GetInt("SavedAnimalCount_2"), 1'000'000'000);
    EXPECT_TRUE(log_.Contains("add save count: Dog, 1000000000"));
}

}  // namespace
}  // namespace herd
