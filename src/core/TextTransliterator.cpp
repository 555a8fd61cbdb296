/*
 * Runs text through ICU transliterators that are built on first use and then shared by all
 * callers. The string version converts to UTF-16, transforms in place and converts back. Creation
 * is guarded by a once_flag and use by a mutex, separately for each kind, so different kinds do
 * not block one another.
 */
#include "core/TextTransliterator.h"

#include <memory>
#include <mutex>

#include <unicode/translit.h>

#include "core/TextUnicode.h"

namespace dovren::core {

namespace {

struct SharedTransliterator {
    std::once_flag created;
    std::mutex mutex;  // ICU transliterators are not safe for concurrent use
    std::unique_ptr<icu::Transliterator> transliterator;
};

SharedTransliterator& sharedTransliterator(TransliterationKind kind) {
    // The enum value is the index, so the array must have a slot for each TransliterationKind; a
    // new kind needs a larger array as well as a case below.
    static SharedTransliterator shared[4];
    SharedTransliterator& entry = shared[static_cast<int>(kind)];
    std::call_once(entry.created, [&] {
        const char* id = "Any-Latin";
        UTransDirection direction = UTRANS_FORWARD;
        switch (kind) {
            case TransliterationKind::anyToLatin:
                id = "Any-Latin";
                break;
            case TransliterationKind::stripDiacritics:
                id = "NFD; [:Nonspacing Mark:] Remove; NFC";
                break;
            case TransliterationKind::hanToLatin:
                id = "Han-Latin";
                break;
            case TransliterationKind::kanaToLatin:
                id = "Latin-Hiragana";
                direction = UTRANS_REVERSE;
                break;
        }
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> created(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8(id), direction, status));
        // On failure the pointer stays null. The lambda still returns normally, so call_once
        // counts it as done and creation is not tried again.
        if (U_SUCCESS(status)) {
            entry.transliterator = std::move(created);
        }
    });
    return entry;
}

}  // namespace

void transliterateInPlace(icu::UnicodeString& text, TransliterationKind kind) {
    SharedTransliterator& entry = sharedTransliterator(kind);
    // Reading the pointer needs no lock: it is written only inside call_once, which has finished
    // by now.
    if (!entry.transliterator || text.isEmpty()) {
        return;
    }
    std::lock_guard lock(entry.mutex);
    entry.transliterator->transliterate(text);
}

std::string transliterate(std::string_view text, TransliterationKind kind) {
    icu::UnicodeString unicode = toUnicode(text);
    transliterateInPlace(unicode, kind);
    return toUtf8(unicode);
}

// The first query for a kind creates its transliterator.
bool isTransliteratorAvailable(TransliterationKind kind) {
    return sharedTransliterator(kind).transliterator != nullptr;
}

}  // namespace dovren::core
