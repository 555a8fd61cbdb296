#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TextInsertion.h"
#include "core/DiagnosticLog.h"
#include "core/Scheduler.h"
#include "core/Task.h"
#include "platform/Pasteboard.h"
#include "records/AppContext.h"

namespace dovren::platform {
class Accessibility;
class KeySynthesizer;
class Workspace;
}  // namespace dovren::platform

namespace dovren {

class InsertionTracker;

// Puts a finished transcript into the target application: it brings the target to the front
// again when this application took the focus, then writes into the focused text element through
// accessibility (replacing the selection only), else pastes it through the clipboard with the
// paste chord, else types it. The clipboard is touched only when the target takes the paste chord;
// a terminal without one gets the text typed and keeps the user's clipboard. Each insertion says
// once, in the diagnostic log and on standard output, how the text went in and what kind of
// application took it; never the text. Main thread.
class TextInserter final : public TextInsertion {
  public:
    // How long the target may take to read the pasted text before the clipboard gets its old
    // contents back. A target reads it when it handles the paste chord, which a busy one does
    // late; a restore before that would paste the old contents instead.
    static constexpr core::Duration kPasteboardRestoreDelay = std::chrono::milliseconds(1500);
    // How long quitting waits at most for a paste's restore: a target reads the paste at once
    // unless it is busy, and the user's contents must be back soon after the quit.
    static constexpr core::Duration kQuittingRestoreWait = std::chrono::milliseconds(500);
    // How long this application waits for the target to come to the front again.
    static constexpr core::Duration kReactivationWait = std::chrono::milliseconds(50);

    struct Collaborators {
        core::Scheduler& scheduler;
        platform::Workspace& workspace;
        platform::Accessibility& accessibility;
        platform::Pasteboard& pasteboard;
        platform::KeySynthesizer& keys;
        // Told about every inserted text while isAutoLearningEnabled says so; may be null.
        InsertionTracker* tracker = nullptr;
        std::function<bool()> isAutoLearningEnabled;
        // Where the line on each insertion goes besides standard output; may be null.
        core::DiagnosticLog* log = nullptr;
    };

    explicit TextInserter(Collaborators collaborators);
    ~TextInserter() override;
    TextInserter(const TextInserter&) = delete;
    TextInserter& operator=(const TextInserter&) = delete;

    core::Task<bool> insertText(std::string text, std::optional<std::int32_t> targetPID) override;

    // True when the target is frontmost on return; re-activates it only when this application
    // itself took the front.
    core::Task<bool> ensureTargetFrontmost(std::int32_t targetPID);
    // Replaces the focused element's selection (or inserts at its caret) through
    // accessibility; true when the element took the text.
    core::Task<bool> insertTextViaAccessibility(std::string text);
    // Pastes the text through the clipboard and restores the clipboard later; true when the
    // paste chord was sent. Where the application in front takes no paste chord, the clipboard
    // is left alone and the result is false.
    bool insertViaClipboard(const std::string& text);
    // Types the text as key events; true when it was typed.
    core::Task<bool> insertTextViaKeyboard(std::string text);
    // Runs done once the clipboard holds the user's contents again, for quitting: at once, or
    // when the last paste's restore is due but no later than kQuittingRestoreWait from now, so
    // that quitting leaves the target time to read the paste.
    void whenClipboardRestored(std::function<void()> done);
    // Waits as whenClipboardRestored does.
    core::Task<void> clipboardGivenBack() override;

  private:
    // The clipboard contents to put back once the pasted text has been read.
    struct PendingRestore {
        std::vector<platform::PasteboardEntry> savedEntries;
        // The clipboard's change count right after the text was written; any other count means
        // that somebody else has written since, and their contents stay, unless they are the
        // pasted text itself (see holdsThePaste).
        std::int64_t changeCountAfterWrite = 0;
        std::string pastedText;
        core::TimePoint due;
        core::TimerHandle timer;
        std::vector<std::function<void()>> afterRestore;
    };

    bool pasteThroughClipboard(const std::string& text, AppCategory category);
    bool simulatePaste(AppCategory category);
    void logInsertion(std::string_view method, AppCategory category) const;
    void restorePasteboard(const std::vector<platform::PasteboardEntry>& savedEntries);
    void finishPendingRestore();
    bool holdsThePaste(const PendingRestore& pending) const;
    void scheduleRestore(core::TimePoint due);

    core::Scheduler& scheduler_;
    platform::Workspace& workspace_;
    platform::Accessibility& accessibility_;
    platform::Pasteboard& pasteboard_;
    platform::KeySynthesizer& keys_;
    InsertionTracker* tracker_;
    std::function<bool()> isAutoLearningEnabled_;
    core::DiagnosticLog* log_;
    std::optional<PendingRestore> pendingRestore_;
    // Why the last insertion through accessibility did not take place, for the insertion's line.
    std::string accessibilityFailure_;
    // Dropped first on destruction; awaiting operations hold it weakly.
    std::shared_ptr<TextInserter*> self_;
};

}  // namespace dovren
