/*
 * Opens a settings pane by walking a list of known tools for it and starting the first one found
 * on the executable search path, detached from this process.
 */
#include "linux/DesktopSettingsLauncher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <vector>

namespace dovren::desktop {

namespace {

struct Tool {
    QString program;
    QStringList arguments;
};

// The tools of the common desktops, tried in order.
std::vector<Tool> toolsFor(platform::SettingsPane pane) {
    switch (pane) {
        case platform::SettingsPane::microphone:
            return {{"gnome-control-center", {"sound"}},
                    {"systemsettings", {"kcm_pulseaudio"}},
                    {"pavucontrol", {"--tab=4"}}};
        case platform::SettingsPane::accessibility:
            return {{"gnome-control-center", {"universal-access"}},
                    {"systemsettings", {"kcm_access"}}};
    }
    // Reached for a value outside the enumeration; the empty list makes openDesktopSettings return
    // false.
    return {};
}

}  // namespace

bool openDesktopSettings(platform::SettingsPane pane) {
    for (const auto& tool : toolsFor(pane)) {
        const QString path = QStandardPaths::findExecutable(tool.program);
        if (!path.isEmpty()) {
            // The first installed tool decides: if it fails to start, the later ones are not
            // tried.
            return QProcess::startDetached(path, tool.arguments);
        }
    }
    return false;
}

}  // namespace dovren::desktop
