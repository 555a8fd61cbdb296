#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dovren {

// SHA-256 digests as lower-case hexadecimal text.
std::string sha256Hex(std::string_view data);
// Reads the file in pieces; absent when it cannot be read to its end.
std::optional<std::string> sha256OfFile(const std::filesystem::path& file);

}  // namespace dovren
