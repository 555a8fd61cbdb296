#include "core/DefaultsStore.h"

#include <atomic>
#include <iostream>
#include <vector>

#include "core/DefaultsStoreInMemory.h"
#include "core/DefaultsStoreOnDisk.h"
#include "core/JsonText.h"
#include "core/Paths.h"

namespace dovren::core {

struct DefaultsStore::Handlers {
    struct Entry {
        ChangeHandler handler;
        std::atomic<bool> alive{true};
    };
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
};

DefaultsStore::DefaultsStore(std::map<std::string, nlohmann::json> initial)
    : values_(nlohmann::json::object()), handlers_(std::make_shared<Handlers>()) {
    for (auto& [key, value] : initial) {
        values_[key] = std::move(value);
    }
}

JsonListLimits DefaultsStore::standardListLimits() {
    // The history keeps its newest 100 entries (it is stored newest first); an older one is
    // never shown or stored again, so a long stored list is not read whole.
    return {{"DovrenaHistory", 100}};
}

DefaultsStore& DefaultsStore::standard() {
    // Never destroyed, so that code running during process exit can still use it.
    static DefaultsStore* const store = []() -> DefaultsStore* {
        if (const auto file = Paths::defaultsFile()) {
            return new DefaultsStoreOnDisk(*file, standardListLimits());
        }
        std::cerr << "DefaultsStore: no home folder; settings are kept in memory only\n";
        return new DefaultsStoreInMemory();
    }();
    return *store;
}

std::optional<nlohmann::json> DefaultsStore::get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return *it;
}

bool DefaultsStore::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

bool DefaultsStore::set(const std::string& key, nlohmann::json value) {
    // A value that cannot be written out would make every later write of the document fail.
    if (!encodeJsonCompact(nlohmann::json(key)) || !encodeJsonCompact(value)) {
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        values_[key] = std::move(value);
        persist(values_);
    }
    notify(key);
    return true;
}

void DefaultsStore::remove(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        if (values_.erase(key) == 0) {
            return;
        }
        persist(values_);
    }
    notify(key);
}

std::optional<std::filesystem::path> DefaultsStore::keepAside(const std::string& key) {
    const auto value = get(key);
    return value ? keepCopy(key, *value) : std::nullopt;
}

Subscription DefaultsStore::onChange(ChangeHandler handler) {
    auto entry = std::make_shared<Handlers::Entry>();
    entry->handler = std::move(handler);
    {
        std::lock_guard lock(handlers_->mutex);
        handlers_->entries.push_back(entry);
    }
    return Subscription([weakHandlers = std::weak_ptr<Handlers>(handlers_),
                         weakEntry = std::weak_ptr<Handlers::Entry>(entry)] {
        const auto entry = weakEntry.lock();
        if (!entry) {
            return;
        }
        entry->alive = false;
        if (const auto handlers = weakHandlers.lock()) {
            std::lock_guard lock(handlers->mutex);
            std::erase(handlers->entries, entry);
        }
    });
}

void DefaultsStore::notify(const std::string& key) {
    std::vector<std::shared_ptr<Handlers::Entry>> snapshot;
    {
        std::lock_guard lock(handlers_->mutex);
        snapshot = handlers_->entries;
    }
    // No lock is held here: handlers may read, write, subscribe or unsubscribe.
    for (const auto& entry : snapshot) {
        if (entry->alive) {
            entry->handler(key);
        }
    }
}

}  // namespace dovren::core
