#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "core/DefaultsStore.h"

namespace dovren::core {

// A user-defaults store that lives only in memory, for tests and for a session without a home
// folder.
class DefaultsStoreInMemory final : public DefaultsStore {
  public:
    explicit DefaultsStoreInMemory(std::map<std::string, nlohmann::json> initial = {})
        : DefaultsStore(std::move(initial)) {}

  private:
    void persist(const nlohmann::json&) override {}
    // Nothing is stored, so nothing is overwritten either.
    std::optional<std::filesystem::path> keepCopy(const std::string&,
                                                  const nlohmann::json&) override {
        return std::nullopt;
    }
};

}  // namespace dovren::core
