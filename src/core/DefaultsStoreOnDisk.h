#pragma once

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "core/DefaultsStore.h"
#include "core/JsonText.h"

namespace dovren::core {

// The user defaults kept in one JSON object file (key to value), mode 0600 in a 0700 folder,
// rewritten atomically after every change. A file that cannot be read or is not a JSON object
// is copied aside (".corrupt") at start, and what can be read of it is kept: a file cut short
// keeps its values up to the cut, and a value that cannot be read (not text, nested too deep)
// is left out alone; those values replace the file at once, so that the damage is found (and
// told) once. If even the copy fails the store keeps its changes in memory only rather than
// overwrite it. loadProblem() tells which happened.
class DefaultsStoreOnDisk final : public DefaultsStore {
  public:
    // A list stored under a key that listLimits names keeps only its first elements: those past
    // the limit are read past at start, never held, and gone from the file at the next write.
    explicit DefaultsStoreOnDisk(std::filesystem::path file, const JsonListLimits& listLimits = {});

    const std::filesystem::path& file() const { return file_; }
    // False when the stored file could neither be read nor kept aside; changes then stay in
    // memory.
    bool isWritable() const { return writable_; }
    std::optional<LoadProblem> loadProblem() const override { return problem_; }

  private:
    struct Loaded {
        std::map<std::string, nlohmann::json> values;
        std::optional<LoadProblem> problem;
        // What is written over the damaged file at once, once it is kept aside: the values
        // recovered from it.
        std::optional<nlohmann::json> rewrite;
    };
    DefaultsStoreOnDisk(std::filesystem::path file, Loaded loaded);
    static Loaded load(const std::filesystem::path& file, const JsonListLimits& listLimits);

    void persist(const nlohmann::json& document) override;
    // "<file>.<key>.corrupt" (or with ".1", ... when that holds something else).
    std::optional<std::filesystem::path> keepCopy(const std::string& key,
                                                  const nlohmann::json& value) override;

    std::filesystem::path file_;
    std::optional<LoadProblem> problem_;
    bool writable_;
};

}  // namespace dovren::core
