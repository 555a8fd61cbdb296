/*
 * Performs HTTP requests with libcurl, each on its own easy handle, in a blocking call that a
 * worker runs while the coroutine waits. Sending and downloading share that call, which checks the
 * request, configures the handle and lets curl's callbacks fill one Transfer on its stack. A
 * failed transfer is thrown as an HttpError, while an HTTP error status is an ordinary response.
 * Cancelling sets a shared atomic flag that the progress callback polls. A download with status
 * 200 is written to a temporary file and renamed at the end; other answers keep their body in
 * memory.
 */
#include "linux/CurlHttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace dovren::desktop {

using platform::HttpError;
using platform::HttpErrorKind;
using platform::HttpRequest;
using platform::HttpResponse;

namespace {

// Frees the handle and the header list on every way out, exceptions included. curl does not copy
// the list, so it has to live until the transfer is over.
struct CurlHandle {
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    ~CurlHandle() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(handle);
    }
};

// A temporary file beside the destination, removed unless it was moved into place.
class PartialFile {
  public:
    // Sharing the destination's directory keeps the later rename within one file system. For
    // "/data/model.bin" the pattern is "/data/.model.bin.part-XXXXXX", and mkostemp replaces the
    // X's in place, so the pattern holds the real name only after the call.
    explicit PartialFile(const std::filesystem::path& destination) : destination_(destination) {
        auto pattern =
            (destination.parent_path() / ("." + destination.filename().string() + ".part-XXXXXX"))
                .string();
        descriptor_ = mkostemp(pattern.data(), O_CLOEXEC);
        if (descriptor_ < 0) {
            throw HttpError(HttpErrorKind::fileError, "Cannot create a file beside " +
                                                          destination.string() + ": " +
                                                          std::strerror(errno));
        }
        path_ = pattern;
    }
    ~PartialFile() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
        // An empty path means the file was moved into place and there is nothing left to remove.
        if (!path_.empty()) {
            unlink(path_.c_str());
        }
    }

    // One write may take only part of the data: if 60 of 100 bytes are taken, the loop goes on
    // with the other 40. An interrupted call is repeated; any other failure gives false.
    bool write(const char* data, std::size_t size) {
        while (size > 0) {
            const auto written = ::write(descriptor_, data, size);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return false;
            }
            data += written;
            size -= std::size_t(written);
        }
        return true;
    }

    // Syncs before renaming, so that the destination's name does not come to stand for data that
    // has not reached the disk. The descriptor is cleared before anything can throw, or the
    // destructor would close it twice. On failure the path stays set and the destructor removes
    // the file.
    void moveIntoPlace() {
        const bool synced = fsync(descriptor_) == 0;
        const bool closed = close(descriptor_) == 0;
        descriptor_ = -1;
        if (!synced || !closed || rename(path_.c_str(), destination_.c_str()) != 0) {
            throw HttpError(HttpErrorKind::fileError,
                            "Cannot write " + destination_.string() + ": " + std::strerror(errno));
        }
        path_.clear();
    }

  private:
    std::filesystem::path destination_;
    std::string path_;
    int descriptor_ = -1;
};

// What the callbacks share during one transfer. curl calls them on the thread that runs
// curl_easy_perform, so the plain fields need no lock; only the cancelled flag is set from
// elsewhere. The request and the flag are references and must outlive the transfer.
struct Transfer {
    const HttpRequest& request;
    const std::atomic<bool>& cancelled;
    CURL* handle = nullptr;
    HttpResponse response;
    std::size_t received = 0;
    // These two flags keep the reason why onBody refused data, since curl itself only reports a
    // write error.
    bool tooLarge = false;
    bool fileFailed = false;
    PartialFile* file = nullptr;  // download only
    platform::DownloadProgress progress;
};

// The status is known by the time body data arrives. With 404 or 206, for example, the body goes
// to memory and not to the file.
bool isAnswerForFile(const Transfer& transfer) {
    long status = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    return transfer.file != nullptr && status == 200;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const auto length = size * count;
    // Checked before anything is stored. With a limit of 1000 and 900 received, 100 more bytes are
    // accepted and 101 are refused.
    if (transfer.received + length > transfer.request.maxResponseBytes) {
        transfer.tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    transfer.received += length;
    if (isAnswerForFile(transfer)) {
        if (!transfer.file->write(data, length)) {
            transfer.fileFailed = true;
            return CURL_WRITEFUNC_ERROR;
        }
    } else {
        transfer.response.body.append(data, length);
    }
    return length;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// curl passes one complete header line per call, not null-terminated. "Content-Type: text/html" is
// stored as "content-type" and "text/html". Only the first colon splits, so a value may contain
// others, and the blank line that ends the headers is ignored. Repeated names stay separate
// entries, in order.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        transfer.response.headers.clear();  // a new answer, e.g. after "100 Continue"
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        auto name = trimmed(line.substr(0, colon));
        for (auto& c : name) {
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        transfer.response.headers.emplace_back(std::move(name), trimmed(line.substr(colon + 1)));
    }
    return size * count;
}

// Returning nonzero makes curl abort with CURLE_ABORTED_BY_CALLBACK, which kindOf turns into
// cancelled. curl also calls this while no data moves, so a stalled transfer can still be
// cancelled. The total is 0 while the length is unknown.
int onProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t,
               curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.cancelled.load()) {
        return 1;
    }
    if (transfer.progress && isAnswerForFile(transfer) && downloaded > 0) {
        transfer.progress(std::uint64_t(downloaded), std::uint64_t(downloadTotal));
    }
    return 0;
}

bool isToken(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("!#$%&'*+-.^_`|~", c);
    });
}

// A line break in a value would end the header and begin another one; a null character would cut
// the line short where it is passed as a C string.
bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos ||
           text.find('\0') != std::string_view::npos;
}

// Runs before a file or transfer exists, so a rejected request leaves nothing behind. A URL
// without a scheme, such as "host/path", fails to parse because no default scheme is requested.
void checkRequest(const HttpRequest& request) {
    CURLU* url = curl_url();
    const bool parsed = curl_url_set(url, CURLUPART_URL, request.url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    const bool web = parsed && curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                     (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0);
    curl_free(scheme);
    curl_url_cleanup(url);
    if (!web) {
        throw HttpError(HttpErrorKind::invalidUrl, "Not an http or https URL");
    }
    if (!isToken(request.method)) {
        throw HttpError(HttpErrorKind::invalidRequest, "Malformed method");
    }
    for (const auto& [name, value] : request.headers) {
        if (!isToken(name) || hasLineBreak(value)) {
            throw HttpError(HttpErrorKind::invalidRequest, "Malformed header " + name);
        }
    }
}

// The flags come before the code: a write refused by onBody would otherwise fall through to
// transportFailure.
HttpErrorKind kindOf(CURLcode code, const Transfer& transfer) {
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return HttpErrorKind::responseTooLarge;
    }
    if (transfer.fileFailed) {
        return HttpErrorKind::fileError;
    }
    switch (code) {
        case CURLE_ABORTED_BY_CALLBACK:
            return HttpErrorKind::cancelled;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpErrorKind::timedOut;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpErrorKind::invalidUrl;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return HttpErrorKind::cannotConnect;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return HttpErrorKind::tlsFailure;
        default:
            return HttpErrorKind::transportFailure;
    }
}

HttpResponse perform(const HttpRequest& request, const std::filesystem::path* destination,
                     const platform::DownloadProgress& progress, const std::atomic<bool>& cancelled,
                     const CurlHttpClient::Options& options) {
    checkRequest(request);
    if (cancelled.load()) {
        throw HttpError(HttpErrorKind::cancelled, "Cancelled");
    }
    // Created before any network traffic, so a destination that cannot be written fails at once.
    std::unique_ptr<PartialFile> file;
    if (destination) {
        file = std::make_unique<PartialFile>(*destination);
    }

    CurlHandle curl;
    if (!curl.handle) {
        throw HttpError(HttpErrorKind::transportFailure, "Cannot create a transfer");
    }
    CURL* h = curl.handle;
    Transfer transfer{request, cancelled, h, {}, 0, false, false, file.get(), progress};
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is returned to the caller as the response, with its location header.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.certificateAuthorityFile.empty()) {
        curl_easy_setopt(h, CURLOPT_CAINFO, options.certificateAuthorityFile.c_str());
    }
    // Transfers run on worker threads, where curl must not use signals for its timeouts.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(request.timeout.count()));
    // Refuses an answer whose announced length is over the limit; onBody still counts, for answers
    // that announce none.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxResponseBytes));
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Dovren");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    // Progress calls are off by default, and without them a cancellation would go unnoticed.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);

    if (request.method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (!request.body.empty() || request.method == "POST") {
        // The explicit size lets the body contain null bytes. curl keeps only the pointer, so the
        // request must stay unchanged until the transfer ends. Unless the headers name a content
        // type, curl adds its form type.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    }
    // CUSTOMREQUEST replaces just the method word. A PUT with a body is set up as a POST and sent
    // as PUT; a GET with a body needs the same, or it would go out as POST.
    if (request.method != "GET" && request.method != "HEAD" && request.method != "POST") {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    } else if (request.method == "GET" && !request.body.empty()) {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "GET");
    }
    for (const auto& [name, value] : request.headers) {
        curl.headers = curl_slist_append(curl.headers, (name + ": " + value).c_str());
    }
    curl.headers = curl_slist_append(curl.headers, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, curl.headers);

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        std::string message = curl_easy_strerror(code);
        if (errorText[0] != '\0') {
            message += ": ";
            message += errorText;
        }
        throw HttpError(kindOf(code, transfer), message);
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    transfer.response.statusCode = int(status);
    // With any other status the temporary file is removed on return and an existing destination
    // stays as it was.
    if (file && status == 200) {
        file->moveIntoPlace();
    }
    return std::move(transfer.response);
}

}  // namespace

CurlHttpClient::CurlHttpClient(core::Scheduler& scheduler, Options options)
    : scheduler_(scheduler), options_(std::move(options)) {
    // The static makes this run once per process, however many clients are made, and before the
    // first transfer of any of them.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

// The worker's awaiter is a named local: GCC 12 mishandles lambda captures inside a temporary
// awaiter of a co_await expression.
core::Task<HttpResponse> CurlHttpClient::send(HttpRequest request) {
    // Shared by the cancel callback and the worker's job, so the flag lives as long as either
    // still holds it.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto token = co_await core::currentCancellation();
    auto registration = token.onCancel([cancelled] { cancelled->store(true); });
    // The job reads options_ through this, so the client must outlive its running transfers.
    auto work = core::onWorker(scheduler_, [this, request = std::move(request), cancelled] {
        return perform(request, nullptr, {}, *cancelled, options_);
    });
    auto response = co_await work;
    co_return response;
}

// With status 200 the body is in the destination and the response's body is empty; otherwise the
// response carries it. The progress function is called on the thread that performs the transfer,
// not on the caller's.
core::Task<HttpResponse> CurlHttpClient::download(HttpRequest request,
                                                  std::filesystem::path destination,
                                                  platform::DownloadProgress progress) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto token = co_await core::currentCancellation();
    auto registration = token.onCancel([cancelled] { cancelled->store(true); });
    auto work = core::onWorker(
        scheduler_, [this, request = std::move(request), destination = std::move(destination),
                     progress = std::move(progress), cancelled] {
            return perform(request, &destination, progress, *cancelled, options_);
        });
    auto response = co_await work;
    co_return response;
}

}  // namespace dovren::desktop
