#pragma once

#include <map>
#include <optional>
#include <set>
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

// The most elements to keep of the lists that members of a top-level object hold, by the
// member's name.
using JsonListLimits = std::map<std::string, std::size_t, std::less<>>;

// parseJson, keeping only the first elements of the lists named in limits; the others are read
// past without being built.
std::optional<nlohmann::json> parseJson(std::string_view text, const JsonListLimits& limits);

// What can be read of a JSON document that breaks off, for a stored file cut short or damaged:
// the part before the fault, with the arrays and objects still open there closed. An array keeps
// its complete elements; an object keeps its complete members and the array or object it was
// reading, with what that holds so far. A string, literal or number cut by the fault is dropped,
// and so is a number the fault follows directly (it may have lost digits). A document without a
// fault reads whole; nullopt when no value was begun before the fault, and for a document that
// nests deeper than kMaxJsonNesting, as in parseJson. Never throws.
std::optional<nlohmann::json> parseJsonPrefix(std::string_view text);

// What a damaged JSON document still holds, for a stored file: the part before a fault, as
// parseJsonPrefix reads it, with the texts mended and less the values that cannot be read. In a
// text, bytes that are not UTF-8 and a lone surrogate become U+FFFD and a raw control character
// is kept (escaped). A string that even so is not valid (a bad escape) and a value nesting
// deeper than kMaxJsonNesting become null where they stood; a member whose name is not valid
// text is left out. Reading goes on after them.
struct SalvagedJson {
    nlohmann::json value;
    // Whether the text breaks off before the document ends (cut short or garbled).
    bool brokeOff = false;
    // The members of the top-level object that lost a value (an unreadable name counts as "").
    std::set<std::string> damagedMembers;
    // The members of the top-level object with a text that lost characters to U+FFFD.
    std::set<std::string> mendedMembers;
    // Whether the text was read as it stands, with nothing broken off, mended or left out (a list
    // element past its limit is not read, whatever it holds).
    bool valid = false;
};

// nullopt when no value was begun before a fault. As in parseJson, only the first elements of
// the lists named in limits are kept. Never throws.
std::optional<SalvagedJson> salvageJson(std::string_view text, const JsonListLimits& limits = {});

}  // namespace dovren::core
