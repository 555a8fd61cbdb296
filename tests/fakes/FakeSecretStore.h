/*
 * Stores, finds and removes secrets in a public map, so a test can seed it or inspect it directly.
 * Each operation first adds to its counter, then checks for the scripted failure, and only then
 * touches the map. The counters therefore include failed attempts.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/SecretStore.h"

namespace dovren::fakes {

// Secrets in a map keyed by (service, account). Every operation completes at once. Setting
// `failure` makes every operation fail with that status (nothing changes).
class FakeSecretStore final : public platform::SecretStore {
  public:
    using Key = std::pair<std::string, std::string>;

    std::map<Key, std::string> secrets;
    std::optional<platform::SecretStoreStatus> failure;
    int storeCount = 0;
    int lookupCount = 0;
    int removeCount = 0;

    core::Task<platform::SecretStoreResult> store(std::string service, std::string account,
                                                  std::string secret) override {
        ++storeCount;
        if (failure) {
            co_return failed();
        }
        // Replaces the secret already held for the same service and account.
        secrets[{std::move(service), std::move(account)}] = std::move(secret);
        co_return platform::SecretStoreResult{};
    }

    core::Task<platform::SecretLookupResult> lookup(std::string service,
                                                    std::string account) override {
        ++lookupCount;
        platform::SecretLookupResult result;
        if (failure) {
            // Assigns only the base part, status and message, and leaves the secret member as it
            // was constructed.
            static_cast<platform::SecretStoreResult&>(result) = failed();
        } else if (auto found = secrets.find({service, account}); found != secrets.end()) {
            result.secret = found->second;
        } else {
            result.status = platform::SecretStoreStatus::notFound;
        }
        co_return result;
    }

    core::Task<platform::SecretStoreResult> remove(std::string service,
                                                   std::string account) override {
        ++removeCount;
        if (failure) {
            co_return failed();
        }
        // Removing an absent key reports notFound, so a second remove of the same key differs from
        // the first.
        if (secrets.erase({service, account}) == 0) {
            co_return platform::SecretStoreResult{platform::SecretStoreStatus::notFound, {}};
        }
        co_return platform::SecretStoreResult{};
    }

  private:
    // Call only while failure holds a value, because it is dereferenced without a check.
    platform::SecretStoreResult failed() const {
        return {*failure, "The secret service is not available."};
    }
};

}  // namespace dovren::fakes
