#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TextInsertion.h"
#include "core/Scheduler.h"
#include "core/Task.h"
#include "platform/Pasteboard.h"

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
// paste chord, else types it. Main thread.
class TextInserter final : public TextInsertion {
  public:
    // How long the target may take to read the pasted text before the clipboard gets its old
    // contents back. A target reads it when it handles the paste chord, which a busy one does
    // late; a restore before that would paste the old contents instead.
    static constexpr core::Duration kPasteboardRestoreDelay = std::chrono::milliseconds(1500);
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
    // paste chord was sent.
    bool insertViaClipboard(const std::string& text);
    // Types the text as key events; true when it was typed.
    core::Task<bool> insertTextViaKeyboard(std::string text);

  private:
    // The clipboard contents to put back once the pasted text has been read.
    struct PendingRestore {
        std::vector<platform::PasteboardEntry> savedEntries;
        // The clipboard's change count right after the text was written; any other count means
        // that somebody else has written since, and their contents stay.
        std::int64_t changeCountAfterWrite = 0;
        core::TimerHandle timer;
    };

    bool simulatePaste();
    void restorePasteboard(const std::vector<platform::PasteboardEntry>& savedEntries);
    void finishPendingRestore();

    core::Scheduler& scheduler_;
    platform::Workspace& workspace_;
    platform::Accessibility& accessibility_;
    platform::Pasteboard& pasteboard_;
    platform::KeySynthesizer& keys_;
    InsertionTracker* tracker_;
    std::function<bool()> isAutoLearningEnabled_;
    std::optional<PendingRestore> pendingRestore_;
    // Dropped first on destruction; awaiting operations hold it weakly.
    std::shared_ptr<TextInserter*> self_;
};

}  // namespace dovren
