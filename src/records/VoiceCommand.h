#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace dovren {

// The kind of a spoken command of the segment voice-command processor
// (VoiceCommandProcessor::CommandCategory).
enum class VoiceCommandCategory {
    deletion,
    correction,
    navigation,
    formatting,
    punctuation,
    control,
    custom,
};

inline constexpr std::array<VoiceCommandCategory, 7> kAllVoiceCommandCategories = {
    VoiceCommandCategory::deletion,    VoiceCommandCategory::correction,
    VoiceCommandCategory::navigation,  VoiceCommandCategory::formatting,
    VoiceCommandCategory::punctuation, VoiceCommandCategory::control,
    VoiceCommandCategory::custom};

// The raw value ("deletion", ..., "custom").
std::string_view toString(VoiceCommandCategory category);
// An exact match of a raw value; absent for any other string.
std::optional<VoiceCommandCategory> voiceCommandCategoryFromString(std::string_view value);

enum class CursorDirection { back, forward, up, down, startOfLine, endOfLine };

enum class FormatStyle { uppercase, lowercase, capitalize, bold, italic, underline };

// What a spoken command does: one of twelve cases, some with a payload.
class CommandAction {
  public:
    struct DeleteWords {
        int count = 0;  // how many words to delete from the end
        bool operator==(const DeleteWords&) const = default;
    };
    struct ReplaceWord {
        std::string text;
        std::string with;
        bool operator==(const ReplaceWord&) const = default;
    };
    struct Insert {
        std::string text;
        bool operator==(const Insert&) const = default;
    };
    struct MoveCursor {
        CursorDirection direction = CursorDirection::back;
        bool operator==(const MoveCursor&) const = default;
    };
    struct Format {
        FormatStyle style = FormatStyle::uppercase;
        bool operator==(const Format&) const = default;
    };
    struct DeleteAll {
        bool operator==(const DeleteAll&) const = default;
    };
    struct DeleteSentence {
        bool operator==(const DeleteSentence&) const = default;
    };
    struct DeleteLine {
        bool operator==(const DeleteLine&) const = default;
    };
    // Replace with the words spoken after the command phrase (the command's parameter).
    struct ReplaceWithFollowing {
        bool operator==(const ReplaceWithFollowing&) const = default;
    };
    struct StopListening {
        bool operator==(const StopListening&) const = default;
    };
    struct Pause {
        bool operator==(const Pause&) const = default;
    };
    struct Resume {
        bool operator==(const Resume&) const = default;
    };

    // The alternatives in declaration order; Kind follows the same order.
    using Value = std::variant<DeleteWords, ReplaceWord, Insert, MoveCursor, Format, DeleteAll,
                               DeleteSentence, DeleteLine, ReplaceWithFollowing, StopListening,
                               Pause, Resume>;
    enum class Kind {
        deleteWords,
        replaceWord,
        insert,
        moveCursor,
        format,
        deleteAll,
        deleteSentence,
        deleteLine,
        replaceWithFollowing,
        stopListening,
        pause,
        resume,
    };

    explicit CommandAction(Value value) : value_(std::move(value)) {}

    static CommandAction deleteWords(int count) { return CommandAction(DeleteWords{count}); }
    static CommandAction replaceWord(std::string text, std::string with) {
        return CommandAction(ReplaceWord{std::move(text), std::move(with)});
    }
    static CommandAction insert(std::string text) { return CommandAction(Insert{std::move(text)}); }
    static CommandAction moveCursor(CursorDirection direction) {
        return CommandAction(MoveCursor{direction});
    }
    static CommandAction format(FormatStyle style) { return CommandAction(Format{style}); }
    static CommandAction deleteAll() { return CommandAction(DeleteAll{}); }
    static CommandAction deleteSentence() { return CommandAction(DeleteSentence{}); }
    static CommandAction deleteLine() { return CommandAction(DeleteLine{}); }
    static CommandAction replaceWithFollowing() { return CommandAction(ReplaceWithFollowing{}); }
    static CommandAction stopListening() { return CommandAction(StopListening{}); }
    static CommandAction pause() { return CommandAction(Pause{}); }
    static CommandAction resume() { return CommandAction(Resume{}); }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    const Value& value() const { return value_; }
    // The payload of the given case, or null when the action is another case.
    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value_);
    }

    bool operator==(const CommandAction&) const = default;

  private:
    Value value_;
};

// A spoken command as the segment voice-command processor recognised it.
struct VoiceCommand {
    VoiceCommandCategory category;
    CommandAction action;
    std::string originalText;              // as spoken, before lower-casing and trimming
    std::optional<std::string> parameter;  // the words after the phrase, or a macro's text
};

}  // namespace dovren
