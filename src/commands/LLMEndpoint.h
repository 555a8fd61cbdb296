#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dovren::commands {

// An endpoint URL as the HTTP transport reads it (libcurl's own URL parser), so that the
// decisions taken from it hold for the connection that is made.
struct LLMEndpoint {
    std::string scheme;  // "http" or "https"
    std::string host;    // without the brackets of an IPv6 address
    // The host is this machine: "localhost", 127.0.0.0/8, ::1 or an IPv4-mapped 127 address.
    bool isLoopback = false;

    bool isEncrypted() const { return scheme == "https"; }

    // Nothing for a text that is not a valid http or https URL with a host.
    static std::optional<LLMEndpoint> parse(std::string_view url);
};

}  // namespace dovren::commands
