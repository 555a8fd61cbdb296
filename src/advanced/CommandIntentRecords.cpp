/*
 * Builds the command and suggestion records and answers questions about the engine's state. The
 * two factories give every record a new random id and move the passed texts and containers into
 * it.
 */
#include "advanced/CommandIntentRecords.h"

#include <algorithm>
#include <cmath>

namespace dovren {

// Must agree with the factories in the header that take a text: a new state with a text has to be
// added here too.
bool CommandState::carriesText() const {
    return kind_ == Kind::recognizing || kind_ == Kind::confirming || kind_ == Kind::error;
}

std::string_view caseName(CommandState::Kind kind) {
    switch (kind) {
        case CommandState::Kind::idle:
            return "idle";
        case CommandState::Kind::listening:
            return "listening";
        case CommandState::Kind::recognizing:
            return "recognizing";
        case CommandState::Kind::confirming:
            return "confirming";
        case CommandState::Kind::executing:
            return "executing";
        case CommandState::Kind::awaitingFollowUp:
            return "awaitingFollowUp";
        case CommandState::Kind::error:
            return "error";
    }
    // Reached only by a value outside the enum; with no default case above, compilers can warn
    // about a kind left out.
    return "idle";
}

RecognizedCommand RecognizedCommand::make(CommandIntent intent, float confidence,
                                          std::string rawText,
                                          std::map<std::string, std::string> parameters,
                                          std::vector<CommandAlternative> alternatives,
                                          core::WallTime now) {
    RecognizedCommand command;
    command.id = core::Uuid::random();
    command.intent = intent;
    // NaN is handled first because every comparison with it is false, so clamp would pass it
    // through. 1.3 becomes 1, -0.2 becomes 0 and NaN becomes 0.
    command.confidence = std::isnan(confidence) ? 0.0f : std::clamp(confidence, 0.0f, 1.0f);
    command.rawText = std::move(rawText);
    command.parameters = std::move(parameters);
    command.alternatives = std::move(alternatives);
    command.timestamp = now;
    return command;
}

CommandSuggestion CommandSuggestion::make(CommandIntent intent, std::string displayText,
                                          float confidence, SuggestionReason reason) {
    // Unlike a recognised command's, this confidence is stored as given, without limiting.
    return CommandSuggestion{core::Uuid::random(), intent, std::move(displayText), confidence,
                             reason};
}

}  // namespace dovren
