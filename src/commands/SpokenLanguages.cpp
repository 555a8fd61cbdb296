#include "commands/SpokenLanguages.h"

#include <algorithm>
#include <unordered_map>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "commands/CommandText.h"
#include "core/TextCase.h"

namespace dovren::commands {
namespace {

// Names people use that are not ICU's display name of a language.
constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
    {"mandarin", "Mandarin Chinese"},
    {"farsi", "Persian"},
    {"brazilian portuguese", "Brazilian Portuguese"},
    {"simplified chinese", "Simplified Chinese"},
    {"traditional chinese", "Traditional Chinese"},
};

// Words that are no part of a language's name: what stands beside one ("to french for my boss").
constexpr std::string_view kNotInAName[] = {
    "a",    "an",  "the",  "this", "that",   "it",      "my",   "your", "our", "me",
    "them", "for", "so",   "as",   "before", "because", "and",  "or",   "to",  "into",
    "in",   "of",  "with", "now",  "please", "text",    "then", "but"};

// Words that make a form of a language that is no other language ("plain english").
constexpr std::string_view kStyles[] = {"plain",    "simple", "simpler", "clear", "clearer",
                                        "proper",   "good",   "better",  "basic", "correct",
                                        "everyday", "normal", "formal",  "casual"};

const std::unordered_map<std::string, std::string>& namesBySpokenForm() {
    static const auto names = [] {
        std::unordered_map<std::string, std::string> byLowerCase;
        for (const char* const* code = icu::Locale::getISOLanguages(); *code != nullptr; ++code) {
            icu::UnicodeString display;
            icu::Locale(*code).getDisplayLanguage(icu::Locale::getEnglish(), display);
            std::string name;
            display.toUTF8String(name);
            // A language without an English name is shown as its code.
            if (!name.empty() && name != *code) {
                byLowerCase.emplace(core::toLower(name), name);
            }
        }
        for (const auto& [spoken, name] : kAliases) {
            byLowerCase.emplace(spoken, name);
        }
        return byLowerCase;
    }();
    return names;
}

}  // namespace

std::optional<std::string> languageNamed(std::string_view spoken) {
    const auto& names = namesBySpokenForm();
    const auto found = names.find(core::toLower(spoken));
    if (found == names.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace dovren::commands

namespace dovren::commands {

std::optional<std::string> languageAsSaid(std::string_view spoken, bool anyName) {
    if (auto named = languageNamed(spoken)) {
        return named;
    }
    const auto words = splitAtSpaces(spoken);
    if (words.empty() || words.size() > 3) {
        return std::nullopt;
    }
    for (const auto& word : words) {
        if (std::find(std::begin(kNotInAName), std::end(kNotInAName), word) !=
            std::end(kNotInAName)) {
            return std::nullopt;
        }
    }
    if (!anyName &&
        (!languageNamed(words.back()) ||
         std::find(std::begin(kStyles), std::end(kStyles), words.front()) != std::end(kStyles))) {
        return std::nullopt;
    }
    return core::capitalizeWords(spoken);
}

}  // namespace dovren::commands
