#pragma once

#include <cmath>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// JSON value forms shared by the learning files and the speaker profile file.
namespace dovren::json_values {

// A 32-bit float as a JSON number that reads back as the same float. The caller keeps
// non-finite values out: JSON has no form for them.
inline nlohmann::json encodeFloat(float value) {
    return static_cast<double>(value);
}

// A JSON number that is a finite 32-bit float; nullopt for anything else.
inline std::optional<float> decodeFiniteFloat(const nlohmann::json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const auto number = static_cast<float>(value.get<double>());
    return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

// A string member of an optional field (null already counts as absent).
inline std::optional<std::optional<std::string>> decodeOptionalString(const nlohmann::json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    return std::optional<std::string>(value.get<std::string>());
}

}  // namespace dovren::json_values
