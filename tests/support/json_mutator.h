#pragma once
// Variants of a good JSON document, the way a damaged disk, a careless editor or a hostile
// server would hand them over: cut short, bytes flipped, ranges deleted or copied, two values
// swapped, a value nested thousands of levels deep, a value made huge. The kinds take turns,
// so any count of variants covers all of them; the same seed gives the same variants.
#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

#include "platform/core/json_parse.h"

namespace herd::testing {

class JsonMutator {
public:
    enum class Kind { Cut, Flip, Delete, Copy, Swap, Deep, Huge, Count };
    struct Variant {
        Kind kind;
        std::string text;
        bool tooDeep = false;  // nested beyond kMaxJsonDepth: every reader must refuse it
    };

    JsonMutator(std::string text, uint32_t seed) : text_(std::move(text)), rng_(seed) {
        doc_ = Json::parse(text_);  // the seed is one of ours: shallow and well formed
        Collect(doc_, Json::json_pointer(), pointers_);
    }

    Variant Next() {
        const Kind kind = static_cast<Kind>(turn_++ % static_cast<int>(Kind::Count));
        Variant v{kind, text_};
        switch (kind) {
            case Kind::Cut: v.text.resize(Pick(v.text.size())); break;
            case Kind::Flip:
                for (size_t f = 0, flips = 1 + Pick(4); f < flips; ++f) {
                    v.text[Pick(v.text.size())] = static_cast<char>(Pick(256));
                }
                break;
            case Kind::Delete: v.text.erase(Pick(v.text.size()), 1 + Pick(32)); break;
            case Kind::Copy: {
                const std::string piece = v.text.substr(Pick(v.text.size()), 1 + Pick(48));
                v.text.insert(Pick(v.text.size()), piece);
                break;
            }
            case Kind::Swap: {
                // Well-formed JSON, wrong content: two values trade places.
                if (pointers_.size() < 2) break;
                const std::string a = pointers_[Pick(pointers_.size())].to_string();
                const std::string b = pointers_[Pick(pointers_.size())].to_string();
                if (a.starts_with(b) || b.starts_with(a)) break;
                Json d = doc_;
                std::swap(d[Json::json_pointer(a)], d[Json::json_pointer(b)]);
                v.text = d.dump(1);
                break;
            }
            case Kind::Deep: {
                static constexpr int kDepths[] = {kMaxJsonDepth - 8, kMaxJsonDepth + 1, 3000, 100000};
                const int depth = kDepths[Pick(std::size(kDepths))];
                v.text = Replace(Nested(depth));
                v.tooDeep = depth > kMaxJsonDepth;
                break;
            }
            case Kind::Huge: v.text = Replace(Huge()); break;
            case Kind::Count: break;
        }
        return v;
    }

    static const char* Name(Kind kind) {
        static constexpr const char* kNames[] = {"cut", "flip", "delete", "copy", "swap", "deep", "huge"};
        return kNames[static_cast<int>(kind)];
    }

private:
    using Json = nlohmann::ordered_json;

    size_t Pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    static void Collect(const Json& j, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
        if (!at.empty()) out.push_back(at);
        if (j.is_object()) {
            for (const auto& [key, value] : j.items()) Collect(value, at / key, out);
        } else if (j.is_array()) {
            for (size_t i = 0; i < j.size(); ++i) Collect(j[i], at / i, out);
        }
    }

    // The document with one value (or the whole of it) replaced by raw JSON text.
    std::string Replace(const std::string& raw) {
        if (pointers_.empty() || Pick(8) == 0) return raw;
        static const std::string kMark = "\x01mutation\x01";
        Json d = doc_;
        d[pointers_[Pick(pointers_.size())]] = kMark;
        std::string text = d.dump(1);
        const std::string quoted = Json(kMark).dump();
        text.replace(text.find(quoted), quoted.size(), raw);
        return text;
    }

    // Arrays, objects or both, closed or left open.
    std::string Nested(int depth) {
        static constexpr const char* kOpen[] = {"[", R"({"children": )", R"([{"k": )"};
        static constexpr const char* kClose[] = {"]", "}", "}]"};
        const size_t shape = Pick(std::size(kOpen));
        const bool closed = Pick(4) != 0;
        std::string out;
        out.reserve(static_cast<size_t>(depth) * 16);
        for (int i = 0; i < depth; ++i) out += kOpen[shape];
        out += "0";
        if (closed) {
            for (int i = 0; i < depth; ++i) out += kClose[shape];
        }
        return out;
    }

    // Long strings and keys, long arrays, wide objects and numbers no reader can hold.
    std::string Huge() {
        const size_t n = 1000 + Pick(200000);
        switch (Pick(6)) {
            case 0: return Json(std::string(n, 'x') + "\xc3\xa9\\\"").dump();
            case 1: {
                std::string out = "[";
                for (size_t i = 0; i < n / 8; ++i) out += (i ? "," : "") + std::to_string(i * 2654435761u);
                return out + "]";
            }
            case 2: {
                std::string out = "{";
                for (size_t i = 0; i < n / 16; ++i) out += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": true";
                return out + "}";
            }
            case 3: return "{" + Json(std::string(n, 'k')).dump() + ": 1}";
            case 4: return std::string(1 + Pick(400), '9');
            default: {
                static constexpr const char* kNumbers[] = {
                    "1e400", "-1e400", "18446744073709551616", "-9223372036854775809", "4.9e-325", "-0"};
                return kNumbers[Pick(std::size(kNumbers))];
            }
        }
    }

    std::string text_;
    Json doc_;
    std::vector<Json::json_pointer> pointers_;
    std::mt19937 rng_;
    int turn_ = 0;
};

}  // namespace herd::testing
