/*
 * Checks that integer lists and integer-to-boolean maps survive a trip through a binary record
 * stream and Base64 text, and that unreadable input comes back as an error result instead of a
 * crash. The writer's own output feeds the round-trip, truncation and mutation tests. The Stream
 * class assembles other layouts byte by byte, and InlineList and MapOfPairs turn them into inputs
 * for both the accepted-layout test and the test of exact error texts. That last test compares
 * whole messages, byte offsets included, so rewording an error in the reader fails here.
 */
#include "foundation/prefs_serialization.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace herd {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<uint8_t>;

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(Base64Test, EncodesAndDecodesStandardVectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    // One to six letters cover each possible remainder modulo 3. "f" is 0x66, bits 011001 10: the
    // first six give 25 = Z, the last two are filled with zeros to 100000 = 32 = g, and two "="
    // complete the group.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(EncodeBase64(BytesOf(c.plain)), c.encoded);
        auto decoded = DecodeBase64(c.encoded);
        ASSERT_TRUE(decoded) << decoded.Error();
        EXPECT_EQ(decoded.Value(), BytesOf(c.plain));
    }
    // The six-bit groups here are 62, 63 and 60 (padded), so + and / both appear; the words above
    // reach neither.
    EXPECT_EQ(EncodeBase64(Bytes{0xfb, 0xff}), "+/8=");

    // Each byte value once. 256 is 85 triples plus one byte, so the padded ending is covered as
    // well.
    Bytes every(256);
    std::iota(every.begin(), every.end(), 0);
    EXPECT_EQ(DecodeBase64(EncodeBase64(every)).Value(), every);
}

TEST(Base64Test, RejectsInvalidText) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The length is judged before the characters, so "Zg=" is a length error and not a padding
    // error. In "Zh==" the h is 33 = 100001, and its low four bits belong to no byte; "Zm9="
    // leaves 01 over in the same way. Both are refused, so two different texts cannot decode to
    // the same bytes. Whitespace is refused too and is reported in hex.
    const Case cases[] = {
        {"Zg=", "Base64 text length 3 is not a multiple of 4"},
        {"Zm9vY", "Base64 text length 5 is not a multiple of 4"},
        {"Zg=a", "Base64 text has padding \"=\" at position 2 before its end"},
        {"Z===", "Base64 text has padding \"=\" at position 1 before its end"},
        {"Zm9*", "Base64 text has \"*\" at position 3, outside the alphabet"},
        {"Zm9\n", "Base64 text has 0x0a at position 3, outside the alphabet"},
        {"Zm 9", "Base64 text has 0x20 at position 2, outside the alphabet"},
        {"Zh==", "Base64 text has stray bits before its padding"},
        {"Zm9=", "Base64 text has stray bits before its padding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto decoded = DecodeBase64(c.text);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.Error(), c.error);
        // Asking a failed result for its value must throw, so a caller that skips the check cannot
        // go on with made-up data.
        EXPECT_THROW(decoded.Value(), std::runtime_error);
    }
}

// Both ends are included: Range(1, 42) holds 42 values. last must not be below first - 1, or the
// size turns into a huge unsigned number.
std::vector<int> Range(int first, int last) {
    std::vector<int> values(static_cast<size_t>(last - first + 1));
    std::iota(values.begin(), values.end(), first);
    return values;
}

// Keys run -100, -93, -86 and so on, distinct and negative at first; every third value, starting
// with the first, is true.
std::map<int, bool> AlternatingMap(int count) {
    std::map<int, bool> map;
    for (int i = 0; i < count; ++i) map[i * 7 - 100] = i % 3 == 0;
    return map;
}

// Bytes after the end record are padding; the end record is the last non-zero byte.
void ExpectZeroTail(const Bytes& bytes) {
    auto lastNonZero = std::find_if(bytes.rbegin(), bytes.rend(), [](uint8_t b) { return b != 0; });
    // Stops before the dereference below when all bytes are zero. An ASSERT in a helper leaves
    // only the helper, so the calling test carries on.
    ASSERT_NE(lastNonZero, bytes.rend());
    EXPECT_EQ(*lastNonZero, 0x0b) << "end record";
    EXPECT_GE(bytes.size(), 256u) << "the buffer starts at 256 bytes of capacity";
}

TEST(PrefsSerializationTest, ListsRoundTrip) {
    // The extremes need all four bytes of an integer, and the 3001 values of the last list take
    // over 12000 bytes, which forces the buffer past its first 256.
    const std::vector<std::vector<int>> lists = {
        {}, {7}, {1, 2, 3, 4}, {1, 2, 3, 4, 5}, {INT_MIN, -1, 0, INT_MAX}, Range(1, 42), Range(-1000, 2000),
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.size());
        Bytes bytes = SerializeIntList(list);
        ExpectZeroTail(bytes);
        auto read = DeserializeIntList(bytes);
        ASSERT_TRUE(read) << read.Error();
        EXPECT_EQ(read.Value(), list);
        // Through the text form the settings store keeps.
        EXPECT_EQ(DeserializeIntList(DecodeBase64(EncodeBase64(bytes)).Value()).Value(), list);
    }
    // The whole buffer is returned, padding included, so a short list still takes 256 bytes.
    EXPECT_EQ(SerializeIntList({1, 2, 3}).size(), 256u);
}

TEST(PrefsSerializationTest, MapsRoundTrip) {
    const std::vector<std::map<int, bool>> maps = {
        {},
        {{0, true}},
        {{0, false}, {3, true}, {-5, true}, {INT_MAX, false}, {INT_MIN, true}},
        AlternatingMap(300),
    };
    for (const auto& map : maps) {
        SCOPED_TRACE(map.size());
        Bytes bytes = SerializeIntBoolMap(map);
        ExpectZeroTail(bytes);
        auto read = DeserializeIntBoolMap(bytes);
        ASSERT_TRUE(read) << read.Error();
        EXPECT_EQ(read.Value(), map);
    }
}

TEST(PrefsSerializationTest, AnotherTypeIsACastError) {
    auto asList = DeserializeIntList(SerializeIntBoolMap({{1, true}}));
    ASSERT_FALSE(asList);
    // Only the start of the type name and the closing words are matched; the text between them is
    // left open.
    EXPECT_THAT(asList.Error(),
                HasSubstr("Serialized value holds System.Collections.Generic.Dictionary`2[[System.Int32,"));
    EXPECT_THAT(asList.Error(), HasSubstr(", not a list of integers"));

    auto asMap = DeserializeIntBoolMap(SerializeIntList({1}));
    ASSERT_FALSE(asMap);
    EXPECT_THAT(asMap.Error(), HasSubstr("holds System.Collections.Generic.List`1[[System.Int32,"));
    EXPECT_THAT(asMap.Error(), HasSubstr(", not a map of integers to booleans"));
}

// The end record's offset in a serialized value: where the zero tail starts, less one.
size_t EndOffset(const Bytes& bytes) {
    // Needs at least one non-zero byte, which the end record provides; without one the subtraction
    // would wrap around.
    size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == 0) --end;
    return end - 1;
}

TEST(PrefsSerializationTest, EveryTruncationIsAnError) {
    const Bytes list = SerializeIntList({5, 6, 7});
    const Bytes map = SerializeIntBoolMap(AlternatingMap(4));
    // The last length tried leaves out just the end record, so a value whose data is complete but
    // not closed is refused too.
    for (size_t length = 0; length <= EndOffset(list); ++length) {
        auto read = DeserializeIntList(std::span(list).first(length));
        ASSERT_FALSE(read) << "list cut at " << length;
        EXPECT_THAT(read.Error(), HasSubstr("ends too early"));
    }
    for (size_t length = 0; length <= EndOffset(map); ++length) {
        auto read = DeserializeIntBoolMap(std::span(map).first(length));
        ASSERT_FALSE(read) << "map cut at " << length;
        EXPECT_THAT(read.Error(), HasSubstr("ends too early"));
    }
}

TEST(PrefsSerializationTest, MutatedBytesGiveErrorsOrValuesNeverACrash) {
    // A fixed seed makes a failing round repeat on the next run.
    std::mt19937 random(20240611);
    const Bytes sources[] = {SerializeIntList(Range(1, 9)), SerializeIntBoolMap(AlternatingMap(5))};
    int errors = 0;
    for (int round = 0; round < 4000; ++round) {
        Bytes bytes = sources[round % 2];
        // Edits stay within the live bytes, since a change in the zero tail would test nothing.
        const size_t end = EndOffset(bytes) + 1;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            bytes[random() % end] = static_cast<uint8_t>(random());
        }
        // About one round in eight is also cut short, by at least the end record.
        if (random() % 8 == 0) bytes.resize(random() % end);
        auto list = DeserializeIntList(bytes);
        auto map = DeserializeIntBoolMap(bytes);
        EXPECT_TRUE(list || !list.Error().empty());
        EXPECT_TRUE(map || !map.Error().empty());
        errors += !list + !map;
    }
    // Untouched sources would fail in exactly one of the two readers, giving 4000 errors over 4000
    // rounds. Going above that shows that the damage itself is being refused.
    EXPECT_GT(errors, 4000);
}

// Builds streams by hand, for layouts our writer never produces.
class Stream {
public:
    Stream& Byte(uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }
    Stream& Int(int32_t value) {
        // Low byte first: 10 becomes 0a 00 00 00. The unsigned cast makes the shift of a negative
        // value a plain move of bits.
        for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
        return *this;
    }
    Stream& Text(std::string_view text) {
        Byte(static_cast<uint8_t>(text.size()));  // short names only
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    // Takes 17 bytes. The major version starts at offset 9 and the first record after the header
    // at offset 17, the two places InconsistentStreamsNameTheFault overwrites in written values.
    Stream& Header() { return Byte(0).Int(1).Int(-1).Int(1).Int(0); }
    const Bytes& Get() const { return bytes_; }

private:
    Bytes bytes_;
};

constexpr std::string_view kList = "System.Collections.Generic.List`1[[System.Int32, mscorlib]]";
constexpr std::string_view kMap =
    "System.Collections.Generic.Dictionary`2[[System.Int32, mscorlib],[System.Boolean, mscorlib]]";
constexpr std::string_view kPair =
    "System.Collections.Generic.KeyValuePair`2[[System.Int32, mscorlib],[System.Boolean, "
    "mscorlib]]";

// A list whose class names a library and whose items array sits inline.
Stream InlineList(int32_t size) {
    Stream s;
    s.Header();
    s.Byte(12).Int(2).Text("OtherLib");
    s.Byte(5).Int(1).Text(kList).Int(2).Text("_size").Text("_items");
    s.Byte(0).Byte(7).Byte(8).Byte(8).Int(2);
    s.Int(size);
    // The array holds three items whatever size says, so the argument alone decides whether the
    // two agree.
    s.Byte(15).Int(3).Int(3).Byte(8).Int(10).Int(20).Int(30);
    s.Byte(11);
    return s;
}

// A map whose pairs come as an object array, each pair inline with its own layout.
Stream MapOfPairs(int32_t firstKey, int32_t secondKey, bool freeSlot) {
    Stream s;
    s.Header();
    s.Byte(4).Int(1).Text(kMap).Int(2).Text("HashSize").Text("KeyValuePairs");
    s.Byte(0).Byte(2).Byte(8).Int(3).Byte(9).Int(5);
    s.Byte(16).Int(5).Int(freeSlot ? 3 : 2);
    // The pair's layout puts value before key, so a reader that relies on position instead of
    // member names would mix them up.
    s.Byte(4).Int(6).Text(kPair).Int(2).Text("value").Text("key").Byte(0).Byte(0).Byte(1).Byte(8);
    s.Byte(1).Int(firstKey);
    // The second pair refers back to layout 6 instead of repeating it. The first pair's value is
    // true and the second's false, whichever keys are passed.
    s.Byte(1).Int(7).Int(6).Byte(0).Int(secondKey);
    if (freeSlot) s.Byte(13).Byte(1);  // a run of one null
    s.Byte(11);
    return s;
}

TEST(PrefsSerializationTest, ReadsLayoutsOtherWritersProduce) {
    auto list = DeserializeIntList(InlineList(2).Get());
    ASSERT_TRUE(list) << list.Error();
    // _size 2 over three stored items: 30 is spare capacity and must not be read as an element.
    EXPECT_EQ(list.Value(), (std::vector<int>{10, 20}));

    auto map = DeserializeIntBoolMap(MapOfPairs(8, -9, false).Get());
    ASSERT_TRUE(map) << map.Error();
    EXPECT_EQ(map.Value(), (std::map<int, bool>{{8, true}, {-9, false}}));
}

TEST(PrefsSerializationTest, InconsistentStreamsNameTheFault) {
    struct Case {
        std::string name;
        Bytes bytes;
        bool asMap;
        std::string error;
    };
    Bytes badHeader = SerializeIntList({1});
    badHeader[0] = 1;
    Bytes badVersion = SerializeIntList({1});
    badVersion[9] = 2;
    Bytes badRecord = SerializeIntList({1});
    badRecord[17] = 99;
    // The offset in a message is where reading stopped, just past the faulty bytes: the bad record
    // type at 17 is reported at byte 18. Pairs are counted from zero, so pair 2 is the third. A
    // repeated key is an error, not a case of the last one winning.
    const Case cases[] = {
        {"header", badHeader, false, "Serialized list is malformed: does not start with a header record (at byte 1)"},
        {"version", badVersion, false, "Serialized list is malformed: has format version 2.0 (at byte 17)"},
        {"record", badRecord, false, "Serialized list is malformed: has unknown record type 99 (at byte 18)"},
        {"size", InlineList(4).Get(), false, "Serialized list is malformed: _size 4 does not fit _items of 3"},
        {"negative size", InlineList(-1).Get(), false,
         "Serialized list is malformed: _size -1 does not fit _items of 3"},
        {"duplicate key", MapOfPairs(8, 8, false).Get(), true,
         "Serialized dictionary is malformed: key 8 appears twice"},
        {"free slot", MapOfPairs(8, 9, true).Get(), true,
         "Serialized dictionary is malformed: pair 2 is null or not an object"},
        {"empty", {}, true, "Serialized dictionary is malformed: ends too early (at byte 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = c.asMap ? DeserializeIntBoolMap(c.bytes).Error() : DeserializeIntList(c.bytes).Error();
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace herd
