#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dovren {

// The steps that commands add to the target field's undo history during one dictation, and
// which of them put a rewrite of the dictation in its place. The dictation stands in the field
// as the newest rewrite not taken back; with none, it is still to be inserted.
class DictationRewrites {
  public:
    struct Rewrite {
        // The transcript up to the command that made the rewrite.
        std::string dictation;
        // The rewrite, as it went into the field.
        std::string text;
    };

    void clear();
    // A command changed the field: the newest step; `rewrite` when it replaced the dictation.
    void edited(std::optional<Rewrite> rewrite = std::nullopt);
    // The newest step was taken back.
    void undone();
    // The step taken back last was put back.
    void redone();
    // The rewrite standing in the field for the dictation; none when there is none.
    const Rewrite* standing() const;

  private:
    std::vector<std::optional<Rewrite>> done_;
    std::vector<std::optional<Rewrite>> undone_;
};

}  // namespace dovren
