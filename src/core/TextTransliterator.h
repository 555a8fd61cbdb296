#pragma once

#include <string>
#include <string_view>

#include <unicode/unistr.h>

namespace dovren::core {

// ICU transliterations. Each ICU transliterator is created once per process and used under a
// lock. A transliterator that cannot be created, or a transform that fails, leaves the text as
// it was.
enum class TransliterationKind {
    anyToLatin,       // "Any-Latin": every script to Latin letters (with diacritics)
    stripDiacritics,  // "NFD; [:Nonspacing Mark:] Remove; NFC"
    hanToLatin,       // "Han-Latin": Mandarin pinyin with tone marks
    kanaToLatin,      // "Latin-Hiragana" run in reverse: hiragana to Latin
};

std::string transliterate(std::string_view text, TransliterationKind kind);
void transliterateInPlace(icu::UnicodeString& text, TransliterationKind kind);
// True when the ICU transliterator of this kind could be created.
bool isTransliteratorAvailable(TransliterationKind kind);

// Shorthands.
inline std::string toLatin(std::string_view text) {
    return transliterate(text, TransliterationKind::anyToLatin);
}
inline std::string stripDiacritics(std::string_view text) {
    return transliterate(text, TransliterationKind::stripDiacritics);
}

}  // namespace dovren::core
