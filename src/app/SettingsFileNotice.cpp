/*
 * Builds the one message that tells the user what became of the stored settings and history.
 * leftOut turns the file's load problem and the two repair records into short phrases, keptWhere
 * names the copies that hold the originals, and settingsFileNotice picks the wording by the kind
 * of problem and joins the parts. A missing problem and a repaired file share one path, while the
 * other kinds go through the switch. Each phrase has to read well in the middle of a sentence,
 * because listed strings them together.
 */
#include "app/SettingsFileNotice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/SettingShownNames.h"
#include "core/Paths.h"
#include "records/DictationEntry.h"
#include "records/DovrenaSettings.h"

namespace dovren {
namespace {

// Nothing is put between the two parts, so the folder text has to bring its own closing separator.
std::string shown(const std::filesystem::path& file) {
    return core::Paths::folderForDisplay(file.parent_path()) + file.filename().string();
}

// Zero takes the plural, as in "0 history entries".
std::string entries(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " history entry" : " history entries");
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
    // An empty list gives an empty text, so callers check for that before building a sentence
    // around it.
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            text += i + 1 == items.size() ? " and " : ", ";
        }
        text += items[i];
    }
    return text;
}

// The quotes keep a label such as "Smart punctuation and spacing" apart from the "and" that joins
// the items of a list.
std::vector<std::string> quoted(const std::vector<std::string>& names) {
    std::vector<std::string> result;
    for (const auto& name : names) {
        result.push_back("\"" + name + "\"");
    }
    return result;
}

// The settings as the settings window names them, each once.
std::vector<std::string> shownSettings(const std::vector<std::string>& keys) {
    std::vector<std::string> names;
    for (const auto& key : keys) {
        const std::string name(settingShownName(key));
        // The shown names are compared, not the keys: "playSounds" and "soundsEnabled" both become
        // "Sounds" and are named once, where the first of them stood.
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    return quoted(names);
}

// Where a text lost characters, in the user's words.
std::string mendedPlace(const std::string& key) {
    if (key == DovrenaSettings::kStorageKey) {
        return "the settings";
    }
    if (key == DictationEntry::kStorageKey) {
        return "the history";
    }
    if (key == "DovrenaLearnedCorrections") {
        return "the learned corrections";
    }
    return "a value stored under \"" + key + "\"";
}

// What was left out because it could not be read, in the user's words.
std::vector<std::string> leftOut(const std::optional<core::DefaultsStore::LoadProblem>& problem,
                                 const RecordRepair& settings, const RecordRepair& history) {
    std::vector<std::string> items;
    if (problem) {
        // Mended keys are reported whatever the repair records say, since the value itself stayed
        // and only some characters in it were replaced.
        for (const auto& key : problem->mendedKeys) {
            items.push_back("characters in " + mendedPlace(key) + " (replaced by \"\uFFFD\")");
        }
    }
    // Once the whole record is unreadable, its lists of single fields are passed over, as they
    // could only repeat part of the loss.
    if (settings.unreadable) {
        items.push_back("all settings (back to their defaults)");
    } else {
        if (!settings.resetFields.empty()) {
            const auto names = shownSettings(settings.resetFields);
            // Singular or plural follows the names left after repeats are dropped, not the number
            // of fields: "playSounds" and "soundsEnabled" together give the setting "Sounds" (back
            // to its default).
            items.push_back((names.size() == 1 ? "the setting " : "the settings ") + listed(names) +
                            (names.size() == 1 ? " (back to its default)" : " (back to defaults)"));
        }
        if (!settings.partlyReadFields.empty()) {
            const auto names = shownSettings(settings.partlyReadFields);
            items.push_back("part of " +
                            std::string(names.size() == 1 ? "the setting " : "the settings ") +
                            listed(names));
        }
    }
    if (history.unreadable) {
        items.push_back("the history");
    } else {
        // Dropped and repaired entries are counted apart, because the first are gone while the
        // second keep their text and lose only details.
        if (history.droppedEntries > 0) {
            items.push_back(entries(history.droppedEntries) + " without a text");
        }
        if (history.repairedEntries > 0) {
            items.push_back(
                "details of " + entries(history.repairedEntries) +
                (history.repairedEntries == 1 ? " (its text is kept)" : " (their texts are kept)"));
        }
    }
    // Without a load problem the loop runs over an empty set. The conditional yields a set by
    // value, which the loop keeps alive until it ends.
    for (const auto& key : problem ? problem->damagedKeys : std::set<std::string>{}) {
        if (key == DovrenaSettings::kStorageKey) {
            // A loss that the repair record reports is left to the phrases above, so that the same
            // damage is not told twice. The history branch below follows the same rule.
            if (!settings.lostSomething()) {
                items.push_back("a value in the settings that Dovren does not use");
            }
        } else if (key == DictationEntry::kStorageKey) {
            if (!history.lostSomething()) {
                items.push_back("a value in the history that Dovren does not use");
            }
        } else if (key == "DovrenaLearnedCorrections") {
            items.push_back("some learned corrections");
        } else if (key.empty()) {
            // An empty key would show as a pair of quotes with nothing between them, so it gets a
            // phrase of its own.
            items.push_back("a value whose name could not be read");
        } else {
            items.push_back("a value stored under \"" + key + "\"");
        }
    }
    return items;
}

// Where the originals are: the copy of the file, else the copies of the values beside it.
std::string keptWhere(const std::optional<core::DefaultsStore::LoadProblem>& problem,
                      const RecordRepair& settings, const RecordRepair& history) {
    if (problem) {
        return "The original file is kept as " + shown(problem->keptAs) + ".";
    }
    std::vector<std::string> copies;
    // The settings copy comes before the history copy, and a record without a copy is passed over.
    for (const auto* repair : {&settings, &history}) {
        if (!repair->keptAs.empty()) {
            copies.push_back(shown(repair->keptAs));
        }
    }
    if (copies.empty()) {
        return "";
    }
    return "The values as they were stored are kept in " + listed(copies) + ".";
}

}  // namespace

std::optional<UserNotice> settingsFileNotice(
    const std::optional<core::DefaultsStore::LoadProblem>& problem, const RecordRepair& settings,
    const RecordRepair& history, std::size_t historyEntries) {
    using Kind = core::DefaultsStore::LoadProblem::Kind;
    // Gathered before the kind is looked at, because both the shared path below and the recovered
    // case need it.
    const auto lost = leftOut(problem, settings, history);
    // Begins with a blank because it is appended straight after a finished sentence.
    const std::string check = " Check your settings in Dovren's settings window.";
    std::string text;
    if (!problem || problem->kind == Kind::repaired) {
        // This is the only way to no notice at all: a file that had a problem is reported even
        // when nothing was lost.
        if (lost.empty() && !problem) {
            return std::nullopt;
        }
        if (lost.empty()) {
            // Mended as it was read (a raw control character in a text): nothing is missing.
            text =
                "Dovren's settings file was not written correctly, but all of it could be "
                "read and nothing was lost; Dovren has written it again. " +
                keptWhere(problem, settings, history);
            return UserNotice{UserNotice::kSettingsFileTopic, text};
        }
        // Also reached without a file problem, when only single values failed: two dropped entries
        // read as "left out: 2 history entries without a text".
        text = "Some of what Dovren stored could not be read and was left out: " + listed(lost) +
               ". Everything else was kept. " + keptWhere(problem, settings, history) + check;
        return UserNotice{UserNotice::kSettingsFileTopic, text};
    }
    switch (problem->kind) {
        case Kind::recovered: {
            std::vector<std::string> read;
            // The settings are named only if they were found and readable. The history count is
            // added in either case, even when it is 0, so the list is never empty.
            if (settings.found && !settings.unreadable) {
                read.push_back("the settings stored there");
            }
            read.push_back(entries(historyEntries));
            text =
                "Dovren's settings file was damaged, so only what came before the damage "
                "could be read: " +
                listed(read) + ". Anything after it is back to its default.";
            if (!lost.empty()) {
                text += " Left out because it could not be read: " + listed(lost) + ".";
            }
            text += " " + keptWhere(problem, settings, history) + check;
            break;
        }
        case Kind::startedEmpty:
            // Losses are not itemised here, since nothing at all was taken from the file.
            text =
                "Dovren's settings file could not be read, so Dovren started with default "
                "settings and an empty history. The original file is kept as " +
                shown(problem->keptAs) +
                ". Set your preferences again in Dovren's settings "
                "window.";
            break;
        case Kind::inMemoryOnly:
            // Names the file itself and the reason instead of a copy, because the user has to act
            // on that very file.
            text = "Dovren cannot use its settings file " + shown(problem->file) + " (" +
                   problem->reason +
                   "). Changes to the settings and the history are kept only until Dovren "
                   "quits. Move that file out of the way or make it readable, then restart "
                   "Dovren.";
            break;
        // Not reached, as a repaired file has returned before the switch.
        case Kind::repaired:
            break;
    }
    return UserNotice{UserNotice::kSettingsFileTopic, text};
}

}  // namespace dovren
