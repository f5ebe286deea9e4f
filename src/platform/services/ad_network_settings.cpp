/*
 * Reads the simulated network's settings from one line of text and describes such settings for the
 * log. The parser walks the comma-separated items, finds each key among a few range records and
 * stores a value once it has passed that key's checks. The first fault ends the parse with a
 * message and no settings, so a caller never receives a half-read set.
 */
#include "platform/services/ad_network_settings.h"

#include <cmath>
#include <limits>

#include "platform/core/number_text.h"

namespace herd {
namespace {

// NaN would pass the range check below, since it compares neither less than the minimum nor
// greater than the maximum; isfinite stops it here.
bool ParseFinite(std::string_view text, double& out) { return ParseNumber(text, out) && std::isfinite(out); }

// Both bounds are allowed values. The last field completes the error sentence "wants ..., not
// ...", so it must be kept in step with them.
struct NumberKey {
    const char* name;
    double min, max;
    const char* what;
};

// A load or an ad of more than ten minutes is a typo, not a setting.
constexpr NumberKey kFill{"fill", 0.0, 1.0, "a share from 0 to 1"};
constexpr NumberKey kLoad{"load", 0.0, 600.0, "seconds from 0 to 600"};
constexpr NumberKey kDisplayFail{"display-fail", 0.0, 1.0, "a share from 0 to 1"};
constexpr NumberKey kLength{"length", 0.1, 600.0, "seconds from 0.1 to 600"};
// The upper bound is what keeps the later cast to uint32_t in range.
constexpr NumberKey kSeed{"seed", 0.0, static_cast<double>(std::numeric_limits<uint32_t>::max()),
                          "a whole number from 0 to 4294967295"};

}  // namespace

std::optional<AdNetworkSettings> ParseAdNetworkSettings(std::string_view text, std::string_view source,
                                                        std::string& error) {
    AdNetworkSettings settings;
    const std::string where = std::string(source);
    // Matches the whole text alone: in "off,fill=0.5" the item "off" fails as not KEY=VALUE.
    if (text == "off") {
        settings.off = true;
        return settings;
    }
    if (text.empty()) {
        error = where + ": empty; give off, or keys such as fill=0.9,load=0.5,display-fail=0.05,length=5,seed=1";
        return std::nullopt;
    }
    size_t start = 0;
    // The <= lets a trailing comma be seen as an empty item and refused: "fill=1," has size 7, and
    // start is 7 after the first item.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view item = text.substr(start, comma - start);
        start = comma + 1;
        const size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            error =
                where + ": '" + std::string(item) + "' is not KEY=VALUE (keys: fill, load, display-fail, length, seed)";
            return std::nullopt;
        }
        const std::string_view key = item.substr(0, eq);
        const std::string_view value = item.substr(eq + 1);
        const NumberKey* known = nullptr;
        for (const NumberKey* k : {&kFill, &kLoad, &kDisplayFail, &kLength, &kSeed}) {
            if (key == k->name) known = k;
        }
        if (!known) {
            error = where + ": unknown key '" + std::string(key) + "' (keys: fill, load, display-fail, length, seed)";
            return std::nullopt;
        }
        double number = 0.0;
        // The seed alone must be whole: 1.5 is refused because its floor is 1.
        const bool whole = known != &kSeed || (ParseFinite(value, number) && std::floor(number) == number);
        if (!ParseFinite(value, number) || !whole || number < known->min || number > known->max) {
            error = where + ": " + known->name + " wants " + known->what + ", not '" + std::string(value) + "'";
            return std::nullopt;
        }
        // A key given twice keeps its last value: "fill=0.2,fill=0.9" ends at 0.9.
        if (known == &kFill) settings.fillRate = number;
        else if (known == &kLoad) settings.loadSeconds = static_cast<float>(number);
        else if (known == &kDisplayFail) settings.displayFailRate = number;
        else if (known == &kLength) settings.adSeconds = static_cast<float>(number);
        else settings.seed = static_cast<uint32_t>(number);
        if (comma == text.size()) break;
    }
    return settings;
}

std::string DescribeAdNetworkSettings(const AdNetworkSettings& s) {
    if (s.off) return "simulated ad network: off (the SDK never finishes initialising)";
    return "simulated ad network: fill " + NumberText(static_cast<float>(s.fillRate)) + ", load " +
           NumberText(s.loadSeconds) + " s, display failures " + NumberText(static_cast<float>(s.displayFailRate)) +
           ", ads of " + NumberText(s.adSeconds) + " s, seed " + std::to_string(s.seed) +
           (s.closesItself ? ", ads close themselves" : "");
}

}  // namespace herd
