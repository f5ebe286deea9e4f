#pragma once
// Whole lists and dictionaries kept in the settings store as Base64 text under one key,
// in the binary record format of prefs_serialization.h. Loads hand back shared objects so
// that "the caller's default itself" means the same object, not an equal copy; a loaded
// value is a new object (observable properties holding these compare by identity).
//
// Supported element types: a list of int, and a dictionary int -> bool.
//
// LoadList/LoadDict raise PrefsError on stored text that is not Base64 or not a valid
// record of the expected type, and leave the store as it is. Such text would then stop the
// game at every start, so TryLoadList/TryLoadDict (what the game calls) handle it instead:
// the bad text is moved to key + "_corrupt", an error line names the key and the fault,
// and the caller's default is returned.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/prefs_serialization.h"
#include "platform/core/settings_store.h"

namespace herd {

class PrefsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How one type becomes bytes and back.
template <class T>
struct PrefsCodec;

template <>
struct PrefsCodec<std::vector<int>> {
    static std::vector<uint8_t> Write(const std::vector<int>& value) { return SerializeIntList(value); }
    static PrefsResult<std::vector<int>> Read(std::span<const uint8_t> bytes) { return DeserializeIntList(bytes); }
};

template <>
struct PrefsCodec<std::map<int, bool>> {
    static std::vector<uint8_t> Write(const std::map<int, bool>& value) { return SerializeIntBoolMap(value); }
    static PrefsResult<std::map<int, bool>> Read(std::span<const uint8_t> bytes) {
        return DeserializeIntBoolMap(bytes);
    }
};

class PrefsUtility {
public:
    template <class T>
    using SharedList = std::shared_ptr<std::vector<T>>;
    template <class Key, class Value>
    using SharedDict = std::shared_ptr<std::map<Key, Value>>;

    // Base64 of the serialized bytes followed by the buffer's zero tail.
    template <class T>
    static std::string Serialize(const T& obj) {
        return EncodeBase64(PrefsCodec<T>::Write(obj));
    }
    // Throws PrefsError naming the fault.
    template <class T>
    static T Deserialize(std::string_view str) {
        PrefsResult<std::vector<uint8_t>> bytes = DecodeBase64(str);
        if (!bytes) throw PrefsError("not Base64: " + bytes.Error());
        PrefsResult<T> value = PrefsCodec<T>::Read(bytes.Value());
        if (!value) throw PrefsError(value.Error());
        return std::move(value).Value();
    }

    template <class T>
    static void SaveList(std::string_view key, const std::vector<T>& value) {
        StoreText(key, Serialize(value));
    }
    // Logs "SaveDict: " and the keys, as "[0, 1, 2]".
    template <class Key, class Value>
    static void SaveDict(std::string_view key, const std::map<Key, Value>& value) {
        std::vector<long long> keys;
        keys.reserve(value.size());
        for (const auto& entry : value) keys.push_back(static_cast<long long>(entry.first));
        LogSaveDict(keys);
        StoreText(key, Serialize(value));
    }

    // The stored value, or defaultValue itself when the key is absent. Throws PrefsError.
    template <class T>
    static SharedList<T> LoadList(std::string_view key, SharedList<T> defaultValue) {
        return Load<std::vector<T>>(key, std::move(defaultValue));
    }
    template <class Key, class Value>
    static SharedDict<Key, Value> LoadDict(std::string_view key, SharedDict<Key, Value> defaultValue) {
        return Load<std::map<Key, Value>>(key, std::move(defaultValue));
    }

    // As the loads above, but unreadable text yields defaultValue (see the top of the file).
    template <class T>
    static SharedList<T> TryLoadList(std::string_view key, SharedList<T> defaultValue) {
        return TryLoad<std::vector<T>>(key, std::move(defaultValue));
    }
    template <class Key, class Value>
    static SharedDict<Key, Value> TryLoadDict(std::string_view key, SharedDict<Key, Value> defaultValue) {
        return TryLoad<std::map<Key, Value>>(key, std::move(defaultValue));
    }

    // Where TryLoad* keeps text it could not read.
    static std::string CorruptKey(std::string_view key) { return SettingsStore::AsideKey(key); }

private:
    template <class T>
    static std::shared_ptr<T> Load(std::string_view key, std::shared_ptr<T> defaultValue) {
        std::string text;
        if (!ReadText(key, text)) return defaultValue;
        return std::make_shared<T>(Deserialize<T>(text));
    }
    template <class T>
    static std::shared_ptr<T> TryLoad(std::string_view key, std::shared_ptr<T> defaultValue) {
        std::string text;
        if (!ReadText(key, text)) return defaultValue;
        try {
            return std::make_shared<T>(Deserialize<T>(text));
        } catch (const PrefsError& e) {
            SetAside(key, e.what());
            return defaultValue;
        }
    }

    static void StoreText(std::string_view key, const std::string& text);
    // False when the store does not hold key.
    static bool ReadText(std::string_view key, std::string& text);
    static void SetAside(std::string_view key, std::string_view fault);
    static void LogSaveDict(const std::vector<long long>& keys);
};

}  // namespace herd
