/*
 * Converts integer lists and integer-to-boolean maps to and from .NET's binary record format, and
 * bytes to and from Base64 text. Writing goes straight through a StreamWriter: header, records,
 * end record. Reading takes two steps: StreamReader turns the whole stream into a table of objects
 * by id, then the Deserialize functions walk that table from the root by member name. Faults
 * inside the reading code are thrown as FormatError and turned into a failed PrefsResult before
 * they reach the caller.
 */
#include "foundation/prefs_serialization.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_map>
#include <variant>

namespace herd {
// Int32Block cuts each int down to four bytes, so a wider int would lose its high bits without
// notice.
static_assert(sizeof(int) == 4, "stored integers are 32-bit");

// ---- Base64 ----

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Also gives -1 for "=", so padding in the middle of a text is caught by the same test as a
// foreign character.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Shows the low eight bits only, which is enough for one character: 10 becomes "0x0a".
std::string Hex(unsigned value) {
    static const char kDigits[] = "0123456789abcdef";
    return {'0', 'x', kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

}  // namespace

// Three bytes form a 24-bit group that is cut into four 6-bit letters: 4D 61 6E becomes "TWFu".
// Empty input gives an empty text.
std::string EncodeBase64(std::span<const uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text += kAlphabet[group >> 18];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    // One byte left over gives two letters and "==", two give three letters and "=": 4D is "TQ==",
    // 4D 61 is "TWE=". The unused low bits stay zero, which DecodeBase64 insists on.
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t group = bytes[i] << 16;
        if (rest == 2) group |= bytes[i + 1] << 8;
        text += kAlphabet[group >> 18];
        text += kAlphabet[(group >> 12) & 63];
        text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

// Strict on purpose of a single spelling: line breaks, spaces, missing padding and nonzero spare
// bits are all refused, so a text that is accepted encodes back to exactly itself.
PrefsResult<std::vector<uint8_t>> DecodeBase64(std::string_view text) {
    using Result = PrefsResult<std::vector<uint8_t>>;
    if (text.size() % 4 != 0) {
        return Result::Failure("Base64 text length " + std::to_string(text.size()) + " is not a multiple of 4");
    }
    size_t padding = 0;
    // The length is a multiple of 4 by now, so a text that is not empty has at least four
    // characters and the index size - 2 is valid.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    for (size_t i = 0; i < text.size() - padding; ++i) {
        int value = Sextet(text[i]);
        if (value < 0) {
            const auto c = static_cast<unsigned char>(text[i]);
            std::string shown = c == '='                  ? "padding \"=\""
                                : (c >= 0x21 && c < 0x7f) ? std::string("\"") + text[i] + "\""
                                                          : Hex(c);
            return Result::Failure("Base64 text has " + shown + " at position " + std::to_string(i) +
                                   (c == '=' ? " before its end" : ", outside the alphabet"));
        }
        // Letters enter at the low end, so after four of them the first byte sits in bits 16 to
        // 23; the casts below drop whatever lies above each byte.
        group = (group << 6) | static_cast<uint32_t>(value);
        if (i % 4 == 3) {
            bytes.push_back(static_cast<uint8_t>(group >> 16));
            bytes.push_back(static_cast<uint8_t>(group >> 8));
            bytes.push_back(static_cast<uint8_t>(group));
            group = 0;
        }
    }
    // "TWE=" leaves 18 bits: shifting by 10 yields 4D and by 2 yields 61. "TWF=" would yield the
    // same two bytes but has a spare bit set, so it is refused.
    if (padding == 1) {  // 18 bits: two bytes and 2 spare bits
        if (group & 3) return Result::Failure("Base64 text has stray bits before its padding");
        bytes.push_back(static_cast<uint8_t>(group >> 10));
        bytes.push_back(static_cast<uint8_t>(group >> 2));
    } else if (padding == 2) {  // 12 bits: one byte and 4 spare bits
        if (group & 15) return Result::Failure("Base64 text has stray bits before its padding");
        bytes.push_back(static_cast<uint8_t>(group >> 4));
    }
    return Result::Success(std::move(bytes));
}

// ---- record format ----

namespace {

// These numbers are the bytes in the stream, so they must not change. The reader knows all of
// them, while the writer needs only the header, class, array, reference and end records.
enum RecordType : uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
};

// Tells how a class member or array element is stored. The reader takes anything above
// kPrimitiveArray as unknown, so that must stay the largest value. Primitive, class and primitive
// array kinds are followed by further type details; the others are not.
enum BinaryType : uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kObjectArray = 5,
    kStringArray = 6,
    kPrimitiveArray = 7,
};

enum PrimitiveType : uint8_t {
    kBoolean = 1,
    kByte = 2,
    kChar = 3,
    kDecimal = 5,
    kDouble = 6,
    kInt16 = 7,
    kInt32 = 8,
    kInt64 = 9,
    kSByte = 10,
    kSingle = 11,
    kTimeSpan = 12,
    kDateTime = 13,
    kUInt16 = 14,
    kUInt32 = 15,
    kUInt64 = 16,
    kNullPrimitive = 17,
    kStringPrimitive = 18,
};

// These names are built from one another during static initialization, which runs from top to
// bottom within a file. Moving one above a part it uses would read a string that is not
// constructed yet.
const std::string kCoreLibrary = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
const std::string kInt32Arg = "[System.Int32, " + kCoreLibrary + "]";
const std::string kBooleanArg = "[System.Boolean, " + kCoreLibrary + "]";
const std::string kListName = "System.Collections.Generic.List`1[" + kInt32Arg + "]";
const std::string kDictionaryName = "System.Collections.Generic.Dictionary`2[" + kInt32Arg + "," + kBooleanArg + "]";
const std::string kComparerName = "System.Collections.Generic.GenericEqualityComparer`1[" + kInt32Arg + "]";
const std::string kComparerInterfaceName = "System.Collections.Generic.IEqualityComparer`1[" + kInt32Arg + "]";
const std::string kPairName = "System.Collections.Generic.KeyValuePair`2[" + kInt32Arg + "," + kBooleanArg + "]";

// Read without the assembly versions, which differ between runtimes.
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[System.Int32,";
constexpr std::string_view kDictionaryPrefix = "System.Collections.Generic.Dictionary`2[[System.Int32,";
constexpr std::string_view kPairPrefix = "System.Collections.Generic.KeyValuePair`2[[System.Int32,";
// The value type comes after the key's assembly name, which may vary, so it cannot belong to the
// fixed prefix and is searched for separately.
constexpr std::string_view kBooleanArgPrefix = "],[System.Boolean,";

// Grows the way the platform's memory stream does, so the zero tail has the same length.
class StreamWriter {
public:
    void Byte(uint8_t value) { Write(&value, 1); }
    // Low byte first, whatever the machine's own order: 258 is written 02 01 00 00, and -4 is
    // written FC FF FF FF.
    void Int32(int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                  static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
        Write(bytes, 4);
    }
    // The length goes first, seven bits per byte from the low end, with the high bit set while
    // more follow: 200 is written C8 01. The loop runs at least once, so an empty string still
    // writes a zero byte.
    void String(std::string_view text) {
        uint8_t prefix[5];
        size_t length = 0;
        auto remaining = static_cast<uint32_t>(text.size());
        do {
            uint8_t part = remaining & 0x7f;
            remaining >>= 7;
            prefix[length++] = static_cast<uint8_t>(part | (remaining ? 0x80 : 0));
        } while (remaining);
        Write(prefix, length);
        Write(text.data(), text.size());
    }
    // Primitive arrays go out in blocks, as the platform's writer sends them.
    void Int32Block(const int* values, size_t count) {
        // A block holds 1024 integers. Its size affects the output, not just the speed: each Write
        // may grow the buffer, and the final buffer size decides how long the zero tail is.
        constexpr size_t kBlock = 4096 / 4;
        std::vector<uint8_t> bytes;
        for (size_t start = 0; start < count; start += kBlock) {
            const size_t n = std::min(kBlock, count - start);
            bytes.clear();
            for (size_t i = 0; i < n; ++i) {
                const auto bits = static_cast<uint32_t>(values[start + i]);
                for (int shift = 0; shift < 32; shift += 8) {
                    bytes.push_back(static_cast<uint8_t>(bits >> shift));
                }
            }
            Write(bytes.data(), bytes.size());
        }
    }
    // Must be the first thing written. It names object 1 as the root, so both serializers give id
    // 1 to their outermost class.
    void Header() {
        Byte(kHeader);
        Int32(1);   // root object id
        Int32(-1);  // header id
        Int32(1);   // major version
        Int32(0);   // minor version
    }
    // Callable only on an rvalue, since it gives the buffer away and leaves the writer spent.
    std::vector<uint8_t> Finish() && {
        Byte(kMessageEnd);
        return std::move(buffer_);  // the whole capacity, zero tail included
    }

private:
    // buffer_.size() acts as the capacity and length_ as the part in use. The first write makes
    // 256 bytes, and one more byte after those makes 512; a write larger than the doubled size
    // gets exactly the room it needs.
    void Write(const void* data, size_t size) {
        if (length_ + size > buffer_.size()) {
            size_t capacity = std::max({length_ + size, size_t{256}, buffer_.size() * 2});
            buffer_.resize(capacity, 0);
        }
        if (size > 0) std::memcpy(buffer_.data() + length_, data, size);
        length_ += size;
    }

    std::vector<uint8_t> buffer_;
    size_t length_ = 0;
};

// Tries odd divisors up to the square root. The result is never below 3: sizes 1 to 3 give 3, 4
// gives 5 and 8 gives 11.
size_t NextPrime(size_t atLeast) {
    for (size_t n = std::max<size_t>(atLeast, 3);; ++n) {
        bool prime = n % 2 != 0;
        for (size_t d = 3; prime && d * d <= n; d += 2) prime = n % d != 0;
        if (prime) return n;
    }
}

}  // namespace

// Writes the list as object 1 and its backing array as object 2. Five integers get a capacity of
// 8, so three zeros follow them; an empty list still writes its array, with length 0.
std::vector<uint8_t> SerializeIntList(const std::vector<int>& list) {
    // The list's backing array grows 4, 8, 16, ...; unused slots are written as zeros.
    size_t capacity = 0;
    if (!list.empty()) {
        capacity = 4;
        while (capacity < list.size()) capacity *= 2;
    }
    std::vector<int> items(list);
    items.resize(capacity, 0);

    StreamWriter out;
    out.Header();
    out.Byte(kSystemClassWithMembersAndTypes);
    out.Int32(1);
    out.String(kListName);
    // The member count is followed by all names, then all kinds, then the type details, then the
    // values. Each section must keep the same member order, because nothing in the stream ties a
    // value to its name except its position.
    out.Int32(3);
    out.String("_items");
    out.String("_size");
    out.String("_version");
    out.Byte(kPrimitiveArray);
    out.Byte(kPrimitive);
    out.Byte(kPrimitive);
    out.Byte(kInt32);
    out.Byte(kInt32);
    out.Byte(kInt32);
    // The first value, _items, is only a pointer to object 2, which is written after this class is
    // complete.
    out.Byte(kMemberReference);
    out.Int32(2);
    out.Int32(static_cast<int32_t>(list.size()));
    out.Int32(static_cast<int32_t>(list.size()));  // one change per added item

    out.Byte(kArraySinglePrimitive);
    out.Int32(2);
    out.Int32(static_cast<int32_t>(capacity));
    out.Byte(kInt32);
    out.Int32Block(items.data(), items.size());
    return std::move(out).Finish();
}

// Object 1 is the dictionary, 2 its comparer and 3 the array of pairs. An empty map has no object
// 3 and no fourth member, so the count, names, kinds, type details and values must all follow
// hasPairs alike; if one did not, everything after it would be misread.
std::vector<uint8_t> SerializeIntBoolMap(const std::map<int, bool>& map) {
    const bool hasPairs = !map.empty();
    StreamWriter out;
    out.Header();
    out.Byte(kSystemClassWithMembersAndTypes);
    out.Int32(1);
    out.String(kDictionaryName);
    out.Int32(hasPairs ? 4 : 3);
    out.String("Version");
    out.String("Comparer");
    out.String("HashSize");
    if (hasPairs) out.String("KeyValuePairs");
    out.Byte(kPrimitive);
    out.Byte(kSystemClass);
    out.Byte(kPrimitive);
    if (hasPairs) out.Byte(kSystemClass);
    out.Byte(kInt32);
    out.String(kComparerInterfaceName);
    out.Byte(kInt32);
    if (hasPairs) out.String(kPairName + "[]");
    // Values start here in the order of the names: Version, which is given the entry count, then
    // Comparer as a reference to object 2, then HashSize.
    out.Int32(static_cast<int32_t>(map.size()));
    out.Byte(kMemberReference);
    out.Int32(2);
    // An empty dictionary has no buckets; a filled one a prime number of them.
    out.Int32(hasPairs ? static_cast<int32_t>(NextPrime(map.size())) : 0);
    if (hasPairs) {
        out.Byte(kMemberReference);
        out.Int32(3);
    }

    // The comparer has no members, so its record ends with the count of zero.
    out.Byte(kSystemClassWithMembersAndTypes);
    out.Int32(2);
    out.String(kComparerName);
    out.Int32(0);

    if (hasPairs) {
        // After the id come the shape, the rank of one, the length and the element type; the pairs
        // themselves then follow inline, one record each.
        out.Byte(kBinaryArray);
        out.Int32(3);
        out.Byte(0);  // single-dimensional
        out.Int32(1);
        out.Int32(static_cast<int32_t>(map.size()));
        out.Byte(kSystemClass);
        out.String(kPairName);
        // Pairs are values, not objects: they take negative ids, and all but the first
        // refer back to the first one's member layout.
        const int32_t firstId = -4;
        int32_t id = firstId;
        // The map iterates in ascending key order, so equal maps give equal bytes. The ids run -4,
        // -5, -6 and so on.
        for (const auto& [key, value] : map) {
            if (id == firstId) {
                out.Byte(kSystemClassWithMembersAndTypes);
                out.Int32(id);
                out.String(kPairName);
                out.Int32(2);
                out.String("key");
                out.String("value");
                out.Byte(kPrimitive);
                out.Byte(kPrimitive);
                out.Byte(kInt32);
                out.Byte(kBoolean);
            } else {
                // Carries the pair's own id and then the id whose layout it borrows, so names and
                // types are not repeated.
                out.Byte(kClassWithId);
                out.Int32(id);
                out.Int32(firstId);
            }
            out.Int32(key);
            out.Byte(value ? 1 : 0);
            --id;
        }
    }
    return std::move(out).Finish();
}

// ---- reading ----

namespace {

// Thrown by the reading code for a broken stream and caught in Deserialize.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A well-formed stream of some other type.
struct WrongTypeError : FormatError {
    using FormatError::FormatError;
};

// Keeps the stored type beside the number so that PrimitiveOf can insist on an exact match.
struct Primitive {
    uint8_t type = 0;
    int64_t integer = 0;  // integral kinds and booleans; others are read past, not kept
};
// Stays a bare id while reading, because the object it points to may come later in the stream, as
// a list's array does.
struct Reference {
    int32_t id = 0;
};
using Value = std::variant<std::monostate, Primitive, Reference>;

// The three vectors run in parallel: index i is the same member in each. primitiveTypes holds 0
// where the member's kind has no primitive type.
struct ClassLayout {
    std::string name;
    std::vector<std::string> members;
    std::vector<uint8_t> types;
    std::vector<uint8_t> primitiveTypes;  // for kPrimitive and kPrimitiveArray members
};

// With no layout and isArray false it stands for a string, whose text is not kept. In a class,
// values[i] belongs to layout->members[i]; in an array, elementPrimitive 0 means the elements were
// read as records.
struct Object {
    std::shared_ptr<const ClassLayout> layout;  // classes only
    bool isArray = false;
    uint8_t elementPrimitive = 0;  // arrays of primitives
    std::vector<Value> values;     // members, or array elements
};

// Record, ReadClass and ReadElements call one another, so this limit keeps a deeply nested input
// from using up the stack.
constexpr int kMaxDepth = 32;
// About a million. A run of nulls takes only a few bytes however many elements it stands for, so
// the input's size alone would not bound the memory used.
constexpr int64_t kMaxElements = 1 << 20;

// Reads the stream once from front to back and fills objects_; ReadAll must finish before Find is
// used. It holds only a view, so the bytes must outlive it, and objects returned by Find live no
// longer than the reader.
class StreamReader {
public:
    explicit StreamReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // Reads records up to the end record; returns the root object's id.
    int32_t ReadAll() {
        if (Byte() != kHeader) Fail("does not start with a header record");
        const int32_t root = Int32();
        Int32();  // header id
        const int32_t major = Int32();
        const int32_t minor = Int32();
        if (major != 1 || minor != 0) {
            Fail("has format version " + std::to_string(major) + "." + std::to_string(minor));
        }
        for (;;) {
            const uint8_t type = Byte();
            // Bytes after the end record are not looked at, which lets the writer's zero tail
            // pass.
            if (type == kMessageEnd) return root;
            Record(type, 0, false);
        }
    }

    const Object& Find(int32_t id, const std::string& what) const {
        auto it = objects_.find(id);
        if (it == objects_.end()) {
            throw FormatError(what + " refers to object " + std::to_string(id) + ", which is not in the stream");
        }
        return it->second;
    }

private:
    // The position is the next unread byte, so a bad record type right after the 17-byte header is
    // reported at byte 18.
    [[noreturn]] void Fail(const std::string& what) const {
        throw FormatError(what + " (at byte " + std::to_string(position_) + ")");
    }

    size_t Remaining() const { return bytes_.size() - position_; }
    // Compares with what is left instead of adding to position_, so a huge count cannot wrap
    // around. Every read passes through here first, which keeps position_ within the input.
    void Need(size_t count) const {
        if (count > Remaining()) Fail("ends too early");
    }
    uint8_t Byte() {
        Need(1);
        return bytes_[position_++];
    }
    uint64_t Unsigned(size_t size) {
        Need(size);
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i) value |= uint64_t{bytes_[position_ + i]} << (8 * i);
        position_ += size;
        return value;
    }
    int32_t Int32() { return static_cast<int32_t>(static_cast<uint32_t>(Unsigned(4))); }
    int32_t Count(const char* what) {
        const int32_t count = Int32();
        if (count < 0) Fail(std::string("has a negative ") + what);
        return count;
    }
    std::string String() {
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            // Shifts 0, 7, 14, 21 and 28 allow five bytes; a sixth would have to shift by 35, past
            // the width of length.
            if (shift > 28) Fail("has a string length longer than five bytes");
            const uint8_t part = Byte();
            length |= uint32_t{part & 0x7fu} << shift;
            if (!(part & 0x80)) break;
        }
        if (length > 0x7fffffffu) Fail("has a string length past 2^31");
        Need(length);
        std::string text(reinterpret_cast<const char*>(bytes_.data() + position_), length);
        position_ += length;
        return text;
    }

    // Must consume the exact width of each type, even when the value is not kept; otherwise every
    // later record would start at the wrong byte. Decimals are stored as text, so they are read
    // like strings.
    Primitive ReadPrimitive(uint8_t type) {
        Primitive value{type, 0};
        switch (type) {
            case kBoolean: value.integer = Byte() != 0; break;
            case kByte: value.integer = Byte(); break;
            case kSByte: value.integer = static_cast<int8_t>(Byte()); break;
            case kInt16: value.integer = static_cast<int16_t>(Unsigned(2)); break;
            case kUInt16: value.integer = static_cast<int64_t>(Unsigned(2)); break;
            case kInt32: value.integer = Int32(); break;
            case kUInt32: value.integer = static_cast<int64_t>(Unsigned(4)); break;
            case kInt64:
            case kUInt64:
            case kTimeSpan:
            case kDateTime: value.integer = static_cast<int64_t>(Unsigned(8)); break;
            case kSingle: Unsigned(4); break;
            case kDouble: Unsigned(8); break;
            case kDecimal:
            case kStringPrimitive: String(); break;
            case kChar: {
                const uint8_t lead = Byte();
                // A character is stored in UTF-8, where the first byte tells how many follow: none
                // after 41, one after C3, two after E2, three after F0.
                const size_t extra = lead < 0x80 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
                Need(extra);
                position_ += extra;
                break;
            }
            default: Fail("has unknown primitive type " + std::to_string(type));
        }
        return value;
    }

    // Refuses the two gaps in the numbering and the null type. The string type passes, so callers
    // that are about to read values of the type refuse it themselves.
    void CheckPrimitiveType(uint8_t type) {
        if (type == 0 || type == 4 || type == kNullPrimitive || type > kStringPrimitive) {
            Fail("has unknown primitive type " + std::to_string(type));
        }
    }

    // Called once an object's contents have been read, so a record that borrows a layout finds
    // only finished classes.
    void Register(int32_t id, Object object) {
        if (!objects_.emplace(id, std::move(object)).second) {
            Fail("defines object " + std::to_string(id) + " twice");
        }
    }

    // Reads the sections in the order SerializeIntList writes them: names, kinds, type details.
    // Names of member classes are read past without being kept, since the checks on the result use
    // the names of the objects themselves.
    std::shared_ptr<const ClassLayout> ReadLayout(bool withLibrary) {
        auto layout = std::make_shared<ClassLayout>();
        layout->name = String();
        const int32_t count = Count("member count");
        Need(static_cast<size_t>(count));  // each member takes at least a byte
        for (int32_t i = 0; i < count; ++i) layout->members.push_back(String());
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t type = Byte();
            if (type > kPrimitiveArray) Fail("has unknown member type " + std::to_string(type));
            layout->types.push_back(type);
        }
        layout->primitiveTypes.resize(static_cast<size_t>(count), 0);
        for (int32_t i = 0; i < count; ++i) {
            switch (layout->types[i]) {
                case kPrimitive:
                case kPrimitiveArray: {
                    const uint8_t type = Byte();
                    CheckPrimitiveType(type);
                    layout->primitiveTypes[i] = type;
                    break;
                }
                case kSystemClass: String(); break;
                case kClass:
                    String();
                    CheckLibrary(Int32());
                    break;
                default: break;
            }
        }
        if (withLibrary) CheckLibrary(Int32());
        return layout;
    }

    void CheckLibrary(int32_t id) {
        if (!libraries_.contains(id)) Fail("names library " + std::to_string(id) + " before defining it");
    }

    // A primitive member is stored bare, its type known from the layout, while any other member is
    // a whole record with its own type byte. The layout is shared between objects, not copied.
    Reference ReadClass(int32_t id, std::shared_ptr<const ClassLayout> layout, int depth) {
        Object object;
        object.layout = layout;
        for (size_t i = 0; i < layout->members.size(); ++i) {
            if (layout->types[i] == kPrimitive) {
                if (layout->primitiveTypes[i] == kStringPrimitive) Fail("has a string typed as primitive");
                object.values.push_back(ReadPrimitive(layout->primitiveTypes[i]));
            } else {
                object.values.push_back(Record(Byte(), depth + 1, false).value);
            }
        }
        Register(id, std::move(object));
        return {id};
    }

    void ReadElements(Object& array, int64_t count, int depth) {
        if (count > kMaxElements) Fail("has an array of " + std::to_string(count) + " elements");
        if (array.elementPrimitive != 0) {
            // A primitive takes at least one byte, so this bounds the reservation by the input
            // that is really there.
            Need(static_cast<size_t>(count));
            array.values.reserve(static_cast<size_t>(count));
            for (int64_t i = 0; i < count; ++i) array.values.push_back(ReadPrimitive(array.elementPrimitive));
            return;
        }
        while (static_cast<int64_t>(array.values.size()) < count) {
            Parsed element = Record(Byte(), depth + 1, true);
            // With 5 elements expected and 3 read, a run of 3 nulls fails, as only 2 places are
            // left. A single null record has nulls at 0 and is added below as one empty value.
            if (element.nulls > count - static_cast<int64_t>(array.values.size())) {
                Fail("has more nulls than array elements");
            }
            if (element.nulls > 0) {
                array.values.insert(array.values.end(), static_cast<size_t>(element.nulls), Value{});
            } else {
                array.values.push_back(element.value);
            }
        }
    }

    struct Parsed {
        Value value;
        int64_t nulls = 0;  // a run of nulls inside an array
    };

    // Expects the caller to have read the type byte already. Objects are put in objects_ and only
    // a reference to them is returned, so nested and referenced objects look the same to the code
    // that walks the result.
    Parsed Record(uint8_t type, int depth, bool inArray) {
        if (depth > kMaxDepth) Fail("nests records too deeply");
        switch (type) {
            case kClassWithId: {
                const int32_t id = Int32();
                const int32_t metadataId = Int32();
                auto it = objects_.find(metadataId);
                if (it == objects_.end() || !it->second.layout) {
                    Fail("refers to the layout of object " + std::to_string(metadataId) +
                         ", which is not a class read before");
                }
                return {ReadClass(id, it->second.layout, depth)};
            }
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes: {
                const int32_t id = Int32();
                return {ReadClass(id, ReadLayout(type == kClassWithMembersAndTypes), depth)};
            }
            case kSystemClassWithMembers:
            // Without member types the width of the values is unknown, so nothing after such a
            // record could be read.
            case kClassWithMembers: Fail("has a class record without member types");
            case kBinaryObjectString: {
                const int32_t id = Int32();
                // The text is dropped, but the id is registered so that references to the string
                // still resolve.
                String();
                Register(id, Object{});
                return {Reference{id}};
            }
            case kBinaryArray: {
                const int32_t id = Int32();
                const uint8_t shape = Byte();
                if (shape > 5) Fail("has unknown array shape " + std::to_string(shape));
                const int32_t rank = Int32();
                if (rank < 1 || rank > 32) Fail("has an array of rank " + std::to_string(rank));
                int64_t count = 1;
                for (int32_t i = 0; i < rank; ++i) {
                    // Checked after each dimension: the count is at most 2^20 before the next
                    // multiplication by a 31-bit length, so the product fits int64_t. All
                    // dimensions end up in one flat list of values.
                    count *= Count("array length");
                    if (count > kMaxElements)
                        Fail("has an array of more than " + std::to_string(kMaxElements) + " elements");
                }
                // Shapes from 3 up store a lower bound for each dimension; these are read only to
                // get past them.
                if (shape >= 3) {
                    for (int32_t i = 0; i < rank; ++i) Int32();  // lower bounds
                }
                Object array;
                array.isArray = true;
                const uint8_t elementType = Byte();
                switch (elementType) {
                    case kPrimitive: {
                        array.elementPrimitive = Byte();
                        CheckPrimitiveType(array.elementPrimitive);
                        if (array.elementPrimitive == kStringPrimitive) Fail("has a string typed as primitive");
                        break;
                    }
                    case kPrimitiveArray: CheckPrimitiveType(Byte()); break;
                    case kSystemClass: String(); break;
                    case kClass:
                        String();
                        CheckLibrary(Int32());
                        break;
                    default:
                        if (elementType > kPrimitiveArray)
                            Fail("has unknown element type " + std::to_string(elementType));
                }
                ReadElements(array, count, depth);
                Register(id, std::move(array));
                return {Reference{id}};
            }
            case kArraySinglePrimitive:
            case kArraySingleObject:
            case kArraySingleString: {
                const int32_t id = Int32();
                const int32_t count = Count("array length");
                Object array;
                array.isArray = true;
                if (type == kArraySinglePrimitive) {
                    array.elementPrimitive = Byte();
                    CheckPrimitiveType(array.elementPrimitive);
                    if (array.elementPrimitive == kStringPrimitive) Fail("has a string typed as primitive");
                }
                ReadElements(array, count, depth);
                Register(id, std::move(array));
                return {Reference{id}};
            }
            case kMemberPrimitiveTyped: {
                const uint8_t primitive = Byte();
                CheckPrimitiveType(primitive);
                return {ReadPrimitive(primitive)};
            }
            case kMemberReference: return {Reference{Int32()}};
            case kObjectNull: return {};
            case kObjectNullMultiple256:
            case kObjectNullMultiple: {
                if (!inArray) Fail("has a run of nulls outside an array");
                const int64_t nulls = type == kObjectNullMultiple256 ? Byte() : Count("null count");
                // An empty run would add nothing, and the loop in ReadElements counts on each
                // record bringing it closer to the end.
                if (nulls == 0) Fail("has an empty run of nulls");
                return {Value{}, nulls};
            }
            case kBinaryLibrary: {
                const int32_t id = Int32();
                String();
                // The recursive call adds to the depth, so a long chain of library records also
                // meets the nesting limit.
                if (!libraries_.insert(id).second) Fail("defines library " + std::to_string(id) + " twice");
                // A library record precedes the record that uses it, in the same place.
                return Record(Byte(), depth + 1, inArray);
            }
            case kHeader: Fail("has a second header record");
            case kMessageEnd: Fail("ends inside an object");
            default: Fail("has unknown record type " + std::to_string(type));
        }
    }

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    std::unordered_map<int32_t, Object> objects_;
    std::set<int32_t> libraries_;
};

// Looks a member up by name, so the order in the stream does not matter. The object must be a
// class; callers check its layout first.
const Value& Member(const Object& object, std::string_view name) {
    const ClassLayout& layout = *object.layout;
    for (size_t i = 0; i < layout.members.size(); ++i) {
        if (layout.members[i] == name) return object.values[i];
    }
    throw FormatError(layout.name + " has no member " + std::string(name));
}

const Value* OptionalMember(const Object& object, std::string_view name) {
    const ClassLayout& layout = *object.layout;
    for (size_t i = 0; i < layout.members.size(); ++i) {
        if (layout.members[i] == name) return &object.values[i];
    }
    return nullptr;
}

// The stored type must match exactly: a 16-bit integer is refused where a 32-bit one is expected,
// even if the number would fit.
int64_t PrimitiveOf(const Value& value, uint8_t type, const std::string& what) {
    const Primitive* primitive = std::get_if<Primitive>(&value);
    if (!primitive || primitive->type != type) throw FormatError(what + " has the wrong type");
    return primitive->integer;
}

// A null is an empty Value, not a Reference, so it fails here before any lookup.
const Object& ObjectOf(const StreamReader& reader, const Value& value, const std::string& what) {
    const Reference* reference = std::get_if<Reference>(&value);
    if (!reference) throw FormatError(what + " is null or not an object");
    return reader.Find(reference->id, what);
}

std::string Describe(const Object& object) {
    if (object.layout) return object.layout->name;
    return object.isArray ? "an array" : "a string";
}

// Runs the read function inside the try block, so what it throws becomes a failure too. The reader
// is destroyed on return, so the result must hold copies and no references into it.
template <typename T, typename Read>
PrefsResult<T> Deserialize(std::span<const uint8_t> bytes, const char* expected, Read read) {
    try {
        StreamReader reader(bytes);
        const int32_t root = reader.ReadAll();
        const Object& object = reader.Find(root, "the header");
        return PrefsResult<T>::Success(read(reader, object));
    } catch (const WrongTypeError& e) {
        // Has to come before the handler for its base class, which would otherwise call a sound
        // stream of another type malformed.
        return PrefsResult<T>::Failure(std::string("Serialized value ") + e.what());
    } catch (const FormatError& e) {
        return PrefsResult<T>::Failure(std::string("Serialized ") + expected + " is malformed: " + e.what());
    }
}

}  // namespace

PrefsResult<std::vector<int>> DeserializeIntList(std::span<const uint8_t> bytes) {
    return Deserialize<std::vector<int>>(bytes, "list", [](const StreamReader& reader, const Object& root) {
        if (!root.layout || !root.layout->name.starts_with(kListPrefix)) {
            throw WrongTypeError("holds " + Describe(root) + ", not a list of integers");
        }
        // Only _size and _items are used; _version is not checked.
        const int64_t size = PrimitiveOf(Member(root, "_size"), kInt32, "_size");
        const Object& items = ObjectOf(reader, Member(root, "_items"), "_items");
        if (!items.isArray || items.elementPrimitive != kInt32) {
            throw FormatError("_items is not an array of integers");
        }
        // The array may be longer than the list: with _size 5 and 8 slots, the last three are
        // spare and are left out.
        if (size < 0 || size > static_cast<int64_t>(items.values.size())) {
            throw FormatError("_size " + std::to_string(size) + " does not fit _items of " +
                              std::to_string(items.values.size()));
        }
        std::vector<int> list;
        list.reserve(static_cast<size_t>(size));
        for (int64_t i = 0; i < size; ++i) {
            // The element type was checked above and ReadElements stores nothing but primitives in
            // such an array, so std::get finds one in each slot.
            list.push_back(static_cast<int>(std::get<Primitive>(items.values[i]).integer));
        }
        return list;
    });
}

PrefsResult<std::map<int, bool>> DeserializeIntBoolMap(std::span<const uint8_t> bytes) {
    return Deserialize<std::map<int, bool>>(bytes, "dictionary", [](const StreamReader& reader, const Object& root) {
        const bool isMap = root.layout && root.layout->name.starts_with(kDictionaryPrefix) &&
                           root.layout->name.find(kBooleanArgPrefix) != std::string::npos;
        if (!isMap) {
            throw WrongTypeError("holds " + Describe(root) + ", not a map of integers to booleans");
        }
        std::map<int, bool> map;
        const Value* pairsValue = OptionalMember(root, "KeyValuePairs");
        if (!pairsValue) return map;  // an empty dictionary writes no pairs
        const Object& pairs = ObjectOf(reader, *pairsValue, "KeyValuePairs");
        // Pairs are objects, so an array of bare primitives cannot hold them.
        if (!pairs.isArray || pairs.elementPrimitive != 0) {
            throw FormatError("KeyValuePairs is not an array of pairs");
        }
        for (size_t i = 0; i < pairs.values.size(); ++i) {
            const std::string what = "pair " + std::to_string(i);
            const Object& pair = ObjectOf(reader, pairs.values[i], what);
            if (!pair.layout || !pair.layout->name.starts_with(kPairPrefix)) {
                throw FormatError(what + " is " + Describe(pair) + ", not a key-value pair");
            }
            const auto key = static_cast<int>(PrimitiveOf(Member(pair, "key"), kInt32, what + " key"));
            const bool value = PrimitiveOf(Member(pair, "value"), kBoolean, what + " value") != 0;
            // A repeated key fails the whole map, so that no entry is silently lost to another.
            if (!map.emplace(key, value).second) {
                throw FormatError("key " + std::to_string(key) + " appears twice");
            }
        }
        return map;
    });
}

}  // namespace herd
