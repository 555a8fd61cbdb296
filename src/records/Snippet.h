#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Uuid.h"

namespace dovren {

// A voice snippet: the spoken trigger is replaced by its content in the final clean-up.
struct Snippet {
    core::Uuid id;
    std::string trigger;
    std::string content;
    std::string description;

    bool operator==(const Snippet&) const = default;

    // The stored object: "id", "trigger", "content", "description".
    nlohmann::json toJson() const;
    // Absent when the value is not an object, a key is missing or null, or a value has the
    // wrong type.
    static std::optional<Snippet> fromJson(const nlohmann::json& value);
};

}  // namespace dovren

template <>
struct std::hash<dovren::Snippet> {
    std::size_t operator()(const dovren::Snippet& snippet) const noexcept;
};

// Lets the strict JSON readers take Snippet (and lists of it) as a field.
template <>
struct dovren::core::JsonDecode<dovren::Snippet> {
    static std::optional<dovren::Snippet> decode(const nlohmann::json& value) {
        return dovren::Snippet::fromJson(value);
    }
};
