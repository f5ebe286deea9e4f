// Lists and dictionaries kept as Base64 text: defaults by identity, round trips, and what
// happens to text that cannot be read.
#include "foundation/prefs_utility.h"

#include <gmock/gmock.h>

#include "support/world_fixture.h"

namespace herd {
namespace {

using ::testing::HasSubstr;
using Dict = std::map<int, bool>;
using List = std::vector<int>;

using PrefsUtilityTest = testing::WorldTest;

// Compares pointers, because a copy with equal contents would pass a comparison of values. A
// missing key is also no reason to log.
TEST_F(PrefsUtilityTest, UnsavedKeyReturnsTheCallersDefaultItself) {
    auto dict = std::make_shared<Dict>(Dict{{1, true}});
    auto list = std::make_shared<List>(List{4, 5});
    EXPECT_EQ(PrefsUtility::LoadDict("skins", dict).get(), dict.get());
    EXPECT_EQ(PrefsUtility::LoadList("ids", list).get(), list.get());
    EXPECT_EQ(PrefsUtility::TryLoadDict("skins", dict).get(), dict.get());
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(PrefsUtilityTest, SavedValuesLoadBackEqualAsNewObjects) {
    const Dict saved{{0, true}, {3, false}, {7, true}};
    PrefsUtility::SaveDict("skins", saved);
    // The log line names the keys in map order and leaves out their values.
    EXPECT_EQ(log_.Texts(), std::vector<std::string>{"SaveDict: [0, 3, 7]"});
    ASSERT_TRUE(DecodeBase64(Store().GetString("skins")));

    auto fallback = std::make_shared<Dict>();
    auto loaded = PrefsUtility::LoadDict("skins", fallback);
    // A different pointer proves that the result came from the store and not from the fallback.
    EXPECT_NE(loaded.get(), fallback.get());
    EXPECT_EQ(*loaded, saved);
    EXPECT_EQ(*PrefsUtility::TryLoadDict("skins", fallback), saved);

    log_.Clear();
    const List ids{3, 1, 2};
    PrefsUtility::SaveList("ids", ids);
    EXPECT_TRUE(log_.Lines().empty());  // lists save quietly
    EXPECT_EQ(*PrefsUtility::LoadList("ids", std::make_shared<List>()), ids);

    // The fallback has entries here, so an empty result can only be the saved empty dictionary:
    // saved as empty is not the same as not saved.
    PrefsUtility::SaveDict("empty", Dict{});
    EXPECT_TRUE(log_.Contains("SaveDict: []"));
    EXPECT_TRUE(PrefsUtility::LoadDict("empty", std::make_shared<Dict>(saved))->empty());
}

// Texts that are not a stored dictionary: not Base64, Base64 of nothing useful, a list.
std::vector<std::string> BadDictTexts() { return {"not base64!!", "AAAA", "", PrefsUtility::Serialize(List{1, 2})}; }

TEST_F(PrefsUtilityTest, LoadDictRaisesOnBadTextAndLeavesItStored) {
    for (const std::string& text : BadDictTexts()) {
        SCOPED_TRACE(text);
        Store().SetString("skins", text);
        EXPECT_THROW(PrefsUtility::LoadDict("skins", std::make_shared<Dict>()), PrefsError);
        // The "gone" default matches none of the bad texts, so a deleted key would show up.
        // LoadDict leaves the text in place and throws again on the next call.
        EXPECT_EQ(Store().GetString("skins", "gone"), text);
        EXPECT_FALSE(Store().HasKey("skins_corrupt"));
    }
    // The same mismatch the other way round; ADD_FAILURE is reached only if nothing was thrown.
    Store().SetString("ids", PrefsUtility::Serialize(Dict{{1, true}}));
    try {
        PrefsUtility::LoadList("ids", std::make_shared<List>());
        ADD_FAILURE() << "a dictionary read as a list";
    } catch (const PrefsError& e) {
        EXPECT_THAT(e.what(), HasSubstr("not a list of integers"));
    }
}

// Unlike LoadDict, this path repairs the store: it logs one error naming both keys, copies the
// text to the "_corrupt" key, removes the original and returns the caller's own fallback.
TEST_F(PrefsUtilityTest, TryLoadDictMovesBadTextAsideAndFallsBack) {
    for (const std::string& text : BadDictTexts()) {
        SCOPED_TRACE(text);
        log_.Clear();
        Store().SetString("skins", text);
        auto fallback = std::make_shared<Dict>(Dict{{0, false}});
        EXPECT_EQ(PrefsUtility::TryLoadDict("skins", fallback).get(), fallback.get());
        ASSERT_EQ(log_.Texts(LogLevel::Error).size(), 1u);
        const std::string line = log_.Texts(LogLevel::Error)[0];
        EXPECT_THAT(line, HasSubstr("\"skins\""));
        EXPECT_THAT(line, HasSubstr("\"skins_corrupt\""));
        // The rounds share one "_corrupt" key, so this also shows that a newer bad text replaces
        // the one set aside before.
        EXPECT_EQ(Store().GetString("skins_corrupt", "missing"), text);
        EXPECT_FALSE(Store().HasKey("skins"));

        // Moved aside: the next start reads the default without another error.
        log_.Clear();
        EXPECT_EQ(PrefsUtility::TryLoadDict("skins", fallback).get(), fallback.get());
        EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
    }
    // The list version must fall back in the same way and say why the text was refused.
    Store().SetString("ids", "@@@@");
    auto fallback = std::make_shared<List>();
    EXPECT_EQ(PrefsUtility::TryLoadList("ids", fallback).get(), fallback.get());
    EXPECT_THAT(log_.Texts(LogLevel::Error).back(), HasSubstr("not Base64"));
}

}  // namespace
}  // namespace herd
