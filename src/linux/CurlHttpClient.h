#pragma once

#include <string>

#include "core/Scheduler.h"
#include "platform/HttpClient.h"

namespace dovren::desktop {

// HTTP over libcurl. Each request runs on a scheduler worker with its own handle: certificates
// and host names are verified, redirects are not followed, only http and https are spoken, and
// the connect time-out, total time-out and size cap of the request apply.
class CurlHttpClient final : public platform::HttpClient {
  public:
    struct Options {
        // An extra certificate authority file to trust instead of the system's (empty: the
        // system's store).
        std::string certificateAuthorityFile;
    };

    explicit CurlHttpClient(core::Scheduler& scheduler, Options options = {});

    core::Task<platform::HttpResponse> send(platform::HttpRequest request) override;
    core::Task<platform::HttpResponse> download(platform::HttpRequest request,
                                                std::filesystem::path destination,
                                                platform::DownloadProgress progress = {}) override;

  private:
    core::Scheduler& scheduler_;
    Options options_;
};

}  // namespace dovren::desktop
