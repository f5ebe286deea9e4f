/*
 * Turns each outside JSON reader's answer to one document into a Verdict that a fuzz loop can
 * check. Feed clears what the last document left, sends the text to the feeder for its kind, then
 * applies the depth rule to the result. Refusal texts end up in lastError_ for stages and routes
 * and in the captured log for art and remote answers, so Said searches both. Seed supplies a valid
 * document of each kind to start from. Remote answers go through a file in a temporary folder that
 * lives as long as the object.
 */
#pragma once
// Every reader of JSON that comes from outside the game, fed one document at a time and
// held to its promise: a document is taken, or refused with an error line naming where it
// came from (and, when it is nested too deep, saying so). The fuzz test and the fuzz
// driver in bench/ share it. Needs the whole game linked and HERD_SOURCE_DIR defined.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "loop/autopilot.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/art_catalogue.h"
#include "platform/services/remote_config_client.h"

namespace herd::testing {

enum class OutsideJson { StageTemplate, ArtCatalogue, RemoteAnswer, AutoplayRoute };
// Lists the kinds for callers that loop over them. A new kind must be added here as well as to the
// enum and to the switches in Name, Seed and Feed.
inline constexpr OutsideJson kOutsideJsonReaders[] = {OutsideJson::StageTemplate, OutsideJson::ArtCatalogue,
                                                      OutsideJson::RemoteAnswer, OutsideJson::AutoplayRoute};

inline const char* Name(OutsideJson reader) {
    switch (reader) {
        case OutsideJson::StageTemplate: return "StageTemplate";
        case OutsideJson::ArtCatalogue: return "ArtCatalogue";
        case OutsideJson::RemoteAnswer: return "RemoteAnswer";
        case OutsideJson::AutoplayRoute: return "AutoplayRoute";
    }
    return "?";
}

class OutsideJsonReaders {
public:
    // The two fields are independent: {false, ""} is a proper refusal, while {true, "taken with
    // errors"} is a document taken in the wrong way.
    struct Verdict {
        bool taken = false;
        std::string broken;  // what the reader did wrong; empty when it kept its promise
    };

    OutsideJsonReaders() {
        std::string pattern = (std::filesystem::temp_directory_path() / "herd-json-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs the string's own
        // writable buffer.
        if (mkdtemp(pattern.data())) folder_ = pattern;
        answerFile_ = (folder_ / "answer.json").string();
        HttpRemoteConfigClient::Options options;
        options.address = "file:" + answerFile_;
        // The executor runs work at once on the thread that hands it over, so no main loop has to
        // be pumped.
        client_ = std::make_unique<HttpRemoteConfigClient>(options, [](std::function<void()> work) { work(); });
    }
    ~OutsideJsonReaders() {
        // The client goes before the folder that holds its answer file; left to member
        // destruction, it would outlive the folder.
        client_.reset();
        // With an error_code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    OutsideJsonReaders(const OutsideJsonReaders&) = delete;
    OutsideJsonReaders& operator=(const OutsideJsonReaders&) = delete;

    // A good document of the reader's kind, taken from the shipped data.
    static std::string Seed(OutsideJson reader) {
        using Json = nlohmann::ordered_json;
        const std::filesystem::path data = std::filesystem::path(HERD_SOURCE_DIR) / "data";
        switch (reader) {
            case OutsideJson::StageTemplate: return ReadFile(data / "Stages/Stage_007.json");
            case OutsideJson::ArtCatalogue: {
                // All sections in one document, so that models find their materials.
                Json all = Json::object();
                // ordered_json keeps insertion order, so the material sections stay ahead of the
                // models in the dump. A top-level key found in two files takes the later file's
                // value.
                for (const char* file : {"materials.json", "animations.json", "effects.json", "models.json"}) {
                    const Json part = Json::parse(ReadFile(data / "art" / file));
                    for (const auto& [key, value] : part.items()) all[key] = value;
                }
                return all.dump(1);
            }
            case OutsideJson::RemoteAnswer:
                return R"({"StageIdList": "1,2,3,4,5", "SensitiveType": 2, "RoomIntercept": false,
                    "RoomInterceptTiming": 3, "PresentGetSpan": "2;4;8", "PushIcon": "icon_l",
                    "InterstitalSpan": 45, "CoinRate": 1.5})";
            case OutsideJson::AutoplayRoute:
                // A route document is just the stage's "meta" object, not the whole stage.
                return Json::parse(ReadFile(data / "Stages/Stage_007.json"))["meta"].dump(1);
        }
        return "{}";
    }

    Verdict Feed(OutsideJson reader, const std::string& text, bool tooDeep) {
        // Both places that Said searches are emptied, so a message about an earlier document
        // cannot excuse this one.
        log_.Clear();
        lastError_.clear();
        Verdict v;
        switch (reader) {
            case OutsideJson::StageTemplate: v = FeedStage(text); break;
            case OutsideJson::ArtCatalogue: v = FeedArt(text); break;
            case OutsideJson::RemoteAnswer: v = FeedAnswer(text); break;
            case OutsideJson::AutoplayRoute: v = FeedRoute(text); break;
        }
        // A remote answer that deep may be refused for its size first.
        if (v.broken.empty() && tooDeep && (v.taken || !(Said("JSON nested deeper than") || Said("larger than")))) {
            // Set only when the feeder found nothing wrong, so its more precise complaint is never
            // overwritten.
            v.broken = "a document nested too deep was not refused as such";
        }
        return v;
    }

private:
    // A file that cannot be opened gives an empty string, on which Json::parse throws.
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool Said(std::string_view part) const {
        if (lastError_.find(part) != std::string::npos) return true;
        for (const std::string& line : log_.Texts()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // The stage loader returns its errors, so the refusal is judged on those: at least one, each
    // with the given file name and a message.
    Verdict FeedStage(const std::string& text) {
        const LoadResult r = resources_.LoadText(text, "fuzz_stage.json", "Stages/Fuzz");
        if (r) return {true, r.errors.empty() ? "" : "taken with errors"};
        if (r.errors.empty()) return {false, "refused without an error"};
        for (const TemplateError& e : r.errors) {
            if (e.file != "fuzz_stage.json" || e.message.empty())
                return {false, "an error without the file: " + e.Text()};
            // Kept so that Said can find the depth message among them.
            lastError_ += e.message;
        }
        return {};
    }

    // A new catalogue for each document, so each starts from an empty one.
    Verdict FeedArt(const std::string& text) {
        ArtCatalogue art;
        if (art.LoadDocument("fuzz_art.json", text)) return {true, ""};
        if (!Said("art catalogue: fuzz_art.json")) return {false, "refused without a line naming the file"};
        art.Model("Cat");  // whatever was sound is still there, the rest stands in
        return {};
    }

    Verdict FeedAnswer(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before Fetch starts. Truncating keeps the tail of a longer earlier document out.
        std::ofstream(answerFile_, std::ios::binary | std::ios::trunc) << text;
        RemoteConfigTask<void> fetch = client_->Fetch(std::chrono::seconds(0));
        if (!fetch.WaitFor(std::chrono::seconds(20))) return {false, "no answer within 20 s"};
        if (fetch.IsFaulted()) {
            if (!Said("Remote config fetch from file:" + answerFile_)) return {false, "refused without the address"};
            return {};
        }
        // An accepted answer must also survive use: each value is converted to a number and a
        // boolean whatever its type, and the results are dropped.
        client_->Activate();
        for (const std::string& key : client_->Keys()) {
            const RemoteConfigValue value = client_->GetValue(key);
            value.AsInt64();
            value.AsBool();
        }
        return {true, ""};
    }

    Verdict FeedRoute(const std::string& text) {
        // The parser writes its reason straight into lastError_, where Said looks for it too.
        const std::optional<AutoplayRoute> route = ParseAutoplayRoute(text, lastError_);
        if (!route) return {false, lastError_.empty() ? "refused without saying why" : ""};
        for (const AutoplayWaypoint& p : route->points) {
            // JSON has no literal for infinity or NaN, so such a coordinate can only come of how a
            // number was read or converted.
            if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y))
                return {true, "taken a non-finite waypoint"};
        }
        return {true, ""};
    }

    // Declared first, so it is built before the readers below and destroyed after them.
    LogCapture log_;
    Resources resources_{ComponentRegistry::Global(), (std::filesystem::path(HERD_SOURCE_DIR) / "data").string()};
    std::filesystem::path folder_;
    std::string answerFile_;
    std::unique_ptr<HttpRemoteConfigClient> client_;
    std::string lastError_;
};

}  // namespace herd::testing
