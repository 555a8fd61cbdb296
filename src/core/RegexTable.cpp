#include "core/RegexTable.h"

#include "core/TextUnicode.h"

namespace dovren::core {

RegexTable::RegexTable(const std::vector<RegexRule>& rules, RegexFlags flags) {
    rules_.reserve(rules.size());
    for (const auto& rule : rules) {
        Regex regex(rule.pattern, flags);
        if (!regex.isValid()) {
            failedPatterns_.push_back(rule.pattern);
            continue;
        }
        RegexTemplate replacement = regex.makeTemplate(rule.replacement);
        rules_.push_back({std::move(regex), std::move(replacement), rule.replacement});
    }
}

std::string RegexTable::apply(std::string_view text) const {
    icu::UnicodeString unicode = toUnicode(text);
    if (!applyInPlace(unicode)) {
        return std::string(text);
    }
    return toUtf8(unicode);
}

bool RegexTable::applyInPlace(icu::UnicodeString& text) const {
    bool changed = false;
    for (const auto& rule : rules_) {
        changed = rule.regex.replaceAllInPlace(text, rule.replacement) || changed;
    }
    return changed;
}

}  // namespace dovren::core
