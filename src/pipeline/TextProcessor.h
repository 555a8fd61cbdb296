#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Regex.h"
#include "core/RegexTable.h"
#include "core/Task.h"
#include "records/DovrenaSettings.h"
#include "records/Snippet.h"

namespace dovren {

// The settings-driven clean-up that runs once on the finished transcript of a dictation, just
// before it is inserted: spelling, Hinglish fixes, fillers, snippets, the custom dictionary,
// punctuation, capitals, speech patterns and spoken self-corrections, then trimming. Keeps no
// state between calls; the tables are compiled once per process, so calls may run on any thread.
class TextProcessor {
  public:
    // Gives the current settings; called once per processText, on the caller's thread.
    using SettingsProvider = std::function<DovrenaSettings()>;

    // A filler word or phrase with the rules that remove it.
    struct FillerRule {
        std::string_view word;
        std::string foldedWord;
        core::RegexTable rules;
    };

    explicit TextProcessor(SettingsProvider settings);
    TextProcessor(const TextProcessor&) = delete;
    TextProcessor& operator=(const TextProcessor&) = delete;

    // The process-wide processor; makeShared must have run first (the composition root calls it).
    static TextProcessor& shared();
    static TextProcessor& makeShared(SettingsProvider settings);

    // The cleaned text; empty when everything in it was removed. Never fails.
    core::Task<std::string> processText(std::string text) const;

    // The steps of processText, in the order it runs them.
    // Whole words of the spelling table, in the letter case of what was heard.
    static std::string fixSpellingErrors(std::string_view text);
    // The Hinglish phrase list (the first whole-word occurrence of each phrase), then the
    // Hinglish word table; then runs of spaces become one and spaces and tabs are trimmed.
    static std::string applyHinglishCorrections(std::string_view text);
    // Hesitations ("um", "uh") and empty words ("basically") go wherever they stand; words that
    // are fillers only in some places ("like", "you know", "I mean", "right", "sort of",
    // "kind of") go only where commas or the sentence's edges set them off.
    static std::string removeFillerWords(std::string_view text);
    // Each snippet's trigger, as whole words in any letter case, becomes its content, literally.
    static std::string applySnippets(std::string_view text, const std::vector<Snippet>& snippets);
    // Every whole-word occurrence of a dictionary word, in any letter case, becomes the word as
    // the user wrote it.
    static std::string applyCustomDictionary(std::string_view text,
                                             const std::vector<std::string>& dictionary);
    // Spacing around marks (e-mail addresses, web addresses, dotted names, decimals and version
    // numbers keep theirs), typographic quotes, a final full stop, and "?" for a last sentence
    // that reads as a question.
    static std::string addPunctuation(std::string_view text);
    // The first letter, the first letter after a sentence end, and the pronoun "I".
    static std::string capitalizeText(std::string_view text);
    // White space collapsed, a word repeated directly after itself dropped, no space before and
    // one space after a mark (outside e-mail addresses, web addresses and dotted names).
    static std::string applySpeechPatterns(std::string_view text);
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
    // The spelling and Hinglish word tables, longer keys first, so that a key inside a longer
    // one ("kana" in "kana kha") gives way to it.
    static const std::vector<KeyedRegex>& spellingRegexes();
    static const std::vector<KeyedRegex>& hinglishRegexes();
    // The Hinglish phrase list, in list order.
    static const std::vector<KeyedRegex>& hinglishPhraseRegexes();
    static const core::RegexTable& smartSpacingRules();
    static const core::RegexTable& speechPatternRegexes();
    static const std::vector<core::Regex>& correctionRegexes();
    static const core::Regex& questionPatternRegex();
    static const core::Regex& sentenceCapitalizationRegex();

  private:
    SettingsProvider settings_;
};

}  // namespace dovren
