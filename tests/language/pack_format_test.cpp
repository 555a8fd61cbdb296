/*
 * Checks language packs that are read from a folder, from single JSON records up to corrected
 * text. The first tests work in memory: they decode and encode manifests and ITN rules, compare
 * error texts and run whole-word replacement on plain strings. The fixture tests write table files
 * into a temporary folder, build a pack on it, call load() and then compare the logged summary
 * with what the pack does to sample text. Each of them writes its files before load(), since the
 * counts in the log line come from that call.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LanguageTestSupport.h"
#include "core/JsonText.h"
#include "language/JSONLanguagePack.h"
#include "language/LanguagePack.h"
#include "language/LanguagePackManager.h"
#include "language/PackRule.h"

namespace dovren {
namespace {

using testing_support::await;
using testing_support::LogLines;
using testing_support::TemporaryFolder;
using testing_support::writeFile;

// Dereferences the parse result unchecked, so it may only be given valid JSON.
nlohmann::json parse(std::string_view text) {
    return *core::parseJson(text);
}

// Leaves out downloadURL, the one optional field. The tests parse this text afresh and add, drop
// or change one thing at a time.
const char* const kManifest =
    R"json({"languageCode":"en-GB","displayName":"English (UK)","version":"1.2.0",)json"
    R"json("sizeBytes":3000,"description":"British English","isBundled":false})json";

TEST(PackManifest, DecodesAndEncodesItsFields) {
    const auto manifest = decodeManifest(parse(kManifest));
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->id(), "en-GB");
    EXPECT_EQ(manifest->sizeBytes, 3000);
    // An absent URL stays absent when encoded: the key is left out, not written as null.
    EXPECT_FALSE(manifest->downloadURL);
    EXPECT_FALSE(encodeManifest(*manifest).contains("downloadURL"));
    EXPECT_EQ(decodeManifest(encodeManifest(*manifest)), manifest);

    // A null URL counts as absent and an unknown key is ignored, so the result equals the manifest
    // decoded from the plain text.
    auto withNull = parse(kManifest);
    withNull["downloadURL"] = nullptr;
    withNull["extra"] = 5;
    EXPECT_EQ(decodeManifest(withNull), manifest);

    auto withURL = parse(kManifest);
    withURL["downloadURL"] = "https://example.invalid/en-GB";
    EXPECT_EQ(decodeManifest(withURL)->downloadURL, "https://example.invalid/en-GB");
    EXPECT_EQ(encodeManifest(*decodeManifest(withURL))["downloadURL"],
              "https://example.invalid/en-GB");

    // Each of these keys is required. The manifest is parsed again on every pass, so just one key
    // is missing at a time and the failure names it.
    for (const auto* key :
         {"languageCode", "displayName", "version", "sizeBytes", "description", "isBundled"}) {
        auto missing = parse(kManifest);
        missing.erase(key);
        EXPECT_FALSE(decodeManifest(missing)) << key;
    }
    // Types are not converted: the string "3000" is no size and the number 0 is no false. One
    // wrong type refuses the whole manifest.
    auto wrongType = parse(kManifest);
    wrongType["sizeBytes"] = "3000";
    EXPECT_FALSE(decodeManifest(wrongType));
    wrongType = parse(kManifest);
    wrongType["isBundled"] = 0;
    EXPECT_FALSE(decodeManifest(wrongType));
}

// For a rule, description may be null, but a rule without a replacement is refused.
TEST(PackManifest, ITNRuleAndErrors) {
    const auto rule =
        decodeITNRule(parse(R"({"pattern":"a","replacement":"b","description":null})"));
    ASSERT_TRUE(rule);
    EXPECT_FALSE(rule->description);
    EXPECT_FALSE(decodeITNRule(parse(R"({"pattern":"a"})")));
    EXPECT_EQ(decodeITNRule(encodeITNRule({"x", "y", "note"})), (ITNRule{"x", "y", "note"}));

    using PackError = LanguagePackManager::PackError;
    EXPECT_EQ(PackError::notInstalled("fr-FR").errorDescription(),
              "Language pack 'fr-FR' is not installed");
    EXPECT_EQ(PackError::invalidPack("No manifest.json found").errorDescription(),
              "Invalid language pack: No manifest.json found");
    EXPECT_EQ(PackError::downloadFailed("offline").errorDescription(), "Download failed: offline");
    EXPECT_EQ(PackError::cannotRemoveBuiltin().errorDescription(),
              "Cannot remove built-in language pack");
    EXPECT_EQ(PackError::notInstalled("fr-FR").kind(), PackError::Kind::notInstalled);
}

// Matching ignores case and replaces every hit, and the replacement goes in with its own casing,
// so "LETS GO" becomes "let's go". The key must start and end at a word boundary: "outlets go"
// stays because "lets" begins inside a word. The dot in "a.b" is a plain dot, so "axb" stays too.
TEST(WholeWordReplacement, MatchesTheKeyAsPlainTextBetweenWordBoundaries) {
    struct Case {
        std::string text, key, replacement, expected;
    };
    // The replacement is a template: "$0" inserts the matched text, a backslash before the dollar
    // keeps it literal, and "$5" stays as written because there is no such group. Boundaries hold
    // for Devanagari as well, so a key followed by more letters of the same word is no hit.
    // "STRASSE" matches "straße" although the two differ in length, and an empty key leaves the
    // text alone.
    const std::vector<Case> cases{
        {"Lets go now", "lets go", "let's go", "let's go now"},
        {"outlets go", "lets go", "let's go", "outlets go"},
        {"LETS GO and lets go", "lets go", "let's go", "let's go and let's go"},
        {"a.b and axb", "a.b", "X", "X and axb"},
        {"(hi) hi", "(hi)", "X", "(hi) hi"},  // no word boundary before "("
        {"say hi", "hi", "[$0]", "say [hi]"},
        {"say hi", "hi", "\\$0", "say $0"},
        {"say hi", "hi", "$5", "say $5"},
        {"hello नमस्ते world", "नमस्ते", "namaste", "hello namaste world"},
        {"नमस्तेजी", "नमस्ते", "namaste", "नमस्तेजी"},
        {"STRASSE", "straße", "street", "street"},
        {"any text", "", "X", "any text"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replaceWholeWord(c.text, c.key, c.replacement), c.expected) << c.key;
    }
}

class JSONPackTest : public ::testing::Test {
  protected:
    // The manifest is handed in from kManifest and not read from the folder, so a test need not
    // write manifest.json to get an en-GB pack.
    JSONLanguagePack makePack() {
        return JSONLanguagePack(folder.path(), *decodeManifest(parse(kManifest)), log.sink());
    }
    TemporaryFolder folder;
    LogLines log;
};

TEST_F(JSONPackTest, AFolderWithOnlyAManifestChangesNothing) {
    writeFile(folder / "manifest.json", kManifest);
    auto pack = makePack();
    // Corrections may be asked for before load(); the text then comes back unchanged.
    EXPECT_EQ(await(pack.applyCorrections("teh cat")), "teh cat");
    // The second call must not log again, which is why exactly one line is expected after two
    // loads.
    pack.load();
    pack.load();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
              "LanguagePack: Loaded en-GB \u2014 0 phonetic, 0 spelling, 0 homophone groups, 0 ITN "
              "rules");
    EXPECT_EQ(await(pack.applyCorrections("teh cat")), "teh cat");
    EXPECT_EQ(await(pack.applyITN("50 percent")), "50 percent");
    EXPECT_FALSE(pack.isKnownWord("cat"));
    EXPECT_TRUE(pack.domainKeywords("medical").empty());
    EXPECT_EQ(pack.languageCode(), "en-GB");
    EXPECT_EQ(pack.version(), "1.2.0");
    EXPECT_EQ(pack.sizeBytes(), 3000);
}

TEST_F(JSONPackTest, ReadsEveryTable) {
    // A row with fewer than two strings is dropped and a third string is ignored, so these three
    // rows give two pairs.
    writeFile(folder / "corrections/phonetic.json",
              R"([["colour me"], ["gonna", "going to", "ignored"], ["wanna", "want to"]])");
    writeFile(folder / "corrections/spelling.json", R"({"teh": "the", "recieve": "receive"})");
    writeFile(folder / "corrections/homophones.json", R"([["to", "too", "two"], ["its", "it's"]])");
    // The second pattern has an unclosed group and cannot compile. It still counts as a rule in
    // the log, and the first rule works regardless.
    writeFile(folder / "normalization/itn_rules.json",
              R"([{"pattern": "(\\d+) percent", "replacement": "$1%"},
                  {"pattern": "(broken", "replacement": "x", "description": "skipped"}])");
    writeFile(folder / "normalization/abbreviations.json",
              R"({"medical": {"bp": "blood pressure", "hr": "heart rate"}})");
    // Words are split at CRLF, LF and U+2028 and trimmed on both sides. The blank line adds no
    // word, so the empty string stays unknown.
    writeFile(folder / "vocabulary/common_words.txt", "  Colour\r\nFlat \n\n\tLorry\u2028queue");
    writeFile(folder / "vocabulary/domain_keywords.json", R"({"medical": ["patient", "ward"]})");
    auto pack = makePack();
    pack.load();

    EXPECT_EQ(log.lines.back(),
              "LanguagePack: Loaded en-GB \u2014 2 phonetic, 2 spelling, 2 homophone groups, 2 ITN "
              "rules");
    EXPECT_EQ(pack.phoneticCorrections(),
              (std::vector<PhoneticPair>{{"gonna", "going to"}, {"wanna", "want to"}}));
    // Phonetic and spelling rows both apply in one call: "wanna" and "GONNA" come from the first
    // table, "recieve" and "teh" from the second.
    EXPECT_EQ(await(pack.applyCorrections("I wanna recieve teh GONNA")),
              "I want to receive the going to");
    EXPECT_EQ(await(pack.applyITN("50 Percent")), "50%");
    // Domain names are matched with their case: "medical" finds the table, "Medical" finds nothing
    // and the text passes through.
    EXPECT_EQ(pack.expandAbbreviations("bp and hr", "medical"), "blood pressure and heart rate");
    EXPECT_EQ(pack.expandAbbreviations("bp and hr", "Medical"), "bp and hr");
    for (const auto* word : {"colour", "COLOUR", "Flat", "lorry", "queue"}) {
        EXPECT_TRUE(pack.isKnownWord(word)) << word;
    }
    // A lookup folds case but does not trim, so a leading space makes a listed word unknown.
    EXPECT_FALSE(pack.isKnownWord(""));
    EXPECT_FALSE(pack.isKnownWord(" colour"));
    EXPECT_EQ(pack.domainKeywords("medical"), (std::vector<std::string>{"patient", "ward"}));
    EXPECT_TRUE(pack.domainKeywords("Medical").empty());
    EXPECT_EQ(pack.homophoneGroups().size(), 2u);
}

TEST_F(JSONPackTest, AMalformedFileEmptiesOnlyItsTable) {
    // A value of the wrong type costs the whole table, unlike a short row, which is only dropped:
    // the valid "gonna" row is lost with the 5.
    writeFile(folder / "corrections/phonetic.json", R"([["gonna", "going to"], ["x", 5]])");
    writeFile(folder / "corrections/spelling.json", R"({"teh": "the"})");
    writeFile(folder / "normalization/itn_rules.json", R"([{"pattern": "a"}])");
    writeFile(folder / "corrections/homophones.json", "not json");
    // 0xC3 starts a two-byte UTF-8 character, but a newline stands before its second byte, so the
    // file is not valid UTF-8. Not even the readable "caf" may become a known word.
    writeFile(folder / "vocabulary/common_words.txt", "caf\xC3\n\xA9");
    auto pack = makePack();
    pack.load();
    EXPECT_EQ(log.lines.back(),
              "LanguagePack: Loaded en-GB \u2014 0 phonetic, 1 spelling, 0 homophone groups, 0 ITN "
              "rules");
    EXPECT_EQ(await(pack.applyCorrections("gonna teh")), "gonna the");
    EXPECT_FALSE(pack.isKnownWord("caf"));
}

TEST_F(JSONPackTest, DeeplyNestedFileIsUnreadableAndEmptiesOnlyItsTable) {
    // The brackets balance, so depth is the only thing wrong with these files.
    const std::string deep = std::string(60'000, '[') + std::string(60'000, ']');
    writeFile(folder / "normalization/itn_rules.json",
              R"([{"pattern": "(\\d+) percent", "replacement": "$1%", "extra": )" + deep + "}]");
    // The good "teh" entry shares the file with the deep value and is lost with it, so "teh" stays
    // uncorrected below.
    writeFile(folder / "corrections/spelling.json", R"({"teh": "the", "deep": )" + deep + "}");
    writeFile(folder / "corrections/homophones.json", deep);
    writeFile(folder / "corrections/phonetic.json", R"([["gonna", "going to"]])");
    auto pack = makePack();
    pack.load();
    EXPECT_EQ(log.lines.back(),
              "LanguagePack: Loaded en-GB \u2014 1 phonetic, 0 spelling, 0 homophone groups, 0 ITN "
              "rules");
    EXPECT_EQ(await(pack.applyITN("50 percent")), "50 percent");
    EXPECT_EQ(await(pack.applyCorrections("gonna teh")), "going to teh");
}

TEST_F(JSONPackTest, PatternThatHitsTheLimitFailsForThatTextOnly) {
    writeFile(folder / "normalization/itn_rules.json",
              R"([{"pattern": "(a|aa)+$", "replacement": "A"},
                  {"pattern": "(\\d+) percent", "replacement": "$1%"}])");
    auto pack = makePack();
    pack.load();
    // The pattern can split 49 letters into ones and twos in over 12 billion ways, and the final
    // "b" makes each of them miss the end of the text. Plain backtracking would try them all.
    const std::string letters = std::string(49, 'a') + "b";

    ::testing::internal::CaptureStderr();
    // The rule that gives up leaves the text as it was, and the next rule still turns "5 percent"
    // into "5%".
    EXPECT_EQ(await(pack.applyITN(letters + " 5 percent")), letters + " 5%");
    EXPECT_EQ(await(pack.applyITN(letters)), letters);
    // Two texts ran into the limit, yet the message is expected once.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Regex: the pattern '(a|aa)+$' ran past its time limit on a text; it is skipped "
              "wherever that happens\n");
    // The pattern is not switched off by the earlier failures: on a text it can finish, it still
    // replaces.
    EXPECT_EQ(await(pack.applyITN("say aaa")), "say A");
}

}  // namespace
}  // namespace dovren
