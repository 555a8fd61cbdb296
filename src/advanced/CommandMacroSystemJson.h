#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "advanced/CommandMacroSystem.h"

// The macro file format: one JSON array of macro objects, every key required.
namespace dovren::macrojson {

std::string encode(const std::vector<CommandMacroSystem::Macro>& macros);

struct Decoded {
    std::vector<CommandMacroSystem::Macro> macros;
    // Elements of the array that were not macros and were left out.
    std::size_t skipped = 0;
};

// Nothing when the text is not a JSON array; else every element that decodes.
std::optional<Decoded> decode(std::string_view json);

}  // namespace dovren::macrojson
