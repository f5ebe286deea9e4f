// Values kept between runs: keys, defaults, and how switches read stored numbers.
#include "foundation/stored_values.h"

#include "support/world_fixture.h"

namespace herd {
namespace {

using StoredValuesTest = testing::WorldTest;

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
    EXPECT_FALSE(Store().HasKey("SoundActive"));
}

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
    int value = 41;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.set(++value);
        EXPECT_EQ(Store().GetInt(c.key), value);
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
        EXPECT_EQ(Store().GetInt(c.key, -1), 0);
        EXPECT_FALSE(c.get());
        c.set(true);
        EXPECT_EQ(Store().GetInt(c.key, -1), 1);
        EXPECT_TRUE(c.get());
        for (int stored : {2, -1, 0}) {
            Store().SetInt(c.key, stored);
            EXPECT_FALSE(c.get()) << stored;
        }
    }
    EXPECT_TRUE(SoundActive::isActive(1));
    EXPECT_FALSE(SoundActive::isActive(2));
    EXPECT_EQ(VibrationActive::ActiveStateNum(true), 1);
    EXPECT_EQ(VibrationActive::ActiveStateNum(false), 0);
}

TEST_F(StoredValuesTest, SavedAnimalCountCountsPerKindAndLogs) {
    SavedAnimalCount::AddCount(AnimalType::Dog);
    SavedAnimalCount::AddCount(AnimalType::Dog);
    SavedAnimalCount::AddCount(AnimalType::Duck);
    EXPECT_EQ(Store().GetInt("SavedAnimalCount_2"), 2);
    EXPECT_EQ(Store().GetInt("SavedAnimalCount_11"), 1);
    EXPECT_FALSE(Store().HasKey("SavedAnimalCount_0"));
    EXPECT_EQ(SavedAnimalCount::GetValue(AnimalType::Dog), 2);
    EXPECT_EQ(SavedAnimalCount::GetValue(AnimalType::Cat), 0);
    EXPECT_EQ(log_.Texts(LogLevel::Info),
              (std::vector<std::string>{"add save count: Dog, 1", "add save count: Dog, 2", "add save count: Duck, 1"}));
}

TEST(AnimalTypeTest, NamesAreTheEnumerators) {
    EXPECT_EQ(AnimalTypeName(AnimalType::Cat), "Cat");
    EXPECT_EQ(AnimalTypeName(AnimalType::CatB), "CatB");
    EXPECT_EQ(AnimalTypeName(AnimalType::GoatA), "GoatA");
    EXPECT_EQ(AnimalTypeName(AnimalType::AlpacaB), "AlpacaB");
    EXPECT_EQ(AnimalTypeName(AnimalType::Chicken), "Chicken");
    EXPECT_EQ(AnimalTypeName(AnimalType::Duck), "Duck");
    EXPECT_EQ(static_cast<int>(AnimalType::Duck), 11);
    EXPECT_EQ(AnimalTypeName(static_cast<AnimalType>(12)), "12");
}

}  // namespace
}  // namespace herd
