#pragma once

#include <cstddef>
#include <string>

#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakePasteboard.h"

namespace dovren::testing_support {

// The focused text field of the application in front, answering the editing chords the
// executor sends in the project's key space. Offsets are bytes; the caret is the selection's
// end.
class FakeTextField {
  public:
    std::string text;
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0;
    // When false, Command-C copies nothing (a field that refuses to copy, or no field at all).
    bool copies = true;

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
    }
    void setWithCaretAtEnd(std::string value) {
        const std::size_t end = value.size();
        set(std::move(value), end, end);
    }
    std::string selection() const {
        return text.substr(selectionStart, selectionEnd - selectionStart);
    }

  private:
    void handle(const fakes::FakeKeySynthesizer::KeyPress& press) {
        namespace key = platform::key;
        namespace modifier = platform::modifier;
        if (press.modifiers == modifier::command && press.key == key::a) {
            selectionStart = 0;
            selectionEnd = text.size();
        } else if (press.modifiers == modifier::command && press.key == key::c) {
            if (copies && selectionStart != selectionEnd) {
                pasteboard_.copyFromElsewhere(
                    {{{platform::Pasteboard::plainTextType, selection()}}});
            }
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
            selectionStart = selectionEnd;
        } else if (press.modifiers == (modifier::option | modifier::shift) &&
                   press.key == key::leftArrow) {
            while (selectionStart > 0 && text[selectionStart - 1] == ' ') {
                --selectionStart;
            }
            while (selectionStart > 0 && text[selectionStart - 1] != ' ') {
                --selectionStart;
            }
        }
    }
    void replaceSelection(const std::string& replacement) {
        text.replace(selectionStart, selectionEnd - selectionStart, replacement);
        selectionStart += replacement.size();
        selectionEnd = selectionStart;
    }

    fakes::FakePasteboard& pasteboard_;
};

}  // namespace dovren::testing_support
