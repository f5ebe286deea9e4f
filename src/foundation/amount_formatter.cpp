/*
 * Shortens an amount by dividing it by 1000 until it is below 1000, then prints one decimal and
 * the suffix for that many divisions. Amounts below 10000 skip this and are printed as they are;
 * NaN and infinities are answered first, because neither number path handles them.
 */
#include "foundation/amount_formatter.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace herd {
namespace {

constexpr const char* kSuffixes[] = {"k", "m", "g", "t", "p"};

// to_chars never consults the locale, unlike printf and streams.
std::string PlainNumber(float amount) {
    char buffer[64];
    // The caller keeps amounts below 10000, so the cast to int64_t fits. A fraction takes the
    // shortest exact form, such as 12.5.
    if (amount == std::trunc(amount)) {
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(amount));
        return ec == std::errc() ? std::string(buffer, end) : std::string("0");
    }
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, amount);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// One decimal, halves rounded away from zero.
std::string OneDecimal(float amount) {
    char buffer[64];
    const double magnitude = std::fabs(static_cast<double>(amount));
    std::string text = std::signbit(amount) ? "-" : "";
    // A float times 10 is exact in a double, so the rounding sees the true value.
    if (magnitude < 1e15) {
        const auto tenths = static_cast<int64_t>(std::round(magnitude * 10.0));
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, tenths / 10);
        text.append(buffer, end);
        text += '.';
        text += static_cast<char>('0' + tenths % 10);
        return text;
    }
    // Tenths of so large a number might not fit int64_t, so to_chars does the rounding here.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 1);
    if (ec != std::errc()) return "0";
    text.append(buffer, end);
    return text;
}

}  // namespace

std::string AmountFormatter::LargeAmountString(float amount, bool /*uppercase*/) {
    if (std::isnan(amount)) return "NaN";
    if (std::isinf(amount)) return amount > 0 ? "Infinity" : "-Infinity";
    if (std::fabs(amount) < 10000.0f) return PlainNumber(amount);
    for (const char* suffix : kSuffixes) {
        amount /= 1000.0f;
        // Tested before rounding: 1500000 goes 1500, then 1.5, giving "1.5m".
        if (std::fabs(amount) < 1000.0f) return OneDecimal(amount) + suffix;
    }
    // Past the last suffix the number just grows, as in 2e18 to "2000.0p".
    return OneDecimal(amount) + kSuffixes[4];
}

}  // namespace herd
