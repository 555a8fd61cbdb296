#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/HttpClient.h"

namespace dovren::fakes {

// Answers requests from a script: each request takes the next queued reply (an answer or an
// error); with the queue empty, `responder` answers, and without one the request fails with
// cannotConnect. Every request is recorded. Replies complete at once.
class FakeHttpClient final : public platform::HttpClient {
  public:
    using Reply = std::variant<platform::HttpResponse, platform::HttpError>;

    std::deque<Reply> replies;
    std::function<Reply(const platform::HttpRequest&)> responder;
    std::vector<platform::HttpRequest> requests;

    void queueResponse(int statusCode, std::string body, platform::HttpHeaders headers = {}) {
        replies.push_back(platform::HttpResponse{statusCode, std::move(headers), std::move(body)});
    }
    void queueError(platform::HttpErrorKind kind, std::string message) {
        replies.push_back(platform::HttpError(kind, message));
    }

    core::Task<platform::HttpResponse> send(platform::HttpRequest request) override {
        co_return answer(std::move(request));
    }

    // Writes the body of a 200 answer to destination, as the real client does.
    core::Task<platform::HttpResponse> download(platform::HttpRequest request,
                                                std::filesystem::path destination,
                                                platform::DownloadProgress progress = {}) override;

  private:
    platform::HttpResponse answer(platform::HttpRequest request);
};

}  // namespace dovren::fakes
