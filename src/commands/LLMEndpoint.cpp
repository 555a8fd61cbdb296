/*
 * Turns endpoint text into a lowercase scheme, a bare lowercase host and a loopback flag. Text
 * with spaces or control characters is refused before libcurl sees it; libcurl then splits the
 * rest, and the host is classified from its spelling alone, without a name lookup.
 */
#include "commands/LLMEndpoint.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace dovren::commands {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::optional<std::string> part(CURLU* url, CURLUPart which) {
    char* value = nullptr;
    // libcurl allocates the returned string, so it is copied and then released with curl_free.
    if (curl_url_get(url, which, &value, 0) != CURLUE_OK || value == nullptr) {
        return std::nullopt;
    }
    std::string text(value);
    curl_free(value);
    return text;
}

std::string lowercaseAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isLoopbackHost(const std::string& host) {
    if (host == "localhost") {
        return true;
    }
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        // The address arrives in network byte order; after ntohl the top byte is the first octet,
        // 127 for 127.0.0.1.
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    }
    return false;
}

}  // namespace

std::optional<LLMEndpoint> LLMEndpoint::parse(std::string_view text) {
    const bool hasControlOrSpace = std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
    if (text.empty() || hasControlOrSpace) {
        return std::nullopt;
    }
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    // Without flags, libcurl refuses a URL that has no scheme instead of guessing one.
    if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    auto scheme = part(url.get(), CURLUPART_SCHEME);
    auto host = part(url.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) {
        return std::nullopt;
    }
    *scheme = lowercaseAscii(*scheme);
    if (*scheme != "http" && *scheme != "https") {
        return std::nullopt;
    }
    std::string bareHost = lowercaseAscii(*host);
    // inet_pton does not accept brackets, so "[::1]" must become "::1" before the loopback test.
    if (bareHost.size() >= 2 && bareHost.front() == '[' && bareHost.back() == ']') {
        bareHost = bareHost.substr(1, bareHost.size() - 2);
    }
    const bool loopback = isLoopbackHost(bareHost);
    return LLMEndpoint{*scheme, bareHost, loopback};
}

}  // namespace dovren::commands
