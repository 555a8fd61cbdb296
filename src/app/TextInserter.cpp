#include "app/TextInserter.h"

#include <unicode/utf16.h>

#include <iostream>
#include <string_view>
#include <utility>

#include "app/InsertionTracker.h"
#include "core/TextUnicode.h"
#include "platform/Accessibility.h"
#include "platform/KeyCodes.h"
#include "platform/KeySynthesizer.h"
#include "platform/Workspace.h"

namespace dovren {

namespace {

namespace key = platform::key;
namespace modifier = platform::modifier;
using platform::AccessibilityError;
using platform::TextRange;

// Whether a UTF-16 offset falls between the two halves of a surrogate pair, where no character
// boundary is.
bool splitsSurrogatePair(const icu::UnicodeString& units, std::int64_t offset) {
    return offset > 0 && offset < units.length() &&
           U16_IS_LEAD(units.charAt(static_cast<int32_t>(offset - 1))) &&
           U16_IS_TRAIL(units.charAt(static_cast<int32_t>(offset)));
}

// Command-V in the project's key space: the desktop layer sends Command chords with Control, so
// this arrives as Control-V, and as Control-Shift-V in a terminal. A terminal whose paste chord
// is not known to work (xterm) is refused one by the desktop layer.
platform::ModifierFlags pasteModifiers(AppCategory category) {
    return modifier::command | (category == AppCategory::terminal ? modifier::shift : 0);
}

std::string_view accessibilityFailureOf(AccessibilityError error) {
    switch (error) {
        case AccessibilityError::apiDisabled:
            return "no accessibility bus";
        case AccessibilityError::noFocusedApplication:
        case AccessibilityError::noFocusedElement:
            return "no focused text element reachable";
        default:
            return platform::toString(error);
    }
}

constexpr core::LogWriter kInsertionLog{"TextInserter: ", true,
                                        core::LogEcho::prefixedMessageToStdout};

}  // namespace

TextInserter::TextInserter(Collaborators collaborators)
    : scheduler_(collaborators.scheduler),
      workspace_(collaborators.workspace),
      accessibility_(collaborators.accessibility),
      pasteboard_(collaborators.pasteboard),
      keys_(collaborators.keys),
      tracker_(collaborators.tracker),
      isAutoLearningEnabled_(std::move(collaborators.isAutoLearningEnabled)),
      log_(collaborators.log),
      self_(std::make_shared<TextInserter*>(this)) {}

TextInserter::~TextInserter() {
    // Quitting soon after a paste: the user's contents come back now, so that what outlives this
    // process (through a clipboard manager) is theirs and not the dictated text.
    if (pendingRestore_) {
        pendingRestore_->timer.cancel();
        finishPendingRestore();
    }
}

core::Task<bool> TextInserter::insertText(std::string text, std::optional<std::int32_t> targetPID) {
    if (text.empty()) {
        co_return false;
    }
    const auto alive = std::weak_ptr(self_);
    if (targetPID) {
        const bool frontmost = co_await ensureTargetFrontmost(*targetPID);
        if (alive.expired()) {
            co_return false;
        }
        if (!frontmost) {
            std::cerr << "TextInserter: aborting insert — target PID " << *targetPID
                      << " is not frontmost\n";
            co_return false;
        }
    }
    if (tracker_ && isAutoLearningEnabled_ && isAutoLearningEnabled_()) {
        // The tracker runs on its own once the insertion is under way; nobody waits for it.
        scheduler_.post([tracker = tracker_, text] { tracker->trackInsertion(text); });
    }

    const auto category = AppContext::current(workspace_).appCategory;
    if (co_await insertTextViaAccessibility(text)) {
        logInsertion("accessibility", category);
        co_return true;
    }
    if (alive.expired()) {
        co_return false;
    }
    if (pasteThroughClipboard(text, category)) {
        logInsertion("paste", category);
        co_return true;
    }
    if (co_await insertTextViaKeyboard(text)) {
        if (!alive.expired()) {
            logInsertion("typing", category);
        }
        co_return true;
    }
    std::cerr << "TextInserter: no insertion method could deliver the text\n";
    co_return false;
}

core::Task<bool> TextInserter::ensureTargetFrontmost(std::int32_t targetPID) {
    auto front = workspace_.frontmostApplication();
    if (front && front->processIdentifier == targetPID) {
        co_return true;
    }
    if (!front || front->processIdentifier != workspace_.currentProcessIdentifier()) {
        co_return false;
    }
    std::cerr << "TextInserter: Dovren stole focus; reactivating target PID " << targetPID << "\n";
    if (!workspace_.activateApplication(targetPID)) {
        co_return false;
    }
    const auto alive = std::weak_ptr(self_);
    co_await core::sleepFor(scheduler_, kReactivationWait);
    if (alive.expired()) {
        co_return false;
    }
    front = workspace_.frontmostApplication();
    co_return front && front->processIdentifier == targetPID;
}

core::Task<bool> TextInserter::insertTextViaAccessibility(std::string text) {
    accessibilityFailure_.clear();
    const auto alive = std::weak_ptr(self_);
    const auto lookup = co_await accessibility_.focusedElement();
    if (alive.expired()) {
        co_return false;
    }
    const auto element = lookup.element;
    if (!element) {
        accessibilityFailure_ = accessibilityFailureOf(lookup.error);
        co_return false;
    }
    const auto value = co_await element->value();
    if (alive.expired()) {
        co_return false;
    }
    if (!value) {
        accessibilityFailure_ = "the focused element holds no text";
        co_return false;
    }
    // Offsets are UTF-16 code units of the element's text; by default the text goes at the end.
    const auto units = core::toUnicode(*value);
    const std::int64_t length = units.length();
    TextRange replaced{length, 0};
    const auto selection = co_await element->selectedTextRange();
    if (alive.expired()) {
        co_return false;
    }
    if (selection) {
        replaced = selection->location == TextRange::notFound ? TextRange{length, 0} : *selection;
    }
    const std::int64_t end = replaced.location + replaced.length;
    if (replaced.location < 0 || replaced.length < 0 || end > length ||
        splitsSurrogatePair(units, replaced.location) || splitsSurrogatePair(units, end)) {
        accessibilityFailure_ = "the selection lies outside the element's text";
        co_return false;
    }
    // Only the selection changes; the rest of the field keeps its text, formatting and undo
    // history.
    const bool replacedText = co_await element->replaceText(replaced, std::move(text));
    if (!replacedText && !alive.expired()) {
        accessibilityFailure_ = "the element did not take the text";
    }
    co_return replacedText;
}

bool TextInserter::insertViaClipboard(const std::string& text) {
    return pasteThroughClipboard(text, AppContext::current(workspace_).appCategory);
}

bool TextInserter::pasteThroughClipboard(const std::string& text, AppCategory category) {
    // Where no paste chord can be sent, the clipboard is never written: a restore would leave
    // the user's contents owned by this process, and gone when it quits.
    if (!keys_.canPostKeyPress(key::v, pasteModifiers(category))) {
        return false;
    }
    // While an earlier paste's restore is pending and nobody has written since, the clipboard
    // holds that paste's text: the contents to keep are still the ones saved then.
    std::vector<platform::PasteboardEntry> saved;
    std::vector<std::function<void()>> afterRestore;
    if (pendingRestore_) {
        pendingRestore_->timer.cancel();
        if (holdsThePaste(*pendingRestore_)) {
            saved = std::move(pendingRestore_->savedEntries);
        } else {
            saved = pasteboard_.entries();
        }
        afterRestore = std::move(pendingRestore_->afterRestore);
        pendingRestore_.reset();
    } else {
        saved = pasteboard_.entries();
    }

    // Only there for the paste: clipboard managers that honour the mark keep no copy of it.
    pasteboard_.clearContents();
    pasteboard_.writeEntries(platform::Pasteboard::transientText(text));
    if (!simulatePaste(category)) {
        restorePasteboard(saved);
        for (auto& done : afterRestore) {
            done();
        }
        return false;
    }
    pendingRestore_ = PendingRestore{
        std::move(saved), pasteboard_.changeCount(), text, {}, {}, std::move(afterRestore)};
    scheduleRestore(scheduler_.now() + kPasteboardRestoreDelay);
    return true;
}

void TextInserter::scheduleRestore(core::TimePoint due) {
    pendingRestore_->due = due;
    pendingRestore_->timer.cancel();
    pendingRestore_->timer =
        scheduler_.postAfter(due - scheduler_.now(), [weak = std::weak_ptr(self_)] {
            if (auto self = weak.lock()) {
                (*self)->finishPendingRestore();
            }
        });
}

void TextInserter::finishPendingRestore() {
    if (!pendingRestore_) {
        return;
    }
    auto pending = std::move(*pendingRestore_);
    pendingRestore_.reset();
    if (holdsThePaste(pending)) {
        restorePasteboard(pending.savedEntries);
    }
    for (auto& done : pending.afterRestore) {
        done();
    }
}

// A clipboard manager may take the clipboard over with a copy of the pasted text: some take over
// every new clipboard, and any is asked to by a program that lost the clipboard to the paste but
// quits before it learns so. The copy is still the paste, and the user's contents replace it.
bool TextInserter::holdsThePaste(const PendingRestore& pending) const {
    return pasteboard_.changeCount() == pending.changeCountAfterWrite ||
           pasteboard_.string() == pending.pastedText;
}

void TextInserter::whenClipboardRestored(std::function<void()> done) {
    if (!pendingRestore_) {
        done();
        return;
    }
    pendingRestore_->afterRestore.push_back(std::move(done));
    if (const auto latest = scheduler_.now() + kQuittingRestoreWait;
        latest < pendingRestore_->due) {
        scheduleRestore(latest);
    }
}

core::Task<void> TextInserter::clipboardGivenBack() {
    static constexpr auto kCheckEvery = std::chrono::milliseconds(25);
    auto restored = std::make_shared<bool>(false);
    whenClipboardRestored([restored] { *restored = true; });
    while (!*restored) {
        if (!co_await core::sleepFor(scheduler_, kCheckEvery)) {
            break;
        }
    }
}

bool TextInserter::simulatePaste(AppCategory category) {
    // The desktop layer lets go of the keys the user still holds for the chord.
    if (!keys_.postKeyPress(key::v, pasteModifiers(category))) {
        std::cout << "TextInserter: Failed to send the paste keys\n";
        return false;
    }
    return true;
}

void TextInserter::restorePasteboard(const std::vector<platform::PasteboardEntry>& savedEntries) {
    pasteboard_.clearContents();
    if (!savedEntries.empty()) {
        pasteboard_.writeEntries(savedEntries);
    }
}

void TextInserter::logInsertion(std::string_view method, AppCategory category) const {
    std::string message = "Text inserted by ";
    message.append(method).append(" into an application of the kind ").append(toString(category));
    if (method != "accessibility") {
        message.append(" (direct insertion: ").append(accessibilityFailure_).append(")");
    }
    if (log_ != nullptr) {
        log_->write(kInsertionLog, message);
    } else {
        std::cout << kInsertionLog.prefix << message << std::endl;
    }
}

core::Task<bool> TextInserter::insertTextViaKeyboard(std::string text) {
    co_return co_await keys_.typeText(std::move(text));
}

}  // namespace dovren
