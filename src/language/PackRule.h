#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <unicode/unistr.h>

#include "core/Regex.h"
#include "core/RegexFlags.h"
#include "core/RegexTemplate.h"

namespace dovren {

// A text being rewritten by a sequence of pack rules, in UTF-16, with its case-folded form kept
// for the rules' quick "can this match at all" test. The folded form is rebuilt only after a
// rule has changed the text.
class RuleText {
  public:
    explicit RuleText(std::string_view utf8);

    icu::UnicodeString& unicode() { return text_; }
    // The text as it now stands; the given text itself, byte for byte, while no rule changed it.
    std::string utf8() const;

    // False only when no case-insensitive match of the literal (already case-folded) can be in
    // the text.
    bool mayContain(const icu::UnicodeString& foldedLiteral);
    // False only when one of the words (already case-folded, as foldedWords gives them) is no
    // word of the text, so that no whole-word match of a key made of them can be in it.
    bool mayContainWords(const std::vector<std::u16string>& foldedWords);
    void markChanged() {
        changed_ = true;
        foldedValid_ = false;
        words_.clear();
        wordsValid_ = false;
    }

  private:
    const icu::UnicodeString& folded();

    std::string original_;
    bool changed_ = false;
    icu::UnicodeString text_;
    icu::UnicodeString folded_;
    bool foldedValid_ = false;
    // Views into folded_.
    std::unordered_set<std::u16string_view> words_;
    bool wordsValid_ = false;
};

// Full case folding, the equivalence of case-insensitive matching.
icu::UnicodeString foldedLiteral(std::string_view text);
// The runs of letters and digits of the text's case-folded form.
std::vector<std::u16string> foldedWords(std::string_view text);

// Context that a whole-word rule demands around its key: `before` is a look-behind placed in
// front of the key, `after` a look-ahead placed behind it (ICU syntax; empty: no condition).
struct RuleGuard {
    std::string_view before;
    std::string_view after;
};

// The replacement every pack correction uses: the key escaped and put between word boundaries,
// matched case-insensitively, every match replaced by the replacement used as a template ("$0"
// inserts the match, "\" makes the next character literal). Compiled once. A rule whose pattern
// does not compile never changes a text.
class WholeWordRule {
  public:
    // `keepsCapitals`: a key written in capitals gets its replacement in capitals ("DONT" gives
    // "DON'T"); otherwise the replacement is written as given.
    WholeWordRule(std::string_view key, std::string_view replacement, RuleGuard guard = {},
                  bool keepsCapitals = false);

    bool isValid() const { return regex_.isValid(); }
    // True when the text changed.
    bool applyTo(RuleText& text) const;

  private:
    core::Regex regex_;
    core::RegexTemplate replacement_;
    // The key written in capitals and its replacement in capitals: "DONT" gives "DON'T".
    icu::UnicodeString capitalKey_;
    core::Regex capitalRegex_;
    core::RegexTemplate capitalReplacement_;
    std::vector<std::u16string> keyWords_;
    icu::UnicodeString foldedKey_;
};

// A rule with a pattern used as written, and the literals (any case) that every match must
// contain, which let the rule skip texts that cannot match.
class PatternRule {
  public:
    PatternRule(std::string_view pattern, std::string_view replacement, core::RegexFlags flags,
                const std::vector<std::string_view>& requiredLiterals = {});

    bool isValid() const { return regex_.isValid(); }
    bool applyTo(RuleText& text) const;

  private:
    core::Regex regex_;
    core::RegexTemplate replacement_;
    std::vector<icu::UnicodeString> foldedLiterals_;
};

// The whole-word replacement of one key in a text, compiled for this call.
std::string replaceWholeWord(std::string_view text, std::string_view key,
                             std::string_view replacement);

}  // namespace dovren
