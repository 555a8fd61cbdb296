#pragma once

#include <chrono>
#include <memory>

#include "core/Scheduler.h"
#include "platform/SecretStore.h"

namespace dovren::desktop {

// Passwords in the desktop keyring through the Secret Service (libsecret), as items with the
// attributes "service" and "account". Calls are asynchronous on a thread of the store's own
// with its own GLib main context, so a keyring that never answers (an unlock prompt nobody
// sees) cannot hold up the application: every operation ends after the time-out at the latest.
// The store must outlive its operations.
class SecretServiceStore final : public platform::SecretStore {
  public:
    explicit SecretServiceStore(core::Scheduler& scheduler,
                                std::chrono::milliseconds timeout = std::chrono::seconds(10));
    ~SecretServiceStore() override;

    core::Task<platform::SecretStoreResult> store(std::string service, std::string account,
                                                  std::string secret) override;
    core::Task<platform::SecretLookupResult> lookup(std::string service,
                                                    std::string account) override;
    core::Task<platform::SecretStoreResult> remove(std::string service,
                                                   std::string account) override;

    struct Call;

  private:
    core::Task<platform::SecretLookupResult> run(std::shared_ptr<Call> call);

    struct Loop;
    core::Scheduler& scheduler_;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<Loop> loop_;
};

}  // namespace dovren::desktop
