/*
 * Computes SHA-256 through OpenSSL's EVP interface, for text in memory or for a file read in
 * pieces. Both functions start a context with startDigest, feed it and turn the result into text
 * with finishDigest.
 */
#include "speech/Sha256.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>
#include <vector>

namespace dovren {
namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextDeleter>;

// Null when the context cannot be allocated or initialised, so callers have one test for both.
DigestContext startDigest() {
    DigestContext context(EVP_MD_CTX_new());
    if (context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        context.reset();
    }
    return context;
}

std::optional<std::string> finishDigest(EVP_MD_CTX* context) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest.data(), &length) != 1) {
        return std::nullopt;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half comes first: 0x1f is written as "1f".
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0f]);
    }
    return text;
}

}  // namespace

std::string sha256Hex(std::string_view data) {
    auto context = startDigest();
    if (!context || EVP_DigestUpdate(context.get(), data.data(), data.size()) != 1) {
        // Failure gives an empty string, which no real digest is.
        return {};
    }
    return finishDigest(context.get()).value_or(std::string{});
}

std::optional<std::string> sha256OfFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    auto context = startDigest();
    if (!stream || !context) {
        return std::nullopt;
    }
    std::vector<char> piece(1 << 20);
    while (stream) {
        stream.read(piece.data(), std::streamsize(piece.size()));
        const auto read = stream.gcount();
        // The last read usually comes up short and sets the fail bit, yet gcount still tells how
        // many bytes arrived, and they must be hashed too.
        if (read > 0 && EVP_DigestUpdate(context.get(), piece.data(), std::size_t(read)) != 1) {
            return std::nullopt;
        }
    }
    // The loop also stops on a read error; only the end-of-file bit shows that the whole file was
    // hashed.
    if (!stream.eof()) {
        return std::nullopt;
    }
    return finishDigest(context.get());
}

}  // namespace dovren
