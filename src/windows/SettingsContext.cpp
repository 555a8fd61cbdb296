/*
 * modifySettings publishes a change without storing it itself; writing the settings to the
 * application's defaults takes a separate saveSettings call.
 */
#include "windows/SettingsContext.h"

namespace dovren {

void modifySettings(AppState& appState, const std::function<void(DovrenaSettings&)>& modify) {
    DovrenaSettings settings = appState.settings.get();
    modify(settings);
    appState.settings.set(std::move(settings));
}

void saveSettings(AppState& appState) {
    appState.settings->save(appState.defaults());
}

}  // namespace dovren
