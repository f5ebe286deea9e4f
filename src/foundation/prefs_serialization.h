#pragma once
// The bytes PrefsUtility keeps as Base64 text in the settings store: a list of integers
// or a map of integers to booleans, written in the .NET binary record format (MS-NRBF:
// header record, class and array records, end record), as List`1[[System.Int32]] and
// Dictionary`2[[System.Int32],[System.Boolean]], so that stored values stay readable by
// every build of the game. Written bytes are followed by zero bytes up to the buffer's
// capacity; readers stop at the end record and ignore the tail.
//
// Pure functions: no settings store, no log. Bad input is a failed result with a message.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace herd {

template <typename T>
class PrefsResult {
public:
    static PrefsResult Success(T value) {
        PrefsResult result;
        result.value_ = std::move(value);
        return result;
    }
    static PrefsResult Failure(std::string error) {
        PrefsResult result;
        result.error_ = std::move(error);
        return result;
    }

    bool Ok() const { return value_.has_value(); }
    explicit operator bool() const { return Ok(); }
    // Throws std::runtime_error with Error() when the result failed.
    const T& Value() const& {
        Check();
        return *value_;
    }
    T Value() && {
        Check();
        return std::move(*value_);
    }
    const std::string& Error() const { return error_; }

private:
    void Check() const {
        if (!value_) throw std::runtime_error(error_);
    }
    std::optional<T> value_;
    std::string error_;
};

// Standard alphabet with "=" padding.
std::string EncodeBase64(std::span<const uint8_t> bytes);
// Strict: the length must be a multiple of 4, only the alphabet, padding only at the end,
// no stray bits after the last byte, no whitespace.
PrefsResult<std::vector<uint8_t>> DecodeBase64(std::string_view text);

std::vector<uint8_t> SerializeIntList(const std::vector<int>& list);
std::vector<uint8_t> SerializeIntBoolMap(const std::map<int, bool>& map);

// A stream that holds another type (a map read as a list, say) is a failure naming it.
PrefsResult<std::vector<int>> DeserializeIntList(std::span<const uint8_t> bytes);
PrefsResult<std::map<int, bool>> DeserializeIntBoolMap(std::span<const uint8_t> bytes);

}  // namespace herd
