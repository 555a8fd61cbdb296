/*
 * Takes back what a speaker corrected in mid-utterance by rewriting the text one correction at a
 * time. Each round walks the phrase table in order and tries the matches of a phrase until one of
 * them yields a new text; the clock-time expression is tried only when no row applied. The new
 * text then goes through the same search from the start, so one correction can expose another. The
 * compiled expressions are function-local statics, built on first use and only read afterwards.
 */
#include "pipeline/LLMEnhancer.h"

#include <optional>

#include "core/PhraseInSentence.h"
#include "core/RegexEscape.h"
#include "core/SpokenCorrections.h"
#include "core/TextCase.h"
#include "pipeline/CourseCorrectionWords.h"
#include "pipeline/RestatedPhrases.h"

namespace dovren {

namespace {

// Bounds the rounds, since a rewritten text may still hold a phrase that applies. Whatever is left
// after the eighth correction stays as spoken.
constexpr int kMostCorrections = 8;

std::optional<std::string> applyRow(std::string_view text, LLMEnhancer::Effect effect,
                                    core::TextRange phrase) {
    if (effect == LLMEnhancer::Effect::withdraws) {
        return core::withdrawSpokenText(text, phrase);
    }
    const auto marker = core::foldCase(phrase.of(text));
    // "at 3 no one was there": "no one" is the pronoun.
    if (marker == "no" && core::opensNoOne(text.substr(phrase.end))) {
        return std::nullopt;
    }
    const auto swap = core::findItemSwap(text, phrase);
    // The last argument is true only for replacesItem rows, the ones whose items may also be
    // names.
    if (swap && pipeline::isCorrectionPair(swap->takenHead.of(text), swap->givenHead.of(text),
                                           effect == LLMEnhancer::Effect::replacesItem)) {
        return core::swapItem(text, *swap);
    }
    // "Sorry" and "correction" take back only items; "no" and "wait" no verb ("we can go no
    // problem").
    if (marker == "actually" || marker == "i mean" || marker == "no") {
        return pipeline::replaceRestatedPhrase(text, phrase, marker != "no");
    }
    return std::nullopt;
}

// The text after the first correction that applies, or nothing.
std::optional<std::string> applyFirstCorrection(std::string_view text) {
    // Only phrases that the case-folded text contains are searched for.
    const std::string folded = core::foldCase(text);
    const auto& regexes = LLMEnhancer::deletionRegexes();
    // Table order decides, not the position in the text: "no wait" stands before "no" and "wait",
    // so the pair is tried before either word alone.
    for (std::size_t row = 0; row < LLMEnhancer::deletionPatterns.size(); ++row) {
        if (!pipeline::mentionsWord(folded, LLMEnhancer::deletionPatterns[row].phrase)) {
            continue;
        }
        // A match that applyRow declines does not end the search; the later matches of the phrase
        // and then the later rows still get their turn.
        for (const auto& match : regexes[row].findAll(text)) {
            if (auto corrected =
                    applyRow(text, LLMEnhancer::deletionPatterns[row].effect, match.range)) {
                return corrected;
            }
        }
    }
    if (pipeline::mentionsWord(folded, "at")) {
        if (const auto match = LLMEnhancer::clockTimePattern().find(text)) {
            // If "meet at 3 no 4 today" gets this far, the match is "at 3 no 4" and group 2 is
            // "4", which gives "meet at 4 today".
            return std::string(text.substr(0, match->range.begin)) + "at " + match->group(2) +
                   std::string(text.substr(match->range.end));
        }
    }
    return std::nullopt;
}

}  // namespace

LLMEnhancer& LLMEnhancer::shared() {
    static LLMEnhancer instance;
    return instance;
}

const std::array<core::Regex, LLMEnhancer::deletionPatterns.size()>&
LLMEnhancer::deletionRegexes() {
    static const auto regexes = [] {
        std::array<core::Regex, deletionPatterns.size()> compiled;
        for (std::size_t i = 0; i < deletionPatterns.size(); ++i) {
            // Entry i must belong to table row i, because applyFirstCorrection uses one index for
            // both.
            compiled[i] = core::Regex(core::wholeWordPattern(deletionPatterns[i].phrase),
                                      core::RegexFlags::caseInsensitive);
        }
        return compiled;
    }();
    return regexes;
}

const core::Regex& LLMEnhancer::clockTimePattern() {
    // A time said with its minutes ("at 9 30 no 10 30") is replaced whole.
    static const core::Regex regex(
        R"(\bat\s+(\d+(?::\d{2}|\s+\d{2}\b)?)\s*(?:o'?clock)?\s*(?:actually|no|wait)\s+)"
        R"((\d+(?::\d{2}|\s+\d{2}\b)?)\b)",
        core::RegexFlags::caseInsensitive);
    return regex;
}

std::string LLMEnhancer::applyCourseCorrection(std::string_view text) const {
    std::string corrected(text);
    for (int round = 0; round < kMostCorrections; ++round) {
        auto next = applyFirstCorrection(corrected);
        if (!next) {
            break;
        }
        corrected = *std::move(next);
    }
    return corrected;
}

}  // namespace dovren
