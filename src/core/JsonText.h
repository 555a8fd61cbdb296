#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dovren::core {

// Compact JSON text (no blanks, no line breaks). nullopt when a string in the value is not valid
// UTF-8, so that a caller stores nothing rather than something it cannot read back.
std::optional<std::string> encodeJsonCompact(const nlohmann::json& value);

// The deepest nesting of arrays and objects that parseJson accepts. Copying, comparing and
// writing a JSON value recurse once per level, so deeper values would overflow the stack.
inline constexpr int kMaxJsonNesting = 256;

// Parses one JSON document (surrounding white space allowed, nothing else after it); nullopt for
// text that is not valid JSON or nests arrays and objects deeper than kMaxJsonNesting. Never
// throws. Every JSON read of stored or outside data goes through here.
std::optional<nlohmann::json> parseJson(std::string_view text);

}  // namespace dovren::core
