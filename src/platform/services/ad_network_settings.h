#pragma once
// How the simulated ad network behaves, from `--ads` or HERD_ADS:
//   off                        the SDK never finishes initialising
//   fill=0.9,load=0.5,display-fail=0.05,length=5,seed=N
// Any subset of the keys may be given; the others keep their defaults.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace herd {

struct AdNetworkSettings {
    bool off = false;
    double fillRate = 0.9;          // share of loads that get an ad, 0..1
    float loadSeconds = 0.5f;       // game time from a load request to its outcome
    double displayFailRate = 0.05;  // share of shows that fail to display, 0..1
    float adSeconds = 5.0f;         // countdown of a full-screen ad
    uint32_t seed = 1;
    float initSeconds = 0.25f;  // game time from Initialize to OnSdkInitialized
    // Headless nobody can press close: a shown ad ends by itself when its countdown does.
    bool closesItself = false;
};

// Reads `text` over the defaults; on a fault returns nothing and `error` names the key
// and the value (`source` says where the text came from: "--ads", "HERD_ADS").
std::optional<AdNetworkSettings> ParseAdNetworkSettings(std::string_view text, std::string_view source,
                                                        std::string& error);

// One line for the log.
std::string DescribeAdNetworkSettings(const AdNetworkSettings& settings);

}  // namespace herd
