/*
 * Loads a key-to-value JSON file into the base store at construction and writes the whole document
 * back on each persist(). load() is static and hands over the values, a problem report and, for a
 * salvaged file, a document to write; the private constructor moves these into place and only then
 * writes. A damaged file is overwritten only once a copy of its contents exists. Without one,
 * writable_ stays false for the object's lifetime and both persist() and keepCopy() do nothing.
 */
#include "core/DefaultsStoreOnDisk.h"

#include <iostream>

#include "core/AtomicFile.h"
#include "core/JsonText.h"
#include "core/Paths.h"

namespace dovren::core {

// The path is copied, not moved, into the delegated call: load() reads the same variable, and the
// order in which arguments are evaluated is not fixed.
DefaultsStoreOnDisk::DefaultsStoreOnDisk(std::filesystem::path file,
                                         const JsonListLimits& listLimits)
    : DefaultsStoreOnDisk(file, load(file, listLimits)) {}

// writable_ is computed from problem_, so problem_ must stay declared before it in the class.
DefaultsStoreOnDisk::DefaultsStoreOnDisk(std::filesystem::path file, Loaded loaded)
    : DefaultsStore(std::move(loaded.values)),
      file_(std::move(file)),
      problem_(std::move(loaded.problem)),
      writable_(!problem_ || problem_->kind != LoadProblem::Kind::inMemoryOnly) {
    // This has to wait for the constructor body, since persist() uses file_ and writable_. A
    // rewrite is set only where a copy was kept, so the store is writable here.
    if (loaded.rewrite) {
        persist(*loaded.rewrite);
    }
}

DefaultsStoreOnDisk::Loaded DefaultsStoreOnDisk::load(const std::filesystem::path& file,
                                                      const JsonListLimits& listLimits) {
    const auto stored = AtomicFile::read(file);
    if (stored.status == AtomicFile::ReadStatus::missing) {
        // A missing file is the normal first start: no values, no problem, and the store stays
        // writable.
        return {};
    }
    Loaded loaded;
    const auto take = [&loaded](nlohmann::json document) {
        for (auto& [key, value] : document.items()) {
            loaded.values.emplace(key, std::move(value));
        }
    };
    LoadProblem problem{LoadProblem::Kind::startedEmpty, file, {}, stored.error, {}, {}};
    bool brokeOff = true;
    if (stored.status == AtomicFile::ReadStatus::ok) {
        // Read once, as a damaged file is: most often cut short, its values before the damage
        // are still good, and so is everything around a value that cannot be read.
        auto salvaged = salvageJson(stored.contents, listLimits);
        // Valid JSON is not enough: a file holding [1, 2] parses but has no keys, so it goes on to
        // be copied aside and the store starts empty.
        if (salvaged && salvaged->valid && salvaged->value.is_object()) {
            take(std::move(salvaged->value));
            return loaded;
        }
        if (salvaged && salvaged->value.is_object() && !salvaged->value.empty()) {
            take(std::move(salvaged->value));
            brokeOff = salvaged->brokeOff;
            problem.damagedKeys = std::move(salvaged->damagedMembers);
            problem.mendedKeys = std::move(salvaged->mendedMembers);
        }
    }
    // Keep a copy before the first change replaces it, or leave it alone entirely. What was read
    // is what the file holds: it is not read again.
    if (const auto copy = stored.status == AtomicFile::ReadStatus::ok
                              ? AtomicFile::keepCopy(file.string() + ".corrupt", stored.contents)
                              : std::nullopt) {
        problem.keptAs = *copy;
        if (!loaded.values.empty()) {
            problem.kind = brokeOff ? LoadProblem::Kind::recovered : LoadProblem::Kind::repaired;
            // A copy of the values, because the constructor moves loaded.values into the base
            // class before it writes this.
            loaded.rewrite = nlohmann::json(loaded.values);
            std::cerr << "DefaultsStore: " << file.string() << " is damaged; kept it as "
                      << copy->string() << " and recovered " << loaded.values.size()
                      << (brokeOff ? " values before the damage" : " values")
                      << (problem.damagedKeys.empty() ? "" : ", some of them in part")
                      << (problem.mendedKeys.empty() ? "" : ", some texts with characters replaced")
                      << "\n";
        } else {
            std::cerr << "DefaultsStore: " << file.string() << " could not be read; kept it as "
                      << copy->string() << " and started with empty settings\n";
        }
    } else {
        // Values salvaged above stay in loaded.values and are still served; only the lists of
        // damaged and mended keys are dropped.
        problem.kind = LoadProblem::Kind::inMemoryOnly;
        problem.damagedKeys.clear();
        problem.mendedKeys.clear();
        if (problem.reason.empty()) {
            problem.reason = "it is damaged and no copy of it could be made beside it";
        }
        std::cerr << "DefaultsStore: " << file.string() << " could not be read (" << problem.reason
                  << ") nor copied aside; changes are kept in memory only\n";
    }
    loaded.problem = std::move(problem);
    return loaded;
}

std::optional<std::filesystem::path> DefaultsStoreOnDisk::keepCopy(const std::string& key,
                                                                   const nlohmann::json& value) {
    const auto text = encodeJsonCompact(value);
    const auto folder = file_.parent_path();
    // An empty parent path means a bare file name such as "a.json", which lies in the current
    // folder, so there is no folder to make.
    if (!writable_ || !text || (!folder.empty() && !Paths::ensureDirectory(folder))) {
        return std::nullopt;
    }
    return AtomicFile::keepCopy(file_.string() + "." + key + ".corrupt", *text);
}

// Failures go to standard error only; the caller is not told, and the values in memory are
// unaffected.
void DefaultsStoreOnDisk::persist(const nlohmann::json& document) {
    if (!writable_) {
        return;
    }
    const auto text = encodeJsonCompact(document);
    if (!text) {
        return;  // the store only takes values that encode
    }
    // Preset for the case where the folder fails, because the write is then skipped and cannot
    // supply a message of its own.
    std::string error = "cannot create the folder";
    const auto folder = file_.parent_path();
    if ((!folder.empty() && !Paths::ensureDirectory(folder)) ||
        !AtomicFile::write(file_, *text, 0600, &error)) {
        std::cerr << "DefaultsStore: could not write " << file_.string() << ": " << error << "\n";
    }
}

}  // namespace dovren::core
