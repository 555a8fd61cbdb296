#include "app/TextInserter.h"

#include <unicode/utf16.h>

#include <iostream>
#include <utility>

#include "app/InsertionTracker.h"
#include "core/TextUnicode.h"
#include "platform/Accessibility.h"
#include "platform/KeyCodes.h"
#include "platform/KeySynthesizer.h"
#include "platform/Workspace.h"
#include "records/AppContext.h"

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

}  // namespace

TextInserter::TextInserter(Collaborators collaborators)
    : scheduler_(collaborators.scheduler),
      workspace_(collaborators.workspace),
      accessibility_(collaborators.accessibility),
      pasteboard_(collaborators.pasteboard),
      keys_(collaborators.keys),
      tracker_(collaborators.tracker),
      isAutoLearningEnabled_(std::move(collaborators.isAutoLearningEnabled)),
      self_(std::make_shared<TextInserter*>(this)) {}

TextInserter::~TextInserter() {
    if (pendingRestore_) {
        pendingRestore_->timer.cancel();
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

    if (co_await insertTextViaAccessibility(text)) {
        co_return true;
    }
    if (alive.expired()) {
        co_return false;
    }
    if (insertViaClipboard(text)) {
        co_return true;
    }
    if (co_await insertTextViaKeyboard(text)) {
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
    const auto lookup = co_await accessibility_.focusedElement();
    const auto element = lookup.element;
    if (!element) {
        if (lookup.error == AccessibilityError::apiDisabled) {
            std::cout << "TextInserter: " << platform::kNoAccessibilityBusMessage << "\n";
        } else if (lookup.error == AccessibilityError::noFocusedApplication) {
            std::cout << "TextInserter: Could not get focused application\n";
        } else {
            std::cout << "TextInserter: Could not get focused UI element (result: "
                      << platform::toString(lookup.error) << ")\n";
        }
        std::cout << "TextInserter: No focused element found\n";
        co_return false;
    }
    const auto value = co_await element->value();
    if (!value) {
        co_return false;
    }
    // Offsets are UTF-16 code units of the element's text; by default the text goes at the end.
    const auto units = core::toUnicode(*value);
    const std::int64_t length = units.length();
    TextRange replaced{length, 0};
    if (const auto selection = co_await element->selectedTextRange()) {
        replaced = selection->location == TextRange::notFound ? TextRange{length, 0} : *selection;
    }
    const std::int64_t end = replaced.location + replaced.length;
    if (replaced.location < 0 || replaced.length < 0 || end > length ||
        splitsSurrogatePair(units, replaced.location) || splitsSurrogatePair(units, end)) {
        co_return false;
    }
    // Only the selection changes; the rest of the field keeps its text, formatting and undo
    // history.
    if (co_await element->replaceText(replaced, std::move(text))) {
        co_return true;
    }
    std::cout << "TextInserter: Accessibility API failed\n";
    co_return false;
}

bool TextInserter::insertViaClipboard(const std::string& text) {
    // While an earlier paste's restore is pending and nobody has written since, the clipboard
    // holds that paste's text: the contents to keep are still the ones saved then.
    std::vector<platform::PasteboardEntry> saved;
    if (pendingRestore_) {
        pendingRestore_->timer.cancel();
        if (pasteboard_.changeCount() == pendingRestore_->changeCountAfterWrite) {
            saved = std::move(pendingRestore_->savedEntries);
        } else {
            saved = pasteboard_.entries();
        }
        pendingRestore_.reset();
    } else {
        saved = pasteboard_.entries();
    }

    pasteboard_.clearContents();
    if (!pasteboard_.setString(text) || !simulatePaste()) {
        restorePasteboard(saved);
        return false;
    }
    pendingRestore_ = PendingRestore{std::move(saved), pasteboard_.changeCount(), {}};
    pendingRestore_->timer =
        scheduler_.postAfter(kPasteboardRestoreDelay, [weak = std::weak_ptr(self_)] {
            if (auto self = weak.lock()) {
                (*self)->finishPendingRestore();
            }
        });
    return true;
}

void TextInserter::finishPendingRestore() {
    if (!pendingRestore_) {
        return;
    }
    auto pending = std::move(*pendingRestore_);
    pendingRestore_.reset();
    if (pasteboard_.changeCount() == pending.changeCountAfterWrite) {
        restorePasteboard(pending.savedEntries);
    }
}

bool TextInserter::simulatePaste() {
    // Command-V in the project's key space: the desktop layer sends Command chords with Control,
    // so this arrives as Control-V, and as Control-Shift-V in a terminal. A terminal whose paste
    // chord is not known to work (xterm) gets no chord at all, and the text is typed instead. The
    // desktop layer also lets go of the keys the user still holds for the chord.
    const bool terminal = AppContext::current(workspace_).appCategory == AppCategory::terminal;
    const auto modifiers = modifier::command | (terminal ? modifier::shift : 0);
    if (!keys_.postKeyPress(key::v, modifiers)) {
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

core::Task<bool> TextInserter::insertTextViaKeyboard(std::string text) {
    co_return co_await keys_.typeText(std::move(text));
}

}  // namespace dovren
