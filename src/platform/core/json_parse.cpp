#include "platform/core/json_parse.h"

#include <vector>

#include <nlohmann/json.hpp>

namespace herd {

namespace {

// Where the parser is: one entry per open container, holding the key or index of the
// element being read in it.
class JsonPath {
public:
    void Open(bool array) { frames_.push_back({array, -1, {}}); }
    void Close() {
        if (!frames_.empty()) frames_.pop_back();
    }
    void Key(std::string key) {
        if (!frames_.empty()) frames_.back().key = std::move(key);
    }
    // Called as each element starts: it takes the next index in an array.
    void Element() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    }

    // The pointer of the element being read. A path as deep as the limit would make an error
    // line of several kilobytes (and keys can be long), so the middle is elided.
    std::string Text() const {
        constexpr size_t kEnds = 6;
        constexpr size_t kKeyChars = 32;
        std::string out;
        for (size_t i = 0; i < frames_.size(); ++i) {
            if (frames_.size() > 2 * kEnds + 1 && i == kEnds) {
                out += "/...";
                i = frames_.size() - kEnds - 1;
                continue;
            }
            const Frame& f = frames_[i];
            out += '/';
            if (f.array) {
                out += std::to_string(f.index);
                continue;
            }
            out += EscapeJsonPointer(f.key.size() > kKeyChars ? f.key.substr(0, kKeyChars) + "..." : f.key);
        }
        return out;
    }

private:
    struct Frame {
        bool array;
        long index;
        std::string key;
    };
    std::vector<Frame> frames_;
};

struct TooDeep {};

}  // namespace

std::string EscapeJsonPointer(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

template <typename Json>
std::optional<JsonParseError> ParseJson(std::string_view text, Json& out, int maxDepth) {
    using Event = typename Json::parse_event_t;
    JsonPath path;
    // `depth` counts the containers around the event's value.
    auto track = [&](int depth, Event event, Json& parsed) {
        switch (event) {
            case Event::key: path.Key(parsed.template get<std::string>()); break;
            case Event::object_start:
            case Event::array_start:
                path.Element();
                if (depth >= maxDepth) throw TooDeep{};
                path.Open(event == Event::array_start);
                break;
            case Event::object_end:
            case Event::array_end: path.Close(); break;
            case Event::value: path.Element(); break;
        }
        return true;
    };
    try {
        out = Json::parse(text.begin(), text.end(), track);
        return std::nullopt;
    } catch (const TooDeep&) {
        out = nullptr;
        return JsonParseError{path.Text(), "JSON nested deeper than " + std::to_string(maxDepth) + " levels"};
    } catch (const typename Json::exception& e) {
        // what() reads "[json.exception.parse_error.101] parse error at line 3, column 7: ...";
        // a number too large for a double comes as an out_of_range error instead.
        out = nullptr;
        std::string what = e.what();
        if (const auto end = what.find("] "); end != std::string::npos) what = what.substr(end + 2);
        return JsonParseError{"", "malformed JSON: " + what};
    }
}

template std::optional<JsonParseError> ParseJson(std::string_view, nlohmann::json&, int);
template std::optional<JsonParseError> ParseJson(std::string_view, nlohmann::ordered_json&, int);

}  // namespace herd
