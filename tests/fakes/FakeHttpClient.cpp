/*
 * Serves scripted HTTP replies without a network. Sends and downloads both go through answer, so
 * they share one queue in call order, and an error reply reaches the caller as an exception.
 */
#include "fakes/FakeHttpClient.h"

#include <fstream>

namespace dovren::fakes {

platform::HttpResponse FakeHttpClient::answer(platform::HttpRequest request) {
    // Recorded before anything can throw, so failed requests are listed too.
    requests.push_back(request);
    Reply reply = platform::HttpError(platform::HttpErrorKind::cannotConnect,
                                      "No scripted reply for " + request.url);
    if (!replies.empty()) {
        reply = std::move(replies.front());
        replies.pop_front();
    } else if (responder) {
        reply = responder(request);
    }
    if (auto* error = std::get_if<platform::HttpError>(&reply)) {
        throw *error;
    }
    return std::get<platform::HttpResponse>(std::move(reply));
}

core::Task<platform::HttpResponse> FakeHttpClient::download(platform::HttpRequest request,
                                                            std::filesystem::path destination,
                                                            platform::DownloadProgress progress) {
    auto response = answer(std::move(request));
    // Any other status leaves the destination untouched and the body in the response.
    if (response.statusCode == 200) {
        std::ofstream(destination, std::ios::binary | std::ios::trunc) << response.body;
        if (progress) {
            progress(response.body.size(), response.body.size());
        }
        // Cleared last, since the file and the progress call both need the body.
        response.body.clear();
    }
    co_return response;
}

}  // namespace dovren::fakes
