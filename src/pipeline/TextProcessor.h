#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Regex.h"
#include "core/RegexTable.h"
#include "core/Task.h"
#include "records/AppContext.h"
#include "records/DovrenaSettings.h"
#include "records/Snippet.h"

namespace dovren {

// The settings-driven clean-up that runs once on the finished transcript of a dictation, just
// before it is inserted: spelling, Hinglish fixes, fillers, snippets, the custom dictionary,
// punctuation, capitals, speech patterns and spoken self-corrections, then trimming. Text for a
// code editor or a terminal gets no sentence marks, capitals or typographic quotes. Keeps no
// state between calls; the tables are compiled once per process, so calls may run on any thread.
class TextProcessor {
  public:
    // Gives the current settings; called once per processText, on the caller's thread.
    using SettingsProvider = std::function<DovrenaSettings()>;
    // Gives the category of the application the text goes into; called once per processText.
    using CategoryProvider = std::function<AppCategory()>;

    // A filler word or phrase with the rules that remove it.
    struct FillerRule {
        std::string_view word;
        std::string foldedWord;
        core::RegexTable rules;
    };

    // Without a category provider the text goes into an application of category unknown.
    explicit TextProcessor(SettingsProvider settings, CategoryProvider category = {});
    TextProcessor(const TextProcessor&) = delete;
    TextProcessor& operator=(const TextProcessor&) = delete;

    // The process-wide processor; makeShared must have run first (the composition root calls it).
    static TextProcessor& shared();
    static TextProcessor& makeShared(SettingsProvider settings, CategoryProvider category = {});

    // The cleaned text; empty when everything in it was removed. Never fails.
    core::Task<std::string> processText(std::string text) const;

    // The steps of processText, in the order it runs them.
    // Whole words of the spelling table, in the letter case of what was heard.
    static std::string fixSpellingErrors(std::string_view text);
    // The shared Hinglish mishearings, in clauses that hold romanised Hindi; then runs of spaces
    // become one and spaces and tabs are trimmed.
    static std::string applyHinglishCorrections(std::string_view text);
    // Hesitations ("um", "uh") go wherever they stand, except "er" where it is the emergency
    // room (FillerRemover::hesitationSound); words that are fillers only in some places
    // ("like", "you know", "I mean", "actually", "basically", "right", "sort of", "kind of") go
    // only where commas or the sentence's edges set them off.
    static std::string removeFillerWords(std::string_view text);
    // Each snippet's trigger, as whole words in any letter case, becomes its content, literally.
    static std::string applySnippets(std::string_view text, const std::vector<Snippet>& snippets);
    // Every whole-word occurrence of a dictionary word, in any letter case, becomes the word as
    // the user wrote it.
    static std::string applyCustomDictionary(std::string_view text,
                                             const std::vector<std::string>& dictionary);
    // Spacing around marks (e-mail addresses, web addresses, dotted names, decimals and version
    // numbers keep theirs), typographic quotes, and for a text without an end mark a final full
    // stop, or "?" when the last sentence reads as a question.
    static std::string addPunctuation(std::string_view text);
    // The first letter, the first letter after a sentence end (not after the full stop of an
    // abbreviation such as "e.g." or "Mr."), and the pronoun "I".
    static std::string capitalizeText(std::string_view text);
    // White space collapsed, a word said twice in a row by slip said once
    // (pipeline::reduceRepeatedWords), and with
    // `spaceMarks` no space before and one space after a mark (outside e-mail addresses, web
    // addresses and dotted names).
    static std::string applySpeechPatterns(std::string_view text, bool spaceMarks = true);
    // "X actually Y", "X I mean Y" and "X no wait Y" become "Y" when X and Y read as a
    // correction; "X no Y" only between numbers ("five no six").
    static std::string applySelfCorrections(std::string_view text);

    // The replacement in the letter case of the matched text: all capitals, a capital first
    // letter, or lower case.
    static std::string matchCase(std::string_view matched, std::string_view replacement);

    // A whole-word, case-insensitive pattern of a table key, with the key case-folded (a text
    // whose case-folded form does not contain it cannot match) and its replacement.
    struct KeyedRegex {
        std::string foldedKey;
        core::Regex regex;
        std::string_view replacement;
    };

    // The tables, compiled on first use.
    static const std::vector<FillerRule>& fillerWordRegexes();
    // The spelling table, longer keys first.
    static const std::vector<KeyedRegex>& spellingRegexes();
    static const core::RegexTable& smartSpacingRules();
    // White space, and the spacing around marks.
    static const core::RegexTable& speechPatternRegexes();
    static const std::vector<core::Regex>& correctionRegexes();
    static const core::Regex& sentenceCapitalizationRegex();

  private:
    SettingsProvider settings_;
    CategoryProvider category_;
};

}  // namespace dovren
