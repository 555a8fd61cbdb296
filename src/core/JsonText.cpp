#include "core/JsonText.h"

namespace dovren::core {

std::optional<std::string> encodeJsonCompact(const nlohmann::json& value) {
    try {
        return value.dump();
    } catch (const nlohmann::json::type_error&) {
        return std::nullopt;  // a string that is not valid UTF-8
    }
}

std::optional<nlohmann::json> parseJson(std::string_view text) {
    // The parser itself is iterative; a value past the limit is dropped as it starts, so no deep
    // value is ever built.
    bool tooDeep = false;
    const auto limitNesting = [&tooDeep](int depth, nlohmann::json::parse_event_t event,
                                         const nlohmann::json&) {
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= kMaxJsonNesting) {
            tooDeep = true;
        }
        return !tooDeep;
    };
    auto parsed = nlohmann::json::parse(text, limitNesting, /*allow_exceptions=*/false);
    if (tooDeep || parsed.is_discarded()) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace dovren::core
