#pragma once
// The ad build settings, kept outside the code in a JSON file under data/:
//   {"sdkKey": "<86 letters, digits and _>",
//    "android": {"interstitial": "...", "rewards": ["..."], "banner": "..."},
//    "ios": {...}}
// The key is a secret: no line written here contains it.
#include <optional>
#include <string>

#include "ads/ad_units.h"

namespace herd {

struct AdBuildSettings {
    std::string sdkKey;
    AdUnits android;
    AdUnits ios;
};

inline constexpr size_t kAdSdkKeyLength = 86;

// Reads the file; a missing or broken file, or a key of the wrong type, is an error line
// naming the file and the key, and yields nothing (the game plays without ads). A key
// that is not the SDK's form is named in a warning and kept.
std::optional<AdBuildSettings> ReadAdBuildSettings(const std::string& path);

}  // namespace herd
