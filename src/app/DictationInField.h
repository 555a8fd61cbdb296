#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovren {

// Where the dictation under way stands in the target field, step by step along the field's
// undo history during one dictation. A command that works on the field's text has what was said
// before it inserted first; an AI rewrite puts its rewrite in the dictation's place. Either way
// part of the dictation is then in the field, and the release inserts only what was said after.
class DictationInField {
  public:
    struct Placed {
        // The transcript up to the command that put the dictation in the field.
        std::string said;
        // What of the dictation (or of its rewrite) stands just before the caret.
        std::string text;
        // A command selected it with the text around it: what goes in next replaces them.
        bool selected = false;
    };

    void clear();
    // The field changed: the newest step, and where the dictation stands after it (none: not in
    // the field).
    void edited(std::optional<Placed> placed);
    // A command selected the dictation with the text around it (no step of its own).
    void selected();
    // The newest step was taken back.
    void undone();
    // The step taken back last was put back.
    void redone();
    // Where the dictation stands; none when nothing of it is in the field.
    const Placed* current() const;

  private:
    std::vector<std::optional<Placed>> done_;
    std::vector<std::optional<Placed>> undone_;
};

// What goes into the field after the dictated text `before` so that `next` reads as its
// continuation: `next`, with a blank first unless one of them already separates the two.
std::string continuation(std::string_view before, std::string_view next);

}  // namespace dovren
