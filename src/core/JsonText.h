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

// What can be read of a JSON document that breaks off, for a stored file cut short or damaged:
// the part before the fault, with the arrays and objects still open there closed. An array keeps
// its complete elements; an object keeps its complete members and the array or object it was
// reading, with what that holds so far. A string, literal or number cut by the fault is dropped,
// and so is a number the fault follows directly (it may have lost digits). A document without a
// fault reads whole; nullopt when no value was begun before the fault, and for a document that
// nests deeper than kMaxJsonNesting, as in parseJson. Never throws.
std::optional<nlohmann::json> parseJsonPrefix(std::string_view text);

}  // namespace dovren::core
