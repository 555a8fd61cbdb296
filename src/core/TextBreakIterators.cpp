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

// exit() destroys the main thread's objects before it runs the atexit handlers, and a handler may
// still break text (the one that keeps an interrupted dictation logs its length); this flag,
// which has no destructor, outlives them and tells that the thread's iterators are gone.
thread_local bool threadIteratorsGone = false;

struct ThreadIterators {
    ThreadIterator slots[3];
    ~ThreadIterators() { threadIteratorsGone = true; }
};

// The thread's iterator of that kind, or nullptr once the thread's objects are destroyed.
ThreadIterator* threadIterator(TextBreakKind kind) {
    if (threadIteratorsGone) {
        return nullptr;
    }
    thread_local ThreadIterators iterators;
    ThreadIterator& slot = iterators.slots[static_cast<int>(kind)];
    if (!slot.iterator) {
        slot.iterator = createIterator(kind);
    }
    return &slot;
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
    // The thread's own iterator, a copy of it when a caller's visit re-enters, or one of its own
    // when the thread's are gone.
    ThreadIterator* slot = threadIterator(kind);
    std::unique_ptr<icu::BreakIterator> own;
    icu::BreakIterator* iterator = slot ? slot->iterator.get() : nullptr;
    if (!slot) {
        own = createIterator(kind);
        iterator = own.get();
    } else if (slot->inUse && iterator) {
        own.reset(iterator->clone());
        iterator = own.get();
    }
    const bool outermost = slot && !slot->inUse;
    if (slot) {
        slot->inUse = true;
    }
    struct Release {
        ThreadIterator* slot;
        bool outermost;
        ~Release() {
            if (outermost) {
                slot->inUse = false;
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
