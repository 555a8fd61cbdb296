#pragma once

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Task.h"

namespace dovren::platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
    // The whole exchange, from connecting to the last byte of the answer.
    std::chrono::milliseconds timeout{60'000};
    std::chrono::milliseconds connectTimeout{10'000};
    // A larger answer fails with responseTooLarge (for download: the file's size).
    std::size_t maxResponseBytes = 16 * 1024 * 1024;
};

struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers;  // names in lower case, in the order received
    std::string body;     // empty for download

    // The first header of that name (compared ignoring ASCII case), or empty.
    std::string header(std::string_view name) const {
        for (const auto& [key, value] : headers) {
            if (std::ranges::equal(key, name, [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                })) {
                return value;
            }
        }
        return {};
    }
};

enum class HttpErrorKind {
    invalidUrl,        // not an http or https URL
    invalidRequest,    // a line break in a header, or a malformed method
    cannotConnect,     // name lookup or connection failed
    timedOut,          // connect or total time-out
    tlsFailure,        // the certificate or the TLS handshake was refused
    responseTooLarge,  // the answer exceeded maxResponseBytes
    cancelled,         // the awaiting task was cancelled
    fileError,         // download: the destination could not be written
    transportFailure,  // anything else the transport reports
};

// How a request failed before a complete HTTP answer arrived. An answer with any status code
// (including 3xx and 5xx) is not an error.
class HttpError : public std::runtime_error {
  public:
    HttpError(HttpErrorKind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    HttpErrorKind kind() const { return kind_; }

  private:
    HttpErrorKind kind_;
};

// Progress of a download: bytes received so far and the announced total (0 when unknown).
// Called away from the main thread.
using DownloadProgress = std::function<void(std::uint64_t received, std::uint64_t total)>;

// Asynchronous HTTP. Requests run away from the main thread and the awaiting task resumes on
// the main thread; cancelling the task aborts the transfer. Redirects are never followed (a 3xx
// answer comes back as it is), so credentials in the headers only ever go to the URL given.
// TLS certificates are always verified.
class HttpClient {
  public:
    virtual ~HttpClient() = default;

    // Fails with HttpError; otherwise gives the answer, whatever its status code.
    virtual core::Task<HttpResponse> send(HttpRequest request) = 0;

    // Like send, but a 200 answer's body goes to destination: it is written to a temporary file
    // beside it and renamed into place once complete, so destination never holds a partial
    // file. Other statuses leave destination untouched and their body in the response.
    virtual core::Task<HttpResponse> download(HttpRequest request,
                                              std::filesystem::path destination,
                                              DownloadProgress progress = {}) = 0;
};

}  // namespace dovren::platform
