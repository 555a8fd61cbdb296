#include "core/TextBreakIterators.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

namespace dovren::core {

namespace {

std::unique_ptr<icu::BreakIterator> createIterator(TextBreakKind kind) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator;
    switch (kind) {
        case TextBreakKind::character:
            iterator.reset(
                icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            break;
        case TextBreakKind::word:
            iterator.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
            break;
        case TextBreakKind::sentence:
            // "ss=standard" keeps common abbreviations ("Mr.", "e.g.") from ending a sentence.
            iterator.reset(icu::BreakIterator::createSentenceInstance(
                icu::Locale::createFromName("en@ss=standard"), status));
            break;
    }
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return iterator;
}

struct ThreadIterator {
    std::unique_ptr<icu::BreakIterator> iterator;
    bool inUse = false;
};

ThreadIterator& threadIterator(TextBreakKind kind) {
    thread_local ThreadIterator iterators[3];
    ThreadIterator& slot = iterators[static_cast<int>(kind)];
    if (!slot.iterator) {
        slot.iterator = createIterator(kind);
    }
    return slot;
}

struct UTextCloser {
    void operator()(UText* text) const { utext_close(text); }
};

}  // namespace

void forEachBreakSegment(std::string_view text, TextBreakKind kind,
                         const std::function<void(std::size_t, std::size_t, int32_t)>& visit) {
    if (text.empty()) {
        return;
    }
    // The thread's own iterator, or a copy of it when a caller's visit re-enters.
    ThreadIterator& slot = threadIterator(kind);
    std::unique_ptr<icu::BreakIterator> nested;
    icu::BreakIterator* iterator = slot.iterator.get();
    if (slot.inUse && iterator) {
        nested.reset(iterator->clone());
        iterator = nested.get();
    }
    const bool outermost = !slot.inUse;
    slot.inUse = true;
    struct Release {
        ThreadIterator& slot;
        bool outermost;
        ~Release() {
            if (outermost) {
                slot.inUse = false;
            }
        }
    } release{slot, outermost};
    UErrorCode status = U_ZERO_ERROR;
    // Over UTF-8 directly: the iterator's native indices are byte offsets.
    std::unique_ptr<UText, UTextCloser> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    if (!iterator || U_FAILURE(status)) {
        visit(0, text.size(), 0);
        return;
    }
    iterator->setText(utext.get(), status);
    if (U_FAILURE(status)) {
        visit(0, text.size(), 0);
        return;
    }
    int32_t start = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE;
         start = end, end = iterator->next()) {
        visit(static_cast<std::size_t>(start), static_cast<std::size_t>(end),
              iterator->getRuleStatus());
    }
    // Detach the iterator from the text before the text goes away.
    static const char16_t empty[] = u"";
    UText* none = utext_openUChars(nullptr, empty, 0, &status);
    iterator->setText(none, status);
    utext_close(none);
}

}  // namespace dovren::core
