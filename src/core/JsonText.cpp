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
    auto parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace dovren::core
