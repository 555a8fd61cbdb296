#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakePasteboard.h"
#include "platform/PrimarySelection.h"

namespace dovren::testing_support {

// The focused text field of the application in front, answering the editing chords the
// executor sends in the project's key space, with an undo of each edit. Offsets are bytes; the
// caret is the selection's end. As the desktop's primary selection it holds the text selected
// last, as an application claims it.
class FakeTextField final : public platform::PrimarySelection {
  public:
    std::string text;
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0;
    // When false, Command-C copies nothing (a field that refuses to copy, or no field at all).
    bool copies = true;
    // When true, Command-C without a selection copies the caret's line and its line break, as
    // code editors do.
    bool copiesLineWithoutSelection = false;
    // The text selected last (what the field claimed as the primary selection).
    std::string primary;

    explicit FakeTextField(fakes::FakePasteboard& pasteboard) : pasteboard_(pasteboard) {}

    void attach(fakes::FakeKeySynthesizer& keys) {
        keys.onKeyPress = [this](const fakes::FakeKeySynthesizer::KeyPress& press) {
            handle(press);
        };
    }
    void set(std::string value, std::size_t start, std::size_t end) {
        text = std::move(value);
        selectionStart = start;
        selectionEnd = end;
        claimSelection();
    }
    void setWithCaretAtEnd(std::string value) {
        const std::size_t end = value.size();
        set(std::move(value), end, end);
    }
    std::string selection() const {
        return text.substr(selectionStart, selectionEnd - selectionStart);
    }
    std::optional<std::string> selectedText() const override { return primary; }
    // Text typed or inserted at the caret, in place of the selection.
    void type(const std::string& typed) { replaceSelection(typed); }

  private:
    void handle(const fakes::FakeKeySynthesizer::KeyPress& press) {
        namespace key = platform::key;
        namespace modifier = platform::modifier;
        if (press.modifiers == modifier::command && press.key == key::a) {
            selectionStart = 0;
            selectionEnd = text.size();
            claimSelection();
        } else if (press.modifiers == modifier::command && press.key == key::c) {
            const std::string copied = selectionStart != selectionEnd ? selection()
                                       : copiesLineWithoutSelection   ? caretLine() + "\n"
                                                                      : "";
            if (copies && !copied.empty()) {
                pasteboard_.copyFromElsewhere({{{platform::Pasteboard::plainTextType, copied}}});
            }
        } else if (press.modifiers == modifier::command && press.key == key::z) {
            step(undoStack_, redoStack_);
        } else if (press.modifiers == (modifier::command | modifier::shift) &&
                   press.key == key::z) {
            step(redoStack_, undoStack_);
        } else if (press.modifiers == modifier::shift && press.key == key::leftArrow) {
            if (selectionStart > 0) {
                --selectionStart;
            }
            claimSelection();
        } else if (press.modifiers == modifier::command && press.key == key::v) {
            if (const auto pasted = pasteboard_.string()) {
                replaceSelection(*pasted);
            }
        } else if (press.modifiers == 0 && press.key == key::deleteKey) {
            if (selectionStart == selectionEnd && selectionStart > 0) {
                --selectionStart;
            }
            replaceSelection("");
        } else if (press.modifiers == 0 && press.key == key::rightArrow) {
            // A selection ends at its end; without one the caret moves a character on.
            if (selectionStart == selectionEnd && selectionEnd < text.size()) {
                ++selectionEnd;
            }
            selectionStart = selectionEnd;
        } else if (press.modifiers == modifier::command && press.key == key::leftArrow) {
            selectionStart = selectionEnd = lineStart();
        } else if (press.modifiers == (modifier::command | modifier::shift) &&
                   press.key == key::leftArrow) {
            selectionStart = lineStart();
            claimSelection();
        } else if (press.modifiers == (modifier::option | modifier::shift) &&
                   press.key == key::leftArrow) {
            while (selectionStart > 0 && text[selectionStart - 1] == ' ') {
                --selectionStart;
            }
            while (selectionStart > 0 && text[selectionStart - 1] != ' ') {
                --selectionStart;
            }
            claimSelection();
        }
    }
    void claimSelection() {
        if (selectionStart != selectionEnd) {
            primary = selection();
        }
    }
    std::size_t lineStart() const {
        const auto newline =
            selectionEnd == 0 ? std::string::npos : text.rfind('\n', selectionEnd - 1);
        return newline == std::string::npos ? 0 : newline + 1;
    }
    std::string caretLine() const {
        const auto begin = text.rfind('\n', selectionEnd == 0 ? 0 : selectionEnd - 1);
        const auto from = begin == std::string::npos ? 0 : begin + 1;
        return text.substr(from, text.find('\n', selectionEnd) - from);
    }
    using State = std::tuple<std::string, std::size_t, std::size_t>;
    // Goes back to the newest state of `from`, keeping the present one in `to`.
    void step(std::vector<State>& from, std::vector<State>& to) {
        if (!from.empty()) {
            to.emplace_back(text, selectionStart, selectionEnd);
            std::tie(text, selectionStart, selectionEnd) = from.back();
            from.pop_back();
        }
    }
    void replaceSelection(const std::string& replacement) {
        undoStack_.emplace_back(text, selectionStart, selectionEnd);
        redoStack_.clear();
        text.replace(selectionStart, selectionEnd - selectionStart, replacement);
        selectionStart += replacement.size();
        selectionEnd = selectionStart;
    }

    fakes::FakePasteboard& pasteboard_;
    std::vector<State> undoStack_;
    std::vector<State> redoStack_;
};

}  // namespace dovren::testing_support
