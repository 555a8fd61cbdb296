/*
 * Keeps the list of voice macros, matches utterances against their trigger phrases and stores the
 * list as JSON. Construction loads the file and fills in missing built-in macros. Each later
 * change works on a copy of the list, publishes it through modify and then calls save, which
 * writes whatever is published at that moment; that order must be kept. Without a storage file the
 * same path runs, but nothing is written.
 */
#include "advanced/CommandMacroSystem.h"

#include <algorithm>
#include <limits>

#include "advanced/CommandMacroSystemJson.h"
#include "commands/FuzzyMatcher.h"
#include "core/AtomicFile.h"
#include "core/Paths.h"
#include "core/TextCase.h"
#include "core/TextTrim.h"

namespace dovren {

namespace {

// An exclusive bound: a similarity of exactly 0.85 is no match.
constexpr double triggerSimilarity = 0.85;

// Expects text already in lower case; only the phrase is lowered here, so phrases can be stored in
// any case. The equality test comes first and spares the similarity computation.
bool triggerMatches(const std::string& text, const std::string& phrase) {
    const auto trigger = core::toLower(phrase);
    if (text == trigger) {
        return true;
    }
    const auto similarity = FuzzyMatcher::similarityAtLeast(text, trigger, triggerSimilarity);
    return similarity.reached && similarity.value > triggerSimilarity;
}

}  // namespace

CommandMacroSystem::Macro CommandMacroSystem::Macro::make(std::string name,
                                                          std::vector<std::string> triggerPhrases,
                                                          std::vector<MacroStep> steps,
                                                          std::string description,
                                                          core::WallTime now) {
    // The values follow the field order of Macro, so reordering its fields means reordering these.
    // Both dates start equal.
    return Macro{core::Uuid::random(),
                 std::move(name),
                 std::move(triggerPhrases),
                 std::move(steps),
                 std::move(description),
                 true,
                 0,
                 now,
                 now};
}

// Built once per process, so the random ids and the dates differ from one run to the next. That is
// why load recognises a built-in macro by name and not by id.
const std::vector<CommandMacroSystem::Macro>& CommandMacroSystem::builtInMacros() {
    static const std::vector<Macro> builtIns = [] {
        using enum CommandIntent;
        const auto now = std::chrono::system_clock::now();
        return std::vector<Macro>{
            Macro::make("Fix and Improve",
                        {"fix and improve", "clean up", "polish", "make it perfect"},
                        {{fixSpelling, {}, 0}, {fixGrammar, {}, 100}},
                        "Fix spelling and grammar in one command", now),
            Macro::make("Professional Email",
                        {"professional email", "business email", "formal email"},
                        {{makeFormal, {}, 0}, {fixGrammar, {}, 100}},
                        "Convert text to professional email style", now),
            Macro::make("Quick Summary", {"quick summary", "brief summary", "tldr please"},
                        {{summarize, {}, 0}, {simplify, {}, 100}},
                        "Create a brief, easy-to-read summary", now),
            Macro::make("Start Fresh", {"start fresh", "clean slate", "begin again"},
                        {{deleteAll, {}, 0}}, "Clear all text and start over", now),
            Macro::make("Code Comment", {"code comment", "add comment", "comment this"},
                        {{codeBlock, {}, 0}}, "Format selection as code", now),
        };
    }();
    return builtIns;
}

std::optional<std::filesystem::path> CommandMacroSystem::defaultStorageFile() {
    const auto folder = core::Paths::applicationSupport();
    if (!folder) {
        return std::nullopt;
    }
    return *folder / "macros.json";
}

CommandMacroSystem::CommandMacroSystem(std::optional<std::filesystem::path> storageFile,
                                       Clock clock)
    : storageFile_(std::move(storageFile)), clock_(std::move(clock)) {
    // Runs in the body, once the members exist, because loading may clear the storage path and
    // fills the published list.
    load();
}

CommandMacroSystem& CommandMacroSystem::shared() {
    static CommandMacroSystem system(defaultStorageFile());
    return system;
}

// Reads what it can, sets damaged files aside, then appends absent built-ins behind the loaded
// macros. A status other than ok or failed counts as no stored macros, not as damage. Built-ins
// added to an undamaged file reach the disk only with the next save.
void CommandMacroSystem::load() {
    std::vector<Macro> loaded;
    bool keptAside = false;
    if (storageFile_) {
        const auto file = core::AtomicFile::read(*storageFile_);
        std::optional<macrojson::Decoded> decoded;
        if (file.status == core::AtomicFile::ReadStatus::ok) {
            decoded = macrojson::decode(file.contents);
            if (decoded) {
                loaded = decoded->macros;
            }
        }
        // A document that decodes only in part is damaged too: its readable macros stay in use,
        // but the next save would drop the skipped ones for good.
        const bool damaged =
            file.status == core::AtomicFile::ReadStatus::failed ||
            (file.status == core::AtomicFile::ReadStatus::ok && (!decoded || decoded->skipped > 0));
        if (damaged) {
            // What could not be read is copied aside before anything replaces it; when even
            // that fails, the file is left alone and the macros live in memory only.
            keptAside = core::AtomicFile::keepAside(*storageFile_).has_value();
            if (!keptAside) {
                storageFile_.reset();
            }
        }
    }
    // Names are compared exactly. A built-in the user has edited under its old name is kept as
    // edited, while one renamed or deleted is appended again.
    for (const auto& builtIn : builtInMacros()) {
        const bool present = std::any_of(loaded.begin(), loaded.end(), [&](const Macro& macro) {
            return macro.name == builtIn.name;
        });
        if (!present) {
            loaded.push_back(builtIn);
        }
    }
    // Set once, after the merge, so the published list already includes the built-ins, and before
    // the save below, which writes the published list.
    macros.set(std::move(loaded));
    // Written at once, so that the damaged document is not copied aside again at every start.
    if (keptAside) {
        save();
    }
}

// Writes the complete list, not a difference, and does nothing when no path was given or load
// cleared it.
void CommandMacroSystem::save() const {
    if (storageFile_) {
        core::Paths::ensureDirectory(storageFile_->parent_path());
        core::AtomicFile::write(*storageFile_, macrojson::encode(macros.get()));
    }
}

// The change runs on a copy, so references and iterators into the published list must not be used
// inside it; callers pass an index or look the macro up again by id.
void CommandMacroSystem::modify(const std::function<void(std::vector<Macro>&)>& change) {
    auto list = macros.get();
    change(list);
    macros.set(std::move(list));
}

// Goes through the macros in list order and stops at the first match, so an earlier macro that is
// merely similar wins over a later one with the exact phrase. A match also changes the stored
// data: use count and update date.
std::optional<CommandMacroSystem::MacroResult> CommandMacroSystem::checkMacro(
    std::string_view utterance) {
    const auto text = std::string(core::trimWhitespaceAndNewlines(core::toLower(utterance)));
    for (const auto& macro : macros.get()) {
        if (!macro.isEnabled) {
            continue;
        }
        const bool matched =
            std::any_of(macro.triggerPhrases.begin(), macro.triggerPhrases.end(),
                        [&](const std::string& phrase) { return triggerMatches(text, phrase); });
        if (!matched) {
            continue;
        }
        // Result and id are copied before modify replaces the list that `macro` refers to.
        // Returning right after also ends the loop, which must not go on over a replaced list.
        MacroResult result{macro.name, macro.steps};
        const auto id = macro.id;
        const auto now = clock_();
        modify([&](std::vector<Macro>& list) {
            const auto found = std::find_if(list.begin(), list.end(),
                                            [&](const Macro& entry) { return entry.id == id; });
            if (found != list.end()) {
                // Stays at the maximum, since overflowing a signed integer is undefined; the
                // update date still moves.
                if (found->useCount < std::numeric_limits<std::int64_t>::max()) {
                    ++found->useCount;
                }
                found->updatedAt = now;
            }
        });
        save();
        return result;
    }
    return std::nullopt;
}

// Neither the name nor the phrases are compared with existing macros, so duplicates are accepted.
// The returned copy carries the new id needed for later updates.
CommandMacroSystem::Macro CommandMacroSystem::createMacro(std::string name,
                                                          std::vector<std::string> triggerPhrases,
                                                          std::vector<MacroStep> steps,
                                                          std::string description) {
    auto macro = Macro::make(std::move(name), std::move(triggerPhrases), std::move(steps),
                             std::move(description), clock_());
    modify([&](std::vector<Macro>& list) { list.push_back(macro); });
    save();
    return macro;
}

// The caller's macro replaces the stored one whole, including use count and creation date; only
// the update date is set here. Start from a current copy, or uses counted meanwhile are lost.
void CommandMacroSystem::updateMacro(Macro macro) {
    const auto& list = macros.get();
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const Macro& entry) { return entry.id == macro.id; });
    if (found == list.end()) {
        return;
    }
    // An index stays valid in the copy that modify hands over, whereas `found` points into the old
    // list.
    const auto position = found - list.begin();
    macro.updatedAt = clock_();
    modify([&](std::vector<Macro>& entries) { entries[position] = std::move(macro); });
    save();
}

// An unknown id leaves the list as it was but still publishes and saves it. A deleted built-in
// returns with the next load because its name is then missing; toggling it off keeps the name in
// the list.
void CommandMacroSystem::deleteMacro(const core::Uuid& id) {
    modify([&](std::vector<Macro>& list) {
        std::erase_if(list, [&](const Macro& macro) { return macro.id == id; });
    });
    save();
}

// Changes the update date along with the switch; an unknown id neither publishes nor saves.
void CommandMacroSystem::toggleMacro(const core::Uuid& id) {
    const auto& list = macros.get();
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Macro& macro) { return macro.id == id; });
    if (found == list.end()) {
        return;
    }
    const auto position = found - list.begin();
    const auto now = clock_();
    modify([&](std::vector<Macro>& entries) {
        entries[position].isEnabled = !entries[position].isEnabled;
        entries[position].updatedAt = now;
    });
    save();
}

std::vector<CommandMacroSystem::Macro> CommandMacroSystem::getMostUsedMacros(int limit) const {
    std::vector<Macro> enabled;
    for (const auto& macro : macros.get()) {
        if (macro.isEnabled) {
            enabled.push_back(macro);
        }
    }
    // Stable, so use counts of 4, 7, 4 give the 7 first and then the two 4s in list order.
    std::stable_sort(enabled.begin(), enabled.end(),
                     [](const Macro& a, const Macro& b) { return a.useCount > b.useCount; });
    // The smaller of the two sizes is taken, so resize only ever cuts: five enabled macros with
    // limit 3 leave 3, with limit 10 all five, with limit -1 none.
    enabled.resize(std::min(enabled.size(), static_cast<std::size_t>(std::max(limit, 0))));
    return enabled;
}

int CommandMacroSystem::importMacros(std::string_view json) {
    const auto decoded = macrojson::decode(json);
    // All or nothing, unlike load: one skipped entry refuses the whole document, and the list is
    // neither published nor saved.
    if (!decoded || decoded->skipped > 0) {
        return 0;
    }
    int added = 0;
    modify([&](std::vector<Macro>& list) {
        for (auto macro : decoded->macros) {
            // Tests against the growing list, so of two macros with the same name in one document
            // only the first is added.
            const bool taken = std::any_of(list.begin(), list.end(), [&](const Macro& existing) {
                return existing.name == macro.name;
            });
            if (!taken) {
                // A fresh identity, so that an imported copy never shares one with a macro here.
                macro.id = core::Uuid::random();
                list.push_back(std::move(macro));
                ++added;
            }
        }
    });
    save();
    return added;
}

// Uses the encoder that save uses, on the published list, so disabled and built-in macros are
// included.
std::optional<std::string> CommandMacroSystem::exportMacros() const {
    return macrojson::encode(macros.get());
}

}  // namespace dovren
