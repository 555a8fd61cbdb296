#include "app/SettingsFileNotice.h"

#include "core/Paths.h"

namespace dovren {
namespace {

std::string shown(const std::filesystem::path& file) {
    return core::Paths::folderForDisplay(file.parent_path()) + file.filename().string();
}

}  // namespace

UserNotice settingsFileNotice(const core::DefaultsStore::LoadProblem& problem,
                              std::size_t historyEntries) {
    using Kind = core::DefaultsStore::LoadProblem::Kind;
    std::string text;
    switch (problem.kind) {
        case Kind::recovered:
            text =
                "Dovren's settings file was damaged, so only what came before the damage "
                "could be read: the settings stored there and " +
                std::to_string(historyEntries) +
                (historyEntries == 1 ? " history entry" : " history entries") +
                ". Anything after it is back to its default. The original file is kept as " +
                shown(problem.keptAs) + ". Check your settings in Dovren's settings window.";
            break;
        case Kind::startedEmpty:
            text =
                "Dovren's settings file could not be read, so Dovren started with default "
                "settings and an empty history. The original file is kept as " +
                shown(problem.keptAs) +
                ". Set your preferences again in Dovren's settings "
                "window.";
            break;
        case Kind::inMemoryOnly:
            text = "Dovren cannot use its settings file " + shown(problem.file) + " (" +
                   problem.reason +
                   "). Changes to the settings and the history are kept only until Dovren "
                   "quits. Move that file out of the way or make it readable, then restart "
                   "Dovren.";
            break;
    }
    return {UserNotice::kSettingsFileTopic, text};
}

}  // namespace dovren
