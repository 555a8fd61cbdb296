#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "advanced/CommandIntent.h"
#include "core/Published.h"
#include "core/Scheduler.h"
#include "core/Uuid.h"

namespace dovren {

// The user's voice macros: named sequences of intents started by a spoken trigger phrase. Keeps
// the list in "macros.json" in the data folder, adds the built-in macros, recognises a trigger
// (exactly or by a close edit distance) and counts uses. It never executes anything: the engine
// carries the steps out. Main thread only.
class CommandMacroSystem {
  public:
    using Clock = std::function<core::WallTime()>;

    struct MacroStep {
        CommandIntent intent = CommandIntent::help;
        // Handed to the intent as a recognised command's parameters.
        std::map<std::string, std::string> parameters;
        // Stored and kept; steps are paced by the engine.
        double delayAfter = 0;

        bool operator==(const MacroStep&) const = default;
    };

    struct Macro {
        core::Uuid id;
        std::string name;
        std::vector<std::string> triggerPhrases;
        std::vector<MacroStep> steps;
        std::string description;
        bool isEnabled = true;
        std::int64_t useCount = 0;
        core::WallTime createdAt;
        core::WallTime updatedAt;

        // A fresh, enabled, unused macro dated `now`.
        static Macro make(std::string name, std::vector<std::string> triggerPhrases,
                          std::vector<MacroStep> steps, std::string description,
                          core::WallTime now);

        bool operator==(const Macro&) const = default;
    };

    // The answer of a trigger match.
    struct MacroResult {
        std::string name;
        std::vector<MacroStep> steps;
    };

    // "macros.json" in the data folder; nothing when there is no data folder (the macros then
    // live in memory only; never in a shared temporary folder).
    static std::optional<std::filesystem::path> defaultStorageFile();

    // Loads the file (when given) and adds every built-in macro whose name is missing.
    explicit CommandMacroSystem(
        std::optional<std::filesystem::path> storageFile,
        Clock clock = [] { return std::chrono::system_clock::now(); });
    CommandMacroSystem(const CommandMacroSystem&) = delete;
    CommandMacroSystem& operator=(const CommandMacroSystem&) = delete;

    // The process-wide instance on the default storage file, created on first use.
    static CommandMacroSystem& shared();

    core::Published<std::vector<Macro>> macros;

    const std::optional<std::filesystem::path>& storageFile() const { return storageFile_; }

    // The first enabled macro with a trigger phrase equal to the utterance (case and surrounding
    // blanks ignored) or more than 0.85 similar to it; counts the use and saves.
    std::optional<MacroResult> checkMacro(std::string_view utterance);
    Macro createMacro(std::string name, std::vector<std::string> triggerPhrases,
                      std::vector<MacroStep> steps, std::string description);
    // Replaces the macro with the same id (dated now); nothing when the id is unknown.
    void updateMacro(Macro macro);
    void deleteMacro(const core::Uuid& id);
    void toggleMacro(const core::Uuid& id);
    // Enabled macros by use, most used first (equal counts in list order); a negative limit
    // counts as 0.
    std::vector<Macro> getMostUsedMacros(int limit) const;
    // Adds the macros of a document in the file format whose names are not taken yet, each with
    // a fresh id; the number added. A document that does not decode adds nothing.
    int importMacros(std::string_view json);
    // The whole list in the file format.
    std::optional<std::string> exportMacros() const;

    static const std::vector<Macro>& builtInMacros();

  private:
    void load();
    void save() const;
    // Replaces the list, changed by `change`, and publishes it.
    void modify(const std::function<void(std::vector<Macro>&)>& change);

    std::optional<std::filesystem::path> storageFile_;
    Clock clock_;
};

}  // namespace dovren
