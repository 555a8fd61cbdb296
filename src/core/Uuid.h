#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dovren::core {

// A 128-bit identifier in the 8-4-4-4-12 hexadecimal form. Written upper-case, read in any case.
class Uuid {
  public:
    using Bytes = std::array<std::uint8_t, 16>;

    // The nil identifier (all zeros).
    Uuid() = default;
    explicit Uuid(const Bytes& bytes) : bytes_(bytes) {}

    // A new random (version 4) identifier from the kernel's random source.
    static Uuid random();
    // Reads "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in any case; nullopt for any other text.
    static std::optional<Uuid> parse(std::string_view text);

    // The upper-case 36-character form.
    std::string toString() const;
    const Bytes& bytes() const { return bytes_; }
    bool isNil() const;

    friend bool operator==(const Uuid&, const Uuid&) = default;
    friend std::strong_ordering operator<=>(const Uuid&, const Uuid&) = default;

  private:
    Bytes bytes_{};
};

// JSON form: the upper-case string. Reading a string that is not a UUID throws
// nlohmann::json::type_error, like any other wrong type.
void to_json(nlohmann::json& json, const Uuid& uuid);
void from_json(const nlohmann::json& json, Uuid& uuid);

}  // namespace dovren::core

template <>
struct std::hash<dovren::core::Uuid> {
    std::size_t operator()(const dovren::core::Uuid& uuid) const noexcept;
};
