/*
 * Gives each confidence level its lowercase name and answers "low" for a value that is none of the
 * enumerators.
 */
#include "commands/CommandConfidence.h"

namespace dovren {

std::string_view toString(CommandConfidence confidence) {
    switch (confidence) {
        case CommandConfidence::low:
            return "low";
        case CommandConfidence::medium:
            return "medium";
        case CommandConfidence::high:
            return "high";
        case CommandConfidence::definite:
            return "definite";
    }
    return "low";
}

}  // namespace dovren
