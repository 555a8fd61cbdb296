/*
 * Cleans up the spoken text first, since the tables are matched against lower-case words with
 * misheard phrases and fillers already dealt with. The intent table is then walked up to three
 * times, each pass looser than the one before: regular expressions, edit distance, sound codes.
 * The first pass that finds an intent decides, and only the regular-expression pass reads
 * parameters. For a found intent the other rows are scored once more to offer alternatives; when
 * no pass succeeds, the answer is help with fixed suggestions. The matchers derived from the
 * tables are function-local statics, built at first use and only read afterwards.
 */
#include "advanced/NaturalLanguageCommandParser.h"

#include <algorithm>
#include <unordered_map>

#include "advanced/NaturalLanguageCommandParserTables.h"
#include "commands/CommandText.h"
#include "commands/FuzzyMatcher.h"
#include "commands/PhoneticMatcher.h"
#include "core/RegexEscape.h"
#include "core/TextCase.h"
#include "core/TextTrim.h"

namespace dovren {

namespace {

using nlparser::IntentPattern;

// Both similarity limits are exclusive, so exactly 0.5 or 0.7 does not count, whereas
// phoneticRatio is inclusive: three of five codes are enough.
constexpr double alternativeSimilarity = 0.5;
constexpr double fuzzySimilarity = 0.7;
constexpr float phoneticRatio = 0.6f;
constexpr float fuzzyWeight = 0.85f;
constexpr float phoneticWeight = 0.75f;
constexpr std::size_t maxAlternatives = 3;

// Every misheard phrase as a whole phrase (bounded by blanks or the ends of the text), one
// capture group per phrase, longest first so that "some arise" wins over "arise".
struct MishearingMatcher {
    core::Regex regex;
    std::vector<std::string> corrections;  // by group, from 1
};

const MishearingMatcher& mishearingMatcher() {
    static const MishearingMatcher matcher = [] {
        // A copy, so that sorting leaves the shared table in its own order.
        auto pairs = nlparser::mishearingCorrections();
        std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
            return a.first.size() > b.first.size();
        });
        // The blank checks at both ends are lookarounds and consume nothing, so one blank can
        // bound two phrases: "elite grammer" becomes "delete grammar".
        std::string pattern = R"((?<!\S)(?:)";
        MishearingMatcher result;
        // Pattern and corrections grow together from the sorted pairs, so capture group i + 1
        // belongs to corrections[i]. Everything else grouped in the pattern is non-capturing,
        // which keeps that numbering aligned.
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            std::string key;
            // The words are joined by \s+ because doubled blanks are collapsed only after this
            // correction.
            for (const auto& word : commands::splitAtSpaces(pairs[i].first)) {
                key += (key.empty() ? "" : R"(\s+)") + core::escapePattern(word);
            }
            if (nlparser::isCountCorrection(pairs[i].second)) {
                // The lookahead leaves the following word in the text: "delete to words" becomes
                // "delete two words".
                key += R"((?=\s+words?(?!\S)))";
            }
            pattern += (i == 0 ? "(" : "|(") + key + ")";
            result.corrections.push_back(pairs[i].second);
        }
        pattern += R"()(?!\S))";
        result.regex = core::Regex(pattern);
        return result;
    }();
    return matcher;
}

// Per filler: the filler followed by a blank, then a blank followed by the filler; both as whole
// words, so that "like" leaves "unlike" alone.
const std::vector<std::pair<core::Regex, core::Regex>>& fillerMatchers() {
    static const auto matchers = [] {
        std::vector<std::pair<core::Regex, core::Regex>> result;
        for (const auto& filler : nlparser::fillerWords()) {
            const auto literal = core::escapePattern(filler);
            result.emplace_back(core::Regex(R"((?<!\S))" + literal + " "),
                                core::Regex(" " + literal + R"((?!\S))"));
        }
        return result;
    }();
    return matchers;
}

std::string correctMishearings(const std::string& text) {
    const auto& matcher = mishearingMatcher();
    return matcher.regex.replaceAll(text, [&](const core::RegexMatch& match) {
        // The group that took part tells which phrase was heard; groups count from 1, the vector
        // from 0.
        for (std::size_t group = 1; group <= matcher.corrections.size(); ++group) {
            if (match.hasGroup(group)) {
                return matcher.corrections[group - 1];
            }
        }
        return match.text;
    });
}

// Works through the fillers in table order, each on the text the previous one left. One
// neighbouring blank goes with the filler, so "um undo" and "undo please" both become "undo",
// while a text that is nothing but a filler stays.
std::string removeFillers(std::string text) {
    for (const auto& [before, after] : fillerMatchers()) {
        text = before.replaceAll(text, "");
        text = after.replaceAll(text, "");
    }
    return text;
}

// Runs the extractors of the matched row, whichever of its patterns matched. One that finds
// nothing leaves its parameter absent, not empty, so readers of the map must cope with a missing
// key.
std::map<std::string, std::string> extractParameters(const std::string& text,
                                                     const IntentPattern& row) {
    std::map<std::string, std::string> parameters;
    for (const auto& extractor : row.extractors) {
        const auto match = extractor.regex.find(text);
        if (!match || !match->hasGroup(extractor.group)) {
            continue;
        }
        const auto& value = match->group(extractor.group);
        const auto lowered = core::toLower(value);
        parameters[extractor.name] = value;
        // A value that is exactly a number word is overwritten with digits: "delete three words"
        // yields the count "3". Anything else stays as found.
        for (const auto& [word, digits] : nlparser::numberWords()) {
            if (word == lowered) {
                parameters[extractor.name] = digits;
            }
        }
    }
    return parameters;
}

// Similarity of two lower-cased texts when it is strictly above `threshold`.
std::optional<double> similarityAbove(const std::string& a, const std::string& b,
                                      double threshold) {
    const auto similarity = FuzzyMatcher::similarityAtLeast(a, b, threshold);
    if (similarity.reached && similarity.value > threshold) {
        return similarity.value;
    }
    return std::nullopt;
}

// Scores the text against the single patterns of the other intents, so one intent can enter more
// than once. A pattern of 0.9 at similarity 0.6 is entered with 0.54.
std::vector<CommandAlternative> findAlternatives(const std::string& text, CommandIntent excluding) {
    const auto lowered = core::toLower(text);
    std::vector<CommandAlternative> alternatives;
    for (const auto& row : nlparser::intentPatterns()) {
        if (row.intent == excluding) {
            continue;
        }
        for (const auto& pattern : row.patterns) {
            const auto similarity =
                similarityAbove(lowered, core::toLower(pattern.unanchored), alternativeSimilarity);
            if (similarity) {
                alternatives.push_back({row.intent,
                                        pattern.confidence * static_cast<float>(*similarity),
                                        displayText(row.intent)});
            }
        }
    }
    // The cut has to follow the sort to keep the best entries; equal scores stay in table order.
    std::stable_sort(alternatives.begin(), alternatives.end(),
                     [](const auto& a, const auto& b) { return a.confidence > b.confidence; });
    if (alternatives.size() > maxAlternatives) {
        alternatives.resize(maxAlternatives);
    }
    return alternatives;
}

struct PatternMatchResult {
    CommandIntent intent;
    float score;
};

// Searches the whole table for the highest product of confidence and similarity, so a surer
// pattern can beat a closer one: 1.0 at 0.8 wins over 0.85 at 0.9, which makes 0.765.
std::optional<PatternMatchResult> fuzzyMatchCommand(const std::string& text) {
    const auto lowered = core::toLower(text);
    std::optional<PatternMatchResult> best;
    for (const auto& row : nlparser::intentPatterns()) {
        for (const auto& pattern : row.patterns) {
            const auto similarity =
                similarityAbove(lowered, core::toLower(pattern.cleaned), fuzzySimilarity);
            if (!similarity) {
                continue;
            }
            const float score = pattern.confidence * static_cast<float>(*similarity);
            // Strictly less, so that on a tie the earlier pattern stays.
            if (!best || best->score < score) {
                best = PatternMatchResult{row.intent, score};
            }
        }
    }
    return best;
}

// How many of the text's sound codes the pattern holds, each code of the pattern counted once,
// as a share of the pattern's codes; at most 1.
float soundCodeRatio(const std::vector<std::string>& inputCodes,
                     const std::vector<std::string>& patternCodes) {
    std::unordered_map<std::string, int> available;
    for (const auto& code : patternCodes) {
        ++available[code];
    }
    int matches = 0;
    for (const auto& code : inputCodes) {
        auto found = available.find(code);
        if (found != available.end() && found->second > 0) {
            --found->second;
            ++matches;
        }
    }
    // Codes of the text that the pattern lacks do not lower the share. The minimum of 1 gives a
    // pattern without codes the ratio 0 instead of a division by zero.
    return static_cast<float>(matches) /
           static_cast<float>(std::max<std::size_t>(1, patternCodes.size()));
}

// Unlike the edit-distance pass, this one takes the first pattern that reaches the ratio, so table
// order decides and not the best score. Two of three codes on a pattern of 0.95 score about 0.63,
// which parseCommand lowers to about 0.475.
std::optional<PatternMatchResult> phoneticMatchCommand(const std::string& text) {
    const auto inputCodes = PhoneticMatcher::phraseSoundex(text);
    for (const auto& row : nlparser::intentPatterns()) {
        for (const auto& pattern : row.patterns) {
            const float ratio = soundCodeRatio(inputCodes, pattern.soundCodes);
            if (ratio >= phoneticRatio) {
                return PatternMatchResult{row.intent, pattern.confidence * ratio};
            }
        }
    }
    return std::nullopt;
}

// The fixed answer when nothing was understood; at 0.3 each suggestion ranks above the help
// result's own 0.1.
std::vector<CommandAlternative> suggestCommands() {
    std::vector<CommandAlternative> alternatives;
    for (const auto intent :
         {CommandIntent::delete_, CommandIntent::undo, CommandIntent::fixGrammar,
          CommandIntent::summarize, CommandIntent::newLine}) {
        alternatives.push_back({intent, 0.3f, displayText(intent)});
    }
    return alternatives;
}

}  // namespace

NaturalLanguageCommandParser& NaturalLanguageCommandParser::shared() {
    static NaturalLanguageCommandParser parser;
    return parser;
}

std::string NaturalLanguageCommandParser::normalizeText(std::string_view text) {
    // Lower-casing has to come first, because the mishearing and filler expressions are built from
    // lower-case phrases without the case-insensitive flag.
    const auto lowered = core::toLower(text);
    auto normalized = std::string(core::trimWhitespaceAndNewlines(lowered));
    normalized = correctMishearings(normalized);
    normalized = removeFillers(std::move(normalized));
    // A filler removed next to a doubled blank would leave a blank at an end, where no anchored
    // pattern could match any more.
    return std::string(core::trimWhitespaceAndNewlines(core::collapseSpaces(normalized)));
}

RecognizedCommand NaturalLanguageCommandParser::parseCommand(std::string_view text,
                                                             const CommandContext&,
                                                             core::WallTime now) const {
    const auto normalized = normalizeText(text);
    const std::string rawText(text);
    // The first match ends the search. The patterns are anchored at both ends, so `contains`
    // succeeds only when the whole normalized text fits.
    for (const auto& row : nlparser::intentPatterns()) {
        for (const auto& pattern : row.patterns) {
            if (pattern.regex.contains(normalized)) {
                return RecognizedCommand::make(row.intent, pattern.confidence, rawText,
                                               extractParameters(normalized, row),
                                               findAlternatives(normalized, row.intent), now);
            }
        }
    }
    // No parameters are read here or in the sound pass: the extractors belong to wordings that the
    // text did not fit.
    if (const auto fuzzy = fuzzyMatchCommand(normalized)) {
        return RecognizedCommand::make(fuzzy->intent, fuzzy->score * fuzzyWeight, rawText, {},
                                       findAlternatives(normalized, fuzzy->intent), now);
    }
    if (const auto phonetic = phoneticMatchCommand(normalized)) {
        return RecognizedCommand::make(phonetic->intent, phonetic->score * phoneticWeight, rawText,
                                       {}, findAlternatives(normalized, phonetic->intent), now);
    }
    return RecognizedCommand::make(CommandIntent::help, 0.1f, rawText, {}, suggestCommands(), now);
}

}  // namespace dovren
