#pragma once
// Coin amounts for labels: whole numbers up to 9999, then one decimal and a suffix.
#include <string>

namespace herd {

class AmountFormatter {
public:
    // 9999 -> "9999", 12345 -> "12.3k", -25000 -> "-25.0k", 999999 -> "1000.0k".
    // Suffixes are lower case whatever `uppercase` says; the point never follows the locale.
    static std::string LargeAmountString(float amount, bool uppercase);
};

}  // namespace herd
