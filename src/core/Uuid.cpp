/*
 * Creates, reads and writes 16-byte identifiers, with JSON conversion and a hash built on the same
 * bytes. Text goes through parse and toString, which agree on the hyphen places: parse checks them
 * by character position, toString inserts them by byte index. from_json turns parse's nullopt into
 * an exception, so a failed read leaves the target unchanged.
 */
#include "core/Uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace dovren::core {

namespace {

constexpr char upperHexDigits[] = "0123456789ABCDEF";

// Offsets of the four hyphens in the 36-character form.
constexpr bool isHyphenPosition(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void fillRandom(std::uint8_t* data, std::size_t size) {
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked for or be interrupted by a signal, so the loop
    // continues from what is already filled.
    while (filled < size) {
        const ssize_t n = getrandom(data + filled, size - filled, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error(std::string("getrandom failed: ") + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(n);
    }
}

}  // namespace

Uuid Uuid::random() {
    Bytes bytes;
    fillRandom(bytes.data(), bytes.size());
    // Only the high bits are replaced and the rest stay random: 0xAB in byte 6 becomes 0x4B, and
    // 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    Bytes bytes{};
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            continue;
        }
        const int value = hexValue(text[i]);
        if (value < 0) {
            return std::nullopt;
        }
        // The first digit of a pair is shifted up by the second: for "3f" the byte is 0x03, then
        // 0x3F. The 32 digits left after the hyphens fill the 16 bytes exactly.
        bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] << 4 | value);
        ++nibble;
    }
    return Uuid(bytes);
}

std::string Uuid::toString() const {
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Before bytes 4, 6, 8 and 10 the text is 8, 13, 18 and 23 characters long, the places
        // isHyphenPosition names.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(upperHexDigits[bytes_[i] >> 4]);
        text.push_back(upperHexDigits[bytes_[i] & 0x0F]);
    }
    return text;
}

bool Uuid::isNil() const {
    return *this == Uuid();
}

void to_json(nlohmann::json& json, const Uuid& uuid) {
    json = uuid.toString();
}

void from_json(const nlohmann::json& json, Uuid& uuid) {
    if (!json.is_string()) {
        throw nlohmann::json::type_error::create(302, "a UUID must be a string", &json);
    }
    const auto parsed = Uuid::parse(json.get_ref<const std::string&>());
    if (!parsed) {
        throw nlohmann::json::type_error::create(302, "not a UUID string", &json);
    }
    uuid = *parsed;
}

}  // namespace dovren::core

std::size_t std::hash<dovren::core::Uuid>::operator()(
    const dovren::core::Uuid& uuid) const noexcept {
    // The bytes are random already; fold them into one word.
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::memcpy(&high, uuid.bytes().data(), 8);
    std::memcpy(&low, uuid.bytes().data() + 8, 8);
    // The multiplication makes the two halves count differently; a plain XOR would give zero for
    // equal halves and the same hash when they are swapped.
    return static_cast<std::size_t>(high ^ (low * 0x9E3779B97F4A7C15ULL));
}
