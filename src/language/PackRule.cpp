/*
 * Rewrites text with compiled regular expressions, running cheap tests on a case-folded copy first
 * so that most of the work is avoided when a rule cannot match. One RuleText passes from rule to
 * rule and carries the shared state: the current text, its folded copy and the set of folded
 * words. A rule that replaces something marks the text changed, which drops both caches, and the
 * next test rebuilds what it needs. The rules themselves stay constant while applied, so one rule
 * can serve many texts.
 */
#include "language/PackRule.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "core/RegexEscape.h"
#include "core/TextCase.h"
#include "core/TextUnicode.h"

namespace dovren {

// The given bytes are kept beside the UTF-16 copy so that an untouched text needs no conversion
// back.
RuleText::RuleText(std::string_view utf8) : original_(utf8), text_(core::toUnicode(utf8)) {}

std::string RuleText::utf8() const {
    return changed_ ? core::toUtf8(text_) : original_;
}

namespace {

// Calls `visit` with each run of letters and digits of the UTF-16 text.
template <class Visit>
void forEachWord(const icu::UnicodeString& text, Visit visit) {
    // The view borrows the string's buffer, so the text must not change during the visits.
    const std::u16string_view units(text.getBuffer(), static_cast<std::size_t>(text.length()));
    std::size_t start = 0;
    // Runs one step past the end so that a word ending the text is visited too. "don't stop" gives
    // "don", "t" and "stop".
    for (std::size_t i = 0; i <= units.size(); ++i) {
        if (i < units.size() && (u_isalnum(units[i]) || U16_IS_SURROGATE(units[i]))) {
            continue;
        }
        if (i > start) {
            visit(units.substr(start, i - start));
        }
        start = i + 1;
    }
}

}  // namespace

// Full folding can change the length ("ß" becomes "ss"), so positions in the folded copy must not
// be used in the text itself.
const icu::UnicodeString& RuleText::folded() {
    if (!foldedValid_) {
        folded_ = text_;
        folded_.foldCase(U_FOLD_CASE_DEFAULT);
        foldedValid_ = true;
    }
    return folded_;
}

// The search compares exact units, so a literal that was not folded beforehand could be missed and
// its rule wrongly skipped.
bool RuleText::mayContain(const icu::UnicodeString& foldedLiteral) {
    return folded().indexOf(foldedLiteral) >= 0;
}

bool RuleText::mayContainWords(const std::vector<std::u16string>& foldedWords) {
    if (!wordsValid_) {
        // The set holds views into the folded copy, so the two must be dropped together, as
        // markChanged does.
        forEachWord(folded(), [this](std::u16string_view word) { words_.insert(word); });
        wordsValid_ = true;
    }
    // An empty list passes, so a key without letters or digits goes on to the regular expression.
    return std::all_of(foldedWords.begin(), foldedWords.end(),
                       [this](const std::u16string& word) { return words_.contains(word); });
}

icu::UnicodeString foldedLiteral(std::string_view text) {
    icu::UnicodeString folded = core::toUnicode(text);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    return folded;
}

std::vector<std::u16string> foldedWords(std::string_view text) {
    std::vector<std::u16string> words;
    // The folded string is a temporary that dies with this statement, hence the copies into owned
    // strings.
    forEachWord(foldedLiteral(text),
                [&words](std::u16string_view word) { words.emplace_back(word); });
    return words;
}

namespace {

// Both rule classes rewrite through here, so the caches are dropped after a replacement and kept
// when nothing matched.
bool replaceIn(RuleText& text, const core::Regex& regex, const core::RegexTemplate& replacement) {
    if (!regex.replaceAllInPlace(text.unicode(), replacement)) {
        return false;
    }
    text.markChanged();
    return true;
}

}  // namespace

// Each template is made from its regex, so the regex members must stay declared before their
// templates. The capitals regex is left empty when upper-casing does not alter the key, since the
// general one then covers it. "(?-i:" makes only the key case-sensitive; the guards around it
// still match in any case.
WholeWordRule::WholeWordRule(std::string_view key, std::string_view replacement, RuleGuard guard,
                             bool keepsCapitals)
    // An empty key would match at every word boundary; it is no rule.
    : regex_(key.empty() ? core::Regex()
                         : core::Regex(std::string(guard.before) + core::wholeWordPattern(key) +
                                           std::string(guard.after),
                                       core::RegexFlags::caseInsensitive)),
      replacement_(regex_.makeTemplate(replacement)),
      capitalKey_(core::toUnicode(core::toUpper(key))),
      capitalRegex_(!keepsCapitals || key.empty() || core::toUpper(key) == key
                        ? core::Regex()
                        : core::Regex(std::string(guard.before) +
                                          "(?-i:" + core::wholeWordPattern(core::toUpper(key)) +
                                          ")" + std::string(guard.after),
                                      core::RegexFlags::caseInsensitive)),
      capitalReplacement_(capitalRegex_.makeTemplate(core::toUpper(replacement))),
      keyWords_(foldedWords(key)),
      foldedKey_(foldedLiteral(key)) {}

// The words of "in fact" all occur in "fact in hand", but the whole key does not, so the second
// test spares the regex.
bool WholeWordRule::applyTo(RuleText& text) const {
    // The words first, which is quick; the whole key, which is not, only for a key of several.
    if (!regex_.isValid() || !text.mayContainWords(keyWords_) ||
        (keyWords_.size() > 1 && !text.mayContain(foldedKey_))) {
        return false;
    }
    // Capitals go first, because the general regex ignores case and would give "DONT" the
    // replacement as written. The plain search for the capital key avoids running the regex for
    // nothing.
    const bool capitals = capitalRegex_.isValid() && text.unicode().indexOf(capitalKey_) >= 0 &&
                          replaceIn(text, capitalRegex_, capitalReplacement_);
    // The general replacement stands on the left of the "or" so that it runs even after capitals
    // were replaced; "DONT" and "dont" may share a text.
    return replaceIn(text, regex_, replacement_) || capitals;
}

PatternRule::PatternRule(std::string_view pattern, std::string_view replacement,
                         core::RegexFlags flags,
                         const std::vector<std::string_view>& requiredLiterals)
    : regex_(pattern, flags), replacement_(regex_.makeTemplate(replacement)) {
    // Folded once here, as the tests in applyTo expect folded literals.
    for (const auto literal : requiredLiterals) {
        foldedLiterals_.push_back(foldedLiteral(literal));
    }
}

bool PatternRule::applyTo(RuleText& text) const {
    if (!regex_.isValid()) {
        return false;
    }
    // One absent literal is enough to skip the regex; with no literals given, it is run on every
    // text.
    for (const auto& literal : foldedLiterals_) {
        if (!text.mayContain(literal)) {
            return false;
        }
    }
    return replaceIn(text, regex_, replacement_);
}

// When nothing matches, the given bytes come back unchanged.
std::string replaceWholeWord(std::string_view text, std::string_view key,
                             std::string_view replacement) {
    RuleText ruleText(text);
    WholeWordRule(key, replacement).applyTo(ruleText);
    return ruleText.utf8();
}

}  // namespace dovren
