#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/ParsedVoiceCommand.h"

// Exclamations said before a command that takes words back ("oops, scratch that", "no wait,
// delete that", "ugh never mind"), and the short retractions said as a whole command ("forget
// it", "cancel that").
namespace dovren::commands {

// True for a word that is an exclamation of dismay or a call to stop ("oops", "ugh", "no",
// "wait").
bool isInterjection(std::string_view word);

// The erase a short retraction asks for when it is all that was said ("never mind that" as
// "never mind", "cancel that" as "forget that"), or nothing. Before a remark it is part of the
// remark ("forget it, I'll do it myself").
std::optional<ParsedVoiceCommand> retractionNamed(const std::string& text);

// Of two commands said one after the other to take words back, the one that acts: the one that
// takes away more when both erase ("oops never mind" erases what "never mind" erases), otherwise
// the later one, which names what to do ("oops undo that").
const ParsedVoiceCommand& strongerOf(const ParsedVoiceCommand& earlier,
                                     const ParsedVoiceCommand& later);

}  // namespace dovren::commands
