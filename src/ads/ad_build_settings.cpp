/*
 * Turns the JSON file of ad build settings into an AdBuildSettings, or into nothing.
 * ReadAdBuildSettings loads and parses the whole text, takes the key from the root object, then
 * has ReadUnits pick out each platform's ids from the same document. An unreadable file, bad JSON
 * or a value of the wrong type ends the read, so a caller never receives half-filled settings. An
 * absent entry is no fault and stays empty.
 */
#include "ads/ad_build_settings.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/json_parse.h"
#include "platform/core/log.h"

namespace herd {
namespace {

bool IsSdkKeyForm(const std::string& key) {
    if (key.size() != kAdSdkKeyLength) return false;
    // The unsigned type matters: std::isalnum is undefined for negative values, which a plain char
    // can hold for bytes above 127.
    for (unsigned char c : key) {
        if (!std::isalnum(c) && c != '_') return false;
    }
    return true;
}

// Unit ids of one platform; false (with the error logged) on a value of the wrong type.
bool ReadUnits(const nlohmann::json& doc, const std::string& path, const char* platform, AdUnits& out) {
    // An absent platform counts as success and leaves `out` as the caller made it.
    if (!doc.contains(platform)) return true;
    const nlohmann::json& units = doc[platform];
    const std::string where = path + ": /" + platform;  // "file: /android/rewards ..."
    if (!units.is_object()) {
        Log::Error(where + " should be an object of unit ids");
        return false;
    }
    // Returns false only for a value that is present but not a string, an explicit null included;
    // a missing key leaves `value` empty.
    auto text = [&](const char* key, std::string& value) {
        if (!units.contains(key)) return true;
        if (!units[key].is_string()) {
            Log::Error(where + "/" + key + " should be a text, not " + units[key].dump());
            return false;
        }
        value = units[key].get<std::string>();
        return true;
    };
    // Collected in locals and moved into `out` after the last check, so a failure leaves `out`
    // unchanged.
    std::string interstitial, banner;
    std::vector<std::string> rewards;
    if (!text("interstitial", interstitial) || !text("banner", banner)) return false;
    if (units.contains("rewards")) {
        const nlohmann::json& list = units["rewards"];
        if (!list.is_array()) {
            Log::Error(where + "/rewards should be a list of unit ids, not " + list.dump());
            return false;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string()) {
                // The position goes into the message: a 7 as second Android entry is reported as
                // "/android/rewards/1 should be a text, not 7".
                Log::Error(where + "/rewards/" + std::to_string(i) + " should be a text, not " + list[i].dump());
                return false;
            }
            rewards.push_back(list[i].get<std::string>());
        }
    }
    out = AdUnits(std::move(interstitial), std::move(rewards), std::move(banner));
    return true;
}

}  // namespace

std::optional<AdBuildSettings> ReadAdBuildSettings(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error(path + ": cannot read the ad build settings; playing without ads");
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    nlohmann::json doc;
    if (auto fault = ParseJson(text.str(), doc)) {
        Log::Error(path + ": " + fault->message + "; playing without ads");
        return std::nullopt;
    }
    // Needed because contains() is false on anything but an object: a root array would otherwise
    // pass for settings with every entry absent.
    if (!doc.is_object()) {
        Log::Error(path + ": the ad build settings should be an object; playing without ads");
        return std::nullopt;
    }
    AdBuildSettings settings;
    if (doc.contains("sdkKey")) {
        if (!doc["sdkKey"].is_string()) {
            Log::Error(path + ": /sdkKey should be a text; playing without ads");
            return std::nullopt;
        }
        settings.sdkKey = doc["sdkKey"].get<std::string>();
    }
    if (!IsSdkKeyForm(settings.sdkKey)) {
        // Only the length is logged, which keeps the key itself out of the log. A missing key
        // shows up here as 0 characters, and reading goes on.
        Log::Warning(path + ": /sdkKey is not " + std::to_string(kAdSdkKeyLength) + " letters, digits or '_' (it has " +
                     std::to_string(settings.sdkKey.size()) + " characters); the network may refuse it");
    }
    // ReadUnits has already logged the exact fault; a bad Android section stops the read before
    // the iOS one is looked at.
    if (!ReadUnits(doc, path, "android", settings.android) || !ReadUnits(doc, path, "ios", settings.ios)) {
        Log::Error(path + ": playing without ads");
        return std::nullopt;
    }
    return settings;
}

}  // namespace herd
