/*
 * Checks the JSON layer that stored records pass through, from text to typed values and back:
 * dates, UUIDs, scalars, containers and whole records. Three text readers are held apart by how
 * they take damage: parseJson gives one whole document or nothing, parseJsonPrefix gives what
 * stands before the fault, and salvageJson goes on past a bad value and names the top-level member
 * that held it. The helpers between the tests supply input: decodeTolerantly runs a record through
 * JsonObjectReader, and nested builds text of a chosen depth around kMaxJsonNesting. The tests
 * share no changing state, so their order does not matter.
 */
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/JsonDate.h"
#include "core/JsonRead.h"
#include "core/JsonText.h"
#include "core/Uuid.h"

using namespace dovren::core;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// 2001-01-01 00:00:00 UTC.
const WallTime referenceDate = WallTime(std::chrono::seconds(978'307'200));

}  // namespace

TEST(JsonDate, CountsSecondsFromTheStartOf2001) {
    EXPECT_DOUBLE_EQ(secondsSinceReferenceDate(referenceDate), 0.0);
    EXPECT_DOUBLE_EQ(secondsSinceReferenceDate(referenceDate + 1500ms), 1.5);
    // Times before 2001 come out negative. The 2024 case is the difference of two Unix times:
    // 1'714'564'800 - 978'307'200 = 736'257'600.
    EXPECT_DOUBLE_EQ(secondsSinceReferenceDate(referenceDate - 86400s), -86400.0);
    // 2024-05-01 12:00:00 UTC.
    EXPECT_DOUBLE_EQ(secondsSinceReferenceDate(WallTime(std::chrono::seconds(1'714'564'800))),
                     736'257'600.0);
}

TEST(JsonDate, RoundTripKeepsTheFractionThroughJsonText) {
    const WallTime time = referenceDate + 735'879'600s + 123'456us;
    const auto text = encodeJsonCompact(json{{"timestamp", dateToJson(time)}});
    ASSERT_TRUE(text);
    const auto parsed = parseJson(*text);
    ASSERT_TRUE(parsed);
    // The number must still be a float after the trip through text; an integer here would mean
    // that the .123456 was lost.
    EXPECT_TRUE((*parsed)["timestamp"].is_number_float()) << *text;
    const auto back = dateFromJson((*parsed)["timestamp"]);
    ASSERT_TRUE(back);
    // Equality would be too strict: near 7.4e8 a double moves in steps of about 0.12 microseconds,
    // so the way there and back can miss by a clock tick or more.
    EXPECT_LE(std::chrono::abs(*back - time), 1us);
}

TEST(JsonDate, ReadsIntegersAndRejectsEverythingElse) {
    // A whole number of seconds may be stored as a JSON integer, so both number kinds must be
    // read. Text, null and booleans are refused, even the text "10".
    EXPECT_EQ(dateFromJson(json(10)), referenceDate + 10s);
    EXPECT_FALSE(dateFromJson(json("10")));
    EXPECT_FALSE(dateFromJson(json(nullptr)));
    EXPECT_FALSE(dateFromJson(json(true)));
    EXPECT_FALSE(timeFromReferenceSeconds(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(timeFromReferenceSeconds(std::numeric_limits<double>::infinity()));
    // 1e300 is finite, so a check for NaN and infinity alone would let it through; it needs a
    // range check as well, because converting a double that does not fit an integer type is
    // undefined.
    EXPECT_FALSE(timeFromReferenceSeconds(1e300));
}

TEST(Uuid, WritesUpperCaseAndReadsAnyCase) {
    const auto lower = Uuid::parse("0f8e6b2a-1c3d-4e5f-8a9b-0c1d2e3f4a5b");
    const auto upper = Uuid::parse("0F8E6B2A-1C3D-4E5F-8A9B-0C1D2E3F4A5B");
    const auto mixed = Uuid::parse("0f8E6b2A-1c3D-4e5F-8a9B-0c1D2e3F4a5B");
    ASSERT_TRUE(lower && upper && mixed);
    EXPECT_EQ(*lower, *upper);
    EXPECT_EQ(*lower, *mixed);
    EXPECT_EQ(lower->toString(), "0F8E6B2A-1C3D-4E5F-8A9B-0C1D2E3F4A5B");
    // The conversions found by nlohmann must agree with toString and parse: writing gives upper
    // case, and reading takes lower case too.
    EXPECT_EQ(json(*lower).dump(), "\"0F8E6B2A-1C3D-4E5F-8A9B-0C1D2E3F4A5B\"");
    EXPECT_EQ(json("0f8e6b2a-1c3d-4e5f-8a9b-0c1d2e3f4a5b").get<Uuid>(), *upper);
}

TEST(Uuid, RejectsMalformedText) {
    // Each text breaks the 8-4-4-4-12 form in its own way: empty, no hyphens, a digit short, a
    // digit over, a plus for the last hyphen, a G, and braces. The braced one is 36 characters
    // long like a good one, so checking the length alone is not enough.
    for (const char* text :
         {"", "0F8E6B2A1C3D4E5F8A9B0C1D2E3F4A5B", "0F8E6B2A-1C3D-4E5F-8A9B-0C1D2E3F4A5",
          "0F8E6B2A-1C3D-4E5F-8A9B-0C1D2E3F4A5BB", "0F8E6B2A-1C3D-4E5F-8A9B+0C1D2E3F4A5B",
          "GF8E6B2A-1C3D-4E5F-8A9B-0C1D2E3F4A5B", "{0F8E6B2A-1C3D-4E5F-8A9B-0C1D2E3F4A}"}) {
        EXPECT_FALSE(Uuid::parse(text)) << text;
    }
    // get has no empty result to return, so here a failure is an exception, and the same type for
    // bad text as for a value that is not text.
    EXPECT_THROW(json("not a uuid").get<Uuid>(), json::type_error);
    EXPECT_THROW(json(42).get<Uuid>(), json::type_error);
}

TEST(Uuid, RandomIdentifiersAreVersion4AndDistinct) {
    std::unordered_set<Uuid> seen;
    for (int i = 0; i < 1000; ++i) {
        const Uuid id = Uuid::random();
        // The upper half of byte 6 holds the version, and the top two bits of byte 8 hold the
        // variant, binary 10.
        EXPECT_EQ(id.bytes()[6] >> 4, 4);
        EXPECT_EQ(id.bytes()[8] >> 6, 2);
        const std::string text = id.toString();
        // Byte 6 starts after 12 digits and 2 hyphens, so the version digit stands at index 14.
        EXPECT_EQ(text[14], '4');
        EXPECT_EQ(Uuid::parse(text), id);
        // insert reports false for an identifier already in the set, so one repeat among the
        // thousand fails the test.
        EXPECT_TRUE(seen.insert(id).second);
    }
    EXPECT_TRUE(Uuid().isNil());
    EXPECT_FALSE(Uuid::random().isNil());
}

TEST(Uuid, OrdersByBytes) {
    const auto a = *Uuid::parse("00000000-0000-0000-0000-000000000001");
    const auto b = *Uuid::parse("00000000-0000-0000-0000-000000000002");
    EXPECT_LT(a, b);
    EXPECT_NE(a, b);
    // Unequal values may share a hash in general. These two differ only in the last byte, so the
    // check shows that the hash takes that byte in.
    EXPECT_NE(std::hash<Uuid>{}(a), std::hash<Uuid>{}(b));
}

TEST(JsonRead, TellsMissingAndNullFromWrongType) {
    const json record = json::parse(R"({"count": 3, "name": "x", "gone": null, "flag": 1})");
    EXPECT_TRUE(readOptional<int>(record, "count").isPresent());
    EXPECT_EQ(readOptional<int>(record, "count").value(), 3);
    EXPECT_TRUE(readOptional<int>(record, "missing").isAbsent());
    // A null member counts as absent, so a reader falls back to its default instead of failing.
    EXPECT_TRUE(readOptional<int>(record, "gone").isAbsent());
    EXPECT_TRUE(readOptional<int>(record, "name").isWrongType());
    // The number 1 does not pass for true.
    EXPECT_TRUE(readOptional<bool>(record, "flag").isWrongType());
    // valueOr gives the fallback for a wrong type as well; a caller that must notice bad data has
    // to ask isWrongType first.
    EXPECT_EQ(readOptional<int>(record, "name").valueOr(7), 7);
    // Looking up a key in something that is not an object is a wrong type, not a missing key.
    EXPECT_TRUE(readOptional<int>(json::array(), "count").isWrongType());
}

TEST(JsonRead, DecodesScalarsStrictly) {
    struct Case {
        const char* value;
        bool asBool, asInt, asUInt16, asDouble, asString;
    };
    // 3.0 decodes as an integer because it has no fraction, while 3.5 does not. 65536 is one past
    // the largest 16-bit value, and 9223372036854775808 is one past the largest signed 64-bit
    // value, so it is left to double alone. Numbers in quotes stay text.
    const Case cases[] = {
        {"true", true, false, false, false, false},
        {"0", false, true, true, true, false},
        {"-1", false, true, false, true, false},
        {"65535", false, true, true, true, false},
        {"65536", false, true, false, true, false},
        {"3.0", false, true, true, true, false},
        {"3.5", false, false, false, true, false},
        {"1e300", false, false, false, true, false},
        {"9223372036854775808", false, false, false, true, false},
        {"\"3\"", false, false, false, false, true},
        {"[]", false, false, false, false, false},
        {"{}", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const json value = json::parse(c.value);
        EXPECT_EQ(decodeJson<bool>(value).isPresent(), c.asBool) << c.value;
        EXPECT_EQ(decodeJson<int>(value).isPresent(), c.asInt) << c.value;
        EXPECT_EQ(decodeJson<std::uint16_t>(value).isPresent(), c.asUInt16) << c.value;
        EXPECT_EQ(decodeJson<double>(value).isPresent(), c.asDouble) << c.value;
        EXPECT_EQ(decodeJson<std::string>(value).isPresent(), c.asString) << c.value;
    }
    EXPECT_EQ(decodeJson<std::int64_t>(json::parse("-9223372036854775808")).value(),
              std::numeric_limits<std::int64_t>::min());
    // The largest value must come through exactly; a detour over double would round it up to 2^64,
    // which no longer fits.
    EXPECT_EQ(decodeJson<std::uint64_t>(json::parse("18446744073709551615")).value(),
              std::numeric_limits<std::uint64_t>::max());
}

TEST(JsonRead, DecodesContainersOnlyWhenEveryElementDecodes) {
    EXPECT_EQ(decodeJson<std::vector<int>>(json::parse("[1,2,3]")).value(),
              (std::vector<int>{1, 2, 3}));
    // One bad element fails the whole list; it is not skipped, since a shortened list would look
    // like a good one.
    EXPECT_TRUE(decodeJson<std::vector<int>>(json::parse("[1,\"2\"]")).isWrongType());
    EXPECT_TRUE(decodeJson<std::vector<int>>(json::parse("[1,null]")).isWrongType());
    EXPECT_EQ(
        (decodeJson<std::map<std::string, std::string>>(json::parse(R"({"teh":"the"})")).value()),
        (std::map<std::string, std::string>{{"teh", "the"}}));
    EXPECT_TRUE(
        (decodeJson<std::map<std::string, std::string>>(json::parse(R"({"a":1})")).isWrongType()));
    // decodeJson reports bad UUID text as a result, where get<Uuid> throws.
    EXPECT_TRUE(decodeJson<Uuid>(json("nope")).isWrongType());
    EXPECT_TRUE(decodeJson<WallTime>(json("2001-01-01")).isWrongType());
}

namespace {

enum class Mode { native, translation };

// Comparing a json value with text is false for every other JSON type, so numbers, lists and null
// need no check of their own and end at the empty result, as unknown words do.
std::optional<Mode> decodeMode(const json& value) {
    if (value == "native") {
        return Mode::native;
    }
    if (value == "translation") {
        return Mode::translation;
    }
    return std::nullopt;
}

// The initial values are the defaults that remain when an optional key is missing or null. The id
// starts as nil, which is no usable default, so it is read as required.
struct Record {
    int count = 5;
    std::string name = "default";
    Mode mode = Mode::native;
    Uuid id;
};

// The reader collects the outcome over the whole chain, and ok is asked once at the end. Fields
// may have been filled by then, so the record is handed out only if nothing failed.
std::optional<Record> decodeTolerantly(const json& document) {
    Record record;
    JsonObjectReader reader(document);
    reader.optional("count", record.count)
        .optional("name", record.name)
        .optional("mode", record.mode, decodeMode)
        .required("id", record.id);
    return reader.ok() ? std::optional(record) : std::nullopt;
}

}  // namespace

TEST(JsonObjectReader, MissingKeysKeepDefaultsAndWrongTypesFailTheRecord) {
    const std::string id = R"("id":"0f8e6b2a-1c3d-4e5f-8a9b-0c1d2e3f4a5b")";
    // The key extra is unknown to the reader and must not fail the record.
    const auto full = decodeTolerantly(
        json::parse("{" + id + R"(,"count":9,"name":"n","mode":"translation","extra":[1]})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->count, 9);
    EXPECT_EQ(full->name, "n");
    EXPECT_EQ(full->mode, Mode::translation);

    const auto sparse = decodeTolerantly(json::parse("{" + id + R"(,"name":null})"));
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->count, 5);
    EXPECT_EQ(sparse->name, "default");
    EXPECT_EQ(sparse->mode, Mode::native);

    // The bad records are an optional key of the wrong type, an optional key its decoder refuses,
    // a required key that is missing or null, and two documents that are not objects.
    for (const std::string& bad : std::vector<std::string>{
             "{" + id + R"(,"count":"9"})", "{" + id + R"(,"mode":"sideways"})",
             std::string(R"({"count":1})"), R"({"id":null})", "[]", "3"}) {
        EXPECT_FALSE(decodeTolerantly(json::parse(bad))) << bad;
    }
    const json wrongCount = json::parse(R"({"count":"x"})");
    JsonObjectReader reader(wrongCount);
    int count = 0;
    reader.optional("count", count);
    // The key that failed is kept, so a caller can say which member was wrong.
    EXPECT_EQ(reader.failedKey(), "count");
}

TEST(JsonText, EncodesCompactlyAndRefusesInvalidUtf8) {
    EXPECT_EQ(encodeJsonCompact(json::parse(R"({ "a" : [1, 2.5, "x"] , "b": {"c": true} })")),
              R"({"a":[1,2.5,"x"],"b":{"c":true}})");
    EXPECT_EQ(encodeJsonCompact(json("line\nbreak")), R"("line\nbreak")");
    // The byte 0xFF never occurs in UTF-8. nlohmann's dump throws on it by default, while
    // encodeJsonCompact answers with an empty result.
    EXPECT_FALSE(encodeJsonCompact(json(std::string("bad \xff byte"))));
}

TEST(JsonText, ParsesOneDocumentOrNothing) {
    EXPECT_EQ(parseJson(" [1] \n"), json::parse("[1]"));
    // Refused are empty text, an unclosed list, a second document after the first, single quotes
    // and a stray byte.
    for (const char* text : {"", "[1", "[1] [2]", "{'a':1}", "\xff"}) {
        EXPECT_FALSE(parseJson(text)) << text;
    }
}

namespace {

// `depth` arrays or objects each inside the one before, around `innermost`.
std::string nested(int depth, bool objects, std::string_view innermost = "1") {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += objects ? R"({"k":)" : "[";
    }
    text += innermost;
    // One closer for each opener: depth 2 with objects gives {"k":{"k":1}}. The depth must not be
    // negative, as the cast would make it a huge count.
    text.append(std::size_t(depth), objects ? '}' : ']');
    return text;
}

}  // namespace

TEST(JsonText, RefusesNestingDeeperThanTheLimit) {
    struct Case {
        const char* name;
        std::string text;
        bool readable;
    };
    // The limit itself is still readable. The mixed case shows that objects and arrays are counted
    // together: with a limit of 10 it would be 5 objects around 6 arrays, 11 levels, though
    // neither kind passes the limit alone. Brackets inside a string do not count.
    const std::vector<Case> cases = {
        {"arrays at the limit", nested(kMaxJsonNesting, false), true},
        {"objects at the limit", nested(kMaxJsonNesting, true), true},
        {"arrays one past the limit", nested(kMaxJsonNesting + 1, false), false},
        {"objects one past the limit", nested(kMaxJsonNesting + 1, true), false},
        {"mixed, past the limit",
         nested(kMaxJsonNesting / 2, true, nested(kMaxJsonNesting / 2 + 1, false)), false},
        {"deep value after a shallow one", "[[1]," + nested(60'000, false) + "]", false},
        {"sixty thousand levels", nested(60'000, false), false},
        {"sixty thousand unclosed levels", std::string(60'000, '['), false},
        {"deep text inside a string is no nesting",
         R"({"a":")" + std::string(60'000, '[') + R"("})", true},
    };
    for (const auto& c : cases) {
        const auto parsed = parseJson(c.text);
        EXPECT_EQ(parsed.has_value(), c.readable) << c.name;
        if (parsed) {
            // The readable texts contain no blanks, so compact output has to match them byte for
            // byte.
            EXPECT_EQ(encodeJsonCompact(*parsed), c.text) << c.name;  // copies and writes back
        }
    }
}

// A limited list keeps its first elements, whatever they are; nothing else is cut, and what
// comes past the cut must still be JSON.
TEST(JsonText, KeepsTheFirstElementsOfALimitedList) {
    // Limits go by the name of a top-level member. In the first case h is cut from five elements
    // to two, while the h inside s keeps all three. An object under a limited name is not cut.
    const JsonListLimits limits{{"h", 2}, {"empty", 1}};
    struct Case {
        const char* name;
        std::string text;
        std::optional<json> expected;
    };
    const std::vector<Case> cases = {
        {"a long list", R"({"h":[{"a":[1]},[2],3,"4",{"b":5}],"s":{"h":[1,2,3]}})",
         json::parse(R"({"h":[{"a":[1]},[2]],"s":{"h":[1,2,3]}})")},
        {"lists of other names whole", R"({"x":[1,2,3],"h":[1]})",
         json::parse(R"({"x":[1,2,3],"h":[1]})")},
        {"an empty list", R"({"empty":[],"h":[]})", json::parse(R"({"empty":[],"h":[]})")},
        {"no list under the name", R"({"h":{"a":1,"b":2,"c":3},"empty":7})",
         json::parse(R"({"h":{"a":1,"b":2,"c":3},"empty":7})")},
        {"a top-level list", "[1,2,3]", json::parse("[1,2,3]")},
        {"not JSON past the cut", R"({"h":[1,2,3,x]})", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseJson(c.text, limits), c.expected) << c.name;
    }
}

TEST(JsonText, ReadsWhatComesBeforeAFault) {
    struct Case {
        const char* name;
        std::string text;
        // Empty where not even a container was begun or a lone scalar is unfinished, and also
        // where nesting passes the limit: then the members already read are given up too.
        std::optional<json> expected;
    };
    // A number at the very end may have lost digits, so 12 is dropped unless a comma or blank ends
    // it; a NUL does not end it. That case passes its length of 20 because a C string would stop
    // at the first NUL: 16 characters of text, then four NULs, the last being the literal's own
    // terminator. An array drops an element that is not complete, while an object keeps the
    // container being read, so words stays with alpha alone.
    const std::vector<Case> cases = {
        {"whole document", R"({"a":[1,2],"b":"x"})", json{{"a", {1, 2}}, {"b", "x"}}},
        {"cut inside a string", R"({"a":1,"b":"tex)", json{{"a", 1}}},
        {"cut after a key", R"({"a":1,"b")", json{{"a", 1}}},
        {"cut inside a literal", R"({"a":"x","b":tr)", json{{"a", "x"}}},
        {"cut inside a number", R"({"a":"x","b":12)", json{{"a", "x"}}},
        {"cut inside a fraction", R"({"a":"x","b":1.)", json{{"a", "x"}}},
        {"a number ended by its comma stays", R"({"a":12,)", json{{"a", 12}}},
        {"a number ended by a blank stays", "{\"a\":12 ", json{{"a", 12}}},
        {"zero-filled after a number", std::string("{\"a\":true,\"b\":12\0\0\0", 20),
         json{{"a", true}}},
        {"an array keeps its whole elements",
         R"({"h":[{"id":1,"t":"one"},{"id":2,"t":"two"},{"id":3,"t":"th)",
         json{{"h", {{{"id", 1}, {"t", "one"}}, {{"id", 2}, {"t", "two"}}}}}},
        {"an object keeps the container it was reading",
         R"({"h":[1],"s":{"play":false,"words":["alpha","be)",
         json{{"h", {1}}, {"s", {{"play", false}, {"words", {"alpha"}}}}}},
        {"a whole value followed by garbage", R"({"a":1}xyz)", json{{"a", 1}}},
        {"top-level array", "[1,2", json{1}},
        {"empty", "", std::nullopt},
        {"no value begun", "xyz", std::nullopt},
        {"a cut scalar document", R"("abc)", std::nullopt},
        {"nesting past the limit", R"({"a":1,"b":)" + std::string(60'000, '['), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = parseJsonPrefix(c.text);
        EXPECT_EQ(read, c.expected) << c.name << ": " << (read ? read->dump() : "nothing");
    }
}

// Salvaging reads past a value that cannot be read: it stands as null (a member with an
// unreadable name goes), and the top-level member that held it is named. A text keeps what can
// be read of it, the rest replaced by U+FFFD, and the member that held it is named too.
TEST(JsonText, SalvagingLeavesOutOnlyTheUnreadableValues) {
    // A value cut where it passes the limit: its first levels stand, with null at the cut.
    json cutDeep = nullptr;
    // The value sits inside two objects, the document and s, so two levels of the limit are
    // already used. With a limit of 10, eight arrays remain and the innermost holds the null.
    for (int depth = 0; depth < kMaxJsonNesting - 2; ++depth) {
        cutDeep = json::array({cutDeep});
    }
    struct Case {
        const char* name;
        std::string text;
        json expected;
        // Names of top-level members with a value or name left out. A top-level name that is
        // itself unreadable is reported as the empty string.
        std::set<std::string> damaged;
        // True where the text ends before the document does. Damage that could be read past leaves
        // it false.
        bool brokeOff;
        std::set<std::string> mended = {};
    };
    using Names = std::set<std::string>;
    // Here only the document surrounds the value, so one level is used up: with a limit of 10,
    // nine objects stand and the last k is null. The member after it must still be read.
    const json deepObjects{{"s", json::parse(nested(kMaxJsonNesting - 1, true, "null"))},
                           {"later", 2}};
    // Two stray bytes give two U+FFFD, but a sequence cut after two of its three bytes gives one.
    // A surrogate pair is joined into its character, and each lone half is replaced. A raw line
    // break is taken as it is and reported nowhere. A bad escape is not mended: the whole string
    // becomes null and its member counts as damaged.
    const std::vector<Case> cases = {
        Case{"nothing to salvage", R"({"a":[1,"x"]})", json{{"a", {1, "x"}}}, Names{}, false},
        Case{"text that is not UTF-8", "{\"h\":[{\"t\":\"ok\"},{\"t\":\"b\xff\xfe\"}],\"s\":1}",
             json{{"h", {{{"t", "ok"}}, {{"t", "b\uFFFD\uFFFD"}}}}, {"s", 1}}, Names{}, false,
             Names{"h"}},
        Case{"a cut UTF-8 sequence among good ones", "{\"a\":\"caf\xc3 \xc3\xa9 \xe2\x82\"}",
             json{{"a", "caf\uFFFD é \uFFFD"}}, Names{}, false, Names{"a"}},
        Case{"a name that is not UTF-8", "{\"a\":{\"\xc3\":1,\"b\":2},\"\xff\":3,\"c\":4}",
             json{{"a", {{"b", 2}}}, {"c", 4}}, Names{"a", ""}, false},
        Case{"a lone surrogate", R"({"a":"\ud800x\ud83d\ude00\udc00","b":"\"quoted\" \\"})",
             json{{"a", "\uFFFDx😀\uFFFD"}, {"b", "\"quoted\" \\"}}, Names{}, false, Names{"a"}},
        Case{"a raw control character", "{\"a\":\"line\nbreak\",\"b\":true}",
             json{{"a", "line\nbreak"}, {"b", true}}, Names{}, false},
        Case{"a bad escape", R"({"a":"\q","b":true})", json{{"a", nullptr}, {"b", true}},
             Names{"a"}, false},
        Case{"a deep value among others",
             R"({"s":{"x":"y","deep":)" + nested(60'000, false) + R"(},"later":2})",
             json{{"s", {{"x", "y"}, {"deep", cutDeep}}}, {"later", 2}}, Names{"s"}, false},
        Case{"deep objects", R"({"s":)" + nested(60'000, true) + R"(,"later":2})", deepObjects,
             Names{"s"}, false},
        // As when cut short anywhere: an array keeps only its complete elements.
        Case{"cut short inside a deep value", R"({"a":1,"b":)" + std::string(60'000, '['),
             json{{"a", 1}, {"b", json::array()}}, Names{"b"}, true},
        Case{"cut short after a mended string", "{\"a\":\"\xff\",\"b\":\"tex",
             json{{"a", "\uFFFD"}}, Names{}, true, Names{"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto salvaged = salvageJson(c.text);
        ASSERT_TRUE(salvaged);
        EXPECT_EQ(salvaged->value, c.expected) << salvaged->value.dump();
        EXPECT_EQ(salvaged->damagedMembers, c.damaged);
        EXPECT_EQ(salvaged->mendedMembers, c.mended);
        EXPECT_EQ(salvaged->brokeOff, c.brokeOff);
        // Encoding refuses invalid UTF-8, so this shows that no bad byte is left in the salvaged
        // value.
        EXPECT_TRUE(encodeJsonCompact(salvaged->value)) << "writes back";
    }
    EXPECT_FALSE(salvageJson("xyz"));
    EXPECT_FALSE(salvageJson(""));
}
