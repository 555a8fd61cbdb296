#include "commands/SpokenLanguages.h"

#include <unordered_map>

#include <unicode/locid.h>
#include <unicode/unistr.h>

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
