#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/JsonText.h"
#include "core/Published.h"

namespace dovren::core {

// The user defaults: one JSON value per key. Safe to use from any thread. Every set or remove
// tells the change handlers which key changed, synchronously on the thread that made the change
// and after the store's lock is released, so a handler may read or write the store itself.
class DefaultsStore {
  public:
    using ChangeHandler = std::function<void(const std::string& key)>;

    // Why the stored values could not be taken as they were at start.
    struct LoadProblem {
        enum class Kind {
            // Damaged (cut short, for instance): what could be read before the damage was
            // taken, the rest is missing.
            recovered,
            // Whole, but with values that could not be read (not text, nested too deep): those
            // were left out, everything else was taken.
            repaired,
            // Not readable as values at all: the store started empty.
            startedEmpty,
            // Not readable and not copyable aside: changes stay in memory, the file untouched.
            inMemoryOnly,
        };
        Kind kind = Kind::startedEmpty;
        std::filesystem::path file;
        // The copy of the original (recovered, repaired, startedEmpty).
        std::filesystem::path keptAs;
        // Why the file could not be read (inMemoryOnly).
        std::string reason;
        // The stored keys that lost a value that could not be read (recovered, repaired); "" for
        // a key whose name could not be read.
        std::set<std::string> damagedKeys;
        // The stored keys with a text that had characters that could not be read, now U+FFFD
        // (recovered, repaired).
        std::set<std::string> mendedKeys;
    };

    DefaultsStore(const DefaultsStore&) = delete;
    DefaultsStore& operator=(const DefaultsStore&) = delete;
    virtual ~DefaultsStore() = default;

    // The process-wide store: the file-backed store at Paths::defaultsFile() (in memory when
    // there is no home folder), created on first use.
    static DefaultsStore& standard();
    // The lists the process-wide store keeps only the first elements of (DefaultsStoreOnDisk).
    static JsonListLimits standardListLimits();

    // The key's value, or nullopt when it is not stored.
    std::optional<nlohmann::json> get(const std::string& key) const;
    // The key's value decoded as T: absent, present, or of the wrong type.
    template <class T>
    JsonField<T> read(const std::string& key) const {
        const auto value = get(key);
        return value ? decodeJson<T>(*value) : JsonField<T>::absent();
    }
    bool contains(const std::string& key) const;

    // Stores the value under the key, replacing what was there, and reports the change. Returns
    // false, storing nothing, when the value cannot be written (a string that is not UTF-8).
    bool set(const std::string& key, nlohmann::json value);
    // Removes the key; reports a change only when it was stored.
    void remove(const std::string& key);

    // Keeps a stored value that its owner cannot decode before the owner overwrites it: a copy
    // of it as a file beside the store's file. Returns the copy, an existing one when it already
    // holds the same value; nullopt when the key is not stored or the store has no file.
    std::optional<std::filesystem::path> keepAside(const std::string& key);

    // What went wrong reading the stored values at start; nullopt when nothing did.
    virtual std::optional<LoadProblem> loadProblem() const { return std::nullopt; }

    // Calls the handler with the key after every change, until the subscription is dropped.
    [[nodiscard]] Subscription onChange(ChangeHandler handler);

  protected:
    explicit DefaultsStore(std::map<std::string, nlohmann::json> initial = {});

    // Writes the whole document after a change; called with the store's lock held, so calls
    // come one at a time and in the order of the changes.
    virtual void persist(const nlohmann::json& document) = 0;
    // Writes a copy of the key's value beside the store's file (keepAside).
    virtual std::optional<std::filesystem::path> keepCopy(const std::string& key,
                                                          const nlohmann::json& value) = 0;

  private:
    struct Handlers;

    void notify(const std::string& key);

    mutable std::mutex mutex_;
    nlohmann::json values_;  // a JSON object, key to value
    std::shared_ptr<Handlers> handlers_;
};

}  // namespace dovren::core
