/*
 * Checks the short form of large amounts, first over a table of values and then under locales that
 * write a decimal comma. The locale tests change the global locale of the whole process, so each
 * one first creates a guard that puts the old one back. One covers C++ streams, the other the C
 * library as well.
 */
#include "foundation/amount_formatter.h"

#include <cmath>
#include <locale>
#include <stdexcept>

#include <gtest/gtest.h>

namespace herd {
namespace {

TEST(AmountFormatterTest, AbbreviatesByThousands) {
    struct Case {
        float amount;
        const char* text;
    };
    // Short forms begin at 10000. The suffix is chosen before rounding: 999999 / 1000 = 999.999
    // keeps k and prints as 1000.0k, while 1000000 becomes 1.0m.
    const Case cases[] = {
        {0, "0"},           {9999, "9999"},           {-9999, "-9999"},  {12.5f, "12.5"},     {10000, "10.0k"},
        {12345, "12.3k"},   {-25000, "-25.0k"},       {10250, "10.3k"},  // a half rounds away from zero
        {999949, "999.9k"}, {999999, "1000.0k"},      {1000000, "1.0m"}, {-1000000, "-1.0m"}, {2500000, "2.5m"},
        {1e9f, "1.0g"},     {1.5e12f, "1.5t"},        {2e15f, "2.0p"},   {3e18f, "3000.0p"},  // past the last suffix
                                                                                              // the amount keeps
                                                                                              // growing
        {NAN, "NaN"},       {-INFINITY, "-Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AmountFormatter::LargeAmountString(c.amount, false), c.text);
        // The flag makes no difference for any amount in the table.
        EXPECT_EQ(AmountFormatter::LargeAmountString(c.amount, true), c.text);
    }
}

// Restores the global locale whatever the test does.
class GlobalLocale {
public:
    GlobalLocale() : saved_(std::locale()) {}
    // Also runs when a skip or a failed assertion leaves the test early. Restoring a named locale
    // resets the C library's too.
    ~GlobalLocale() { std::locale::global(saved_); }

private:
    std::locale saved_;
};

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 means groups of three digits, so 12345 would print as 12.345 if
    // this locale were used.
    std::string do_grouping() const override { return "\3"; }
};

TEST(AmountFormatterTest, PointWhateverTheStreamLocale) {
    GlobalLocale restore;
    // The locale takes over the new facet and deletes it with its last copy.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_EQ(AmountFormatter::LargeAmountString(12345, false), "12.3k");
    EXPECT_EQ(AmountFormatter::LargeAmountString(12.5f, false), "12.5");
}

TEST(AmountFormatterTest, PointWhateverTheMachineLocale) {
    GlobalLocale restore;
    bool installed = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        try {
            // A named locale also becomes the C library's, which printf follows.
            std::locale::global(std::locale(name));
            installed = true;
            break;
        } catch (const std::runtime_error&) {}
    }
    // Locale names differ between machines, so finding none of them is a skip and not a failure.
    if (!installed) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    EXPECT_EQ(AmountFormatter::LargeAmountString(12345, false), "12.3k");
    EXPECT_EQ(AmountFormatter::LargeAmountString(-2500000, false), "-2.5m");
    EXPECT_EQ(AmountFormatter::LargeAmountString(12.5f, false), "12.5");
}

}  // namespace
}  // namespace herd
