#pragma once

#include <optional>
#include <string>

#include "core/Task.h"

namespace dovren::platform {

enum class SecretStoreStatus {
    success,
    notFound,     // lookup or removal: no item for that service and account
    unavailable,  // no secret service is running or reachable
    locked,       // the keyring is locked and was not unlocked
    timedOut,     // the secret service did not answer in time
    failed,       // any other refusal
};

struct SecretStoreResult {
    SecretStoreStatus status = SecretStoreStatus::success;
    std::string message;  // what went wrong, for the user; empty on success

    bool ok() const { return status == SecretStoreStatus::success; }
};

struct SecretLookupResult : SecretStoreResult {
    std::optional<std::string> secret;  // present exactly when status is success
};

// Passwords kept by the desktop's keyring, one per (service, account). Every operation is
// asynchronous and bounded in time; the caller resumes on the main thread. Secrets are never
// logged.
class SecretStore {
  public:
    virtual ~SecretStore() = default;

    // Stores the secret, replacing any earlier one for the same service and account.
    virtual core::Task<SecretStoreResult> store(std::string service, std::string account,
                                                std::string secret) = 0;
    virtual core::Task<SecretLookupResult> lookup(std::string service, std::string account) = 0;
    // Removing an item that does not exist gives notFound.
    virtual core::Task<SecretStoreResult> remove(std::string service, std::string account) = 0;
};

}  // namespace dovren::platform
