#include "platform/core/json_parse.h"

#include <vector>

#include <nlohmann/json.hpp>

namespace herd {

namespace {

// Where the parser is: one entry per open container, holding the key or index of the
// element being read in it.
class JsonPath {
public:
    void Open(bool array) { frames_.push_back({array, array ? -1 : 0, {}}); }
    void Close() {
        if (!frames_.empty()) frames_.pop_back();
    }
    // Returns the count of keys the object has had so far.
    long Key(const std::string& key) {
        if (frames_.empty()) return 0;
        frames_.back().key = key;  // reuses the frame's buffer
        return ++frames_.back().index;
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
        long index;  // of the element in an array; the count of keys so far in an object
        std::string key;
    };
    std::vector<Frame> frames_;
};

struct TooDeep {};
struct TooWide {};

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
std::optional<JsonParseError> ParseJson(std::string_view text, Json& out, JsonLimits limits) {
    using Event = typename Json::parse_event_t;
    JsonPath path;
    // `depth` counts the containers around the event's value.
    auto track = [&](int depth, Event event, Json& parsed) {
        switch (event) {
            case Event::key:
                if (path.Key(parsed.template get_ref<const std::string&>()) > limits.keys) throw TooWide{};
                break;
            case Event::object_start:
            case Event::array_start:
                path.Element();
                if (depth >= limits.depth) throw TooDeep{};
                path.Open(event == Event::array_start);
                break;
            case Event::object_end:
            case Event::array_end: path.Close(); break;
            case Event::value: path.Element(); break;
        }
        return true;
    };
    auto fail = [&](std::string path, std::string message) {
        out = nullptr;
        return JsonParseError{std::move(path), std::move(message)};
    };
    try {
        out = Json::parse(text.begin(), text.end(), track);
        return std::nullopt;
    } catch (const TooDeep&) {
        return fail(path.Text(), "JSON nested deeper than " + std::to_string(limits.depth) + " levels");
    } catch (const TooWide&) {
        return fail(path.Text(), "JSON object with more than " + std::to_string(limits.keys) + " keys");
    } catch (const typename Json::exception& e) {
        // what() reads "[json.exception.parse_error.101] parse error at line 3, column 7: ...";
        // a number too large for a double comes as an out_of_range error instead.
        std::string what = e.what();
        if (const auto end = what.find("] "); end != std::string::npos) what = what.substr(end + 2);
        return fail("", "malformed JSON: " + what);
    }
}

template std::optional<JsonParseError> ParseJson(std::string_view, nlohmann::json&, JsonLimits);
template std::optional<JsonParseError> ParseJson(std::string_view, nlohmann::ordered_json&, JsonLimits);

}  // namespace herd
