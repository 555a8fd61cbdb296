/*
 * Keeps the fixed table of language codes and finds a code's index by a linear scan that ignores
 * the letter case of the input.
 */
#include "whisper/Languages.h"

#include <array>
#include <cctype>

namespace dovren::whisper {

namespace {

// A position in this table is the index handed out, so reordering or inserting entries would
// change the meaning of later ones; "yue" is 99.
constexpr std::array<std::string_view, 100> kCodes = {
    "en", "zh", "de", "es",  "ru", "ko", "fr", "ja", "pt", "tr",  "pl", "ca", "nl", "ar", "sv",
    "it", "id", "hi", "fi",  "vi", "he", "uk", "el", "ms", "cs",  "ro", "da", "hu", "ta", "no",
    "th", "ur", "hr", "bg",  "lt", "la", "mi", "ml", "cy", "sk",  "te", "fa", "lv", "bn", "sr",
    "az", "sl", "kn", "et",  "mk", "br", "eu", "is", "hy", "ne",  "mn", "bs", "kk", "sq", "sw",
    "gl", "mr", "pa", "si",  "km", "sn", "yo", "so", "af", "oc",  "ka", "be", "tg", "sd", "gu",
    "am", "yi", "lo", "uz",  "fo", "ht", "ps", "tk", "nn", "mt",  "sa", "lb", "my", "bo", "tl",
    "mg", "as", "tt", "haw", "ln", "ha", "ba", "jw", "su", "yue",
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only a is lowered, so b must already be lower case, as the table's entries are. The cast
        // is needed because tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::span<const std::string_view> languageCodes() {
    return kCodes;
}

std::optional<int> languageIndex(std::string_view code) {
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
        if (equalsIgnoringCase(code, kCodes[i])) {
            return int(i);
        }
    }
    return std::nullopt;
}

}  // namespace dovren::whisper
