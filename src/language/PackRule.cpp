#include "language/PackRule.h"

#include "core/RegexEscape.h"
#include "core/TextUnicode.h"

namespace dovren {

RuleText::RuleText(std::string_view utf8) : original_(utf8), text_(core::toUnicode(utf8)) {}

std::string RuleText::utf8() const {
    return changed_ ? core::toUtf8(text_) : original_;
}

bool RuleText::mayContain(const icu::UnicodeString& foldedLiteral) {
    if (!foldedValid_) {
        folded_ = text_;
        folded_.foldCase(U_FOLD_CASE_DEFAULT);
        foldedValid_ = true;
    }
    return folded_.indexOf(foldedLiteral) >= 0;
}

icu::UnicodeString foldedLiteral(std::string_view text) {
    icu::UnicodeString folded = core::toUnicode(text);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    return folded;
}

namespace {

bool replaceIn(RuleText& text, const core::Regex& regex, const core::RegexTemplate& replacement) {
    if (!regex.replaceAllInPlace(text.unicode(), replacement)) {
        return false;
    }
    text.markChanged();
    return true;
}

}  // namespace

WholeWordRule::WholeWordRule(std::string_view key, std::string_view replacement, RuleGuard guard)
    // An empty key would match at every word boundary; it is no rule.
    : regex_(key.empty() ? core::Regex()
                         : core::Regex(std::string(guard.before) + core::wholeWordPattern(key) +
                                           std::string(guard.after),
                                       core::RegexFlags::caseInsensitive)),
      replacement_(regex_.makeTemplate(replacement)),
      foldedKey_(foldedLiteral(key)) {}

bool WholeWordRule::applyTo(RuleText& text) const {
    if (!regex_.isValid() || !text.mayContain(foldedKey_)) {
        return false;
    }
    return replaceIn(text, regex_, replacement_);
}

PatternRule::PatternRule(std::string_view pattern, std::string_view replacement,
                         core::RegexFlags flags,
                         const std::vector<std::string_view>& requiredLiterals)
    : regex_(pattern, flags), replacement_(regex_.makeTemplate(replacement)) {
    for (const auto literal : requiredLiterals) {
        foldedLiterals_.push_back(foldedLiteral(literal));
    }
}

bool PatternRule::applyTo(RuleText& text) const {
    if (!regex_.isValid()) {
        return false;
    }
    for (const auto& literal : foldedLiterals_) {
        if (!text.mayContain(literal)) {
            return false;
        }
    }
    return replaceIn(text, regex_, replacement_);
}

std::string replaceWholeWord(std::string_view text, std::string_view key,
                             std::string_view replacement) {
    RuleText ruleText(text);
    WholeWordRule(key, replacement).applyTo(ruleText);
    return ruleText.utf8();
}

}  // namespace dovren
