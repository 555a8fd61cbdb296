/*
 * Paints parts of the user interface into PNG files from hand-made state, so the pictures do not
 * depend on a running application. The bar and menu helpers build fresh published values and a
 * manual scheduler for each picture, put the real view or controller on top, and grab its widget.
 * Each helper returns how many of its files failed to save, and writeScreenshots adds these to the
 * failures of the two logo files.
 */
#include "app/ui/Screenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <utility>

#include "app/ui/DictationBarView.h"
#include "app/ui/DovrenaLogo.h"
#include "app/ui/ErrorBanner.h"
#include "app/ui/StatusBarController.h"
#include "core/ManualScheduler.h"

namespace dovren {

namespace {

bool save(const QPixmap& pixmap, const QString& path) {
    return pixmap.save(path, "PNG");
}

int barScreenshots(const QDir& folder) {
    struct Shot {
        const char* name;
        DictationMode mode;
        const char* text;
        const char* commandBuffer;
    };
    const Shot shots[] = {
        {"bar-normal.png", DictationMode::normal, "", ""},
        {"bar-normal-text.png", DictationMode::normal, "so the meeting moves to thursday at ten",
         ""},
        {"bar-command.png", DictationMode::command, "", ""},
        {"bar-command-preview.png", DictationMode::command, "", "make this more formal"},
        {"bar-processing.png", DictationMode::aiProcessing, "", ""},
    };
    int failures = 0;
    for (const auto& shot : shots) {
        core::ManualScheduler scheduler;
        core::Published<std::string> text{std::string(shot.text)};
        core::Published<float> level{0.6f};
        core::Published<DictationMode> mode{shot.mode};
        core::Published<std::string> buffer{std::string(shot.commandBuffer)};
        core::Published<bool> executing{false};
        DictationBarView view(scheduler, {text, level, mode, buffer, executing,
                                          [](std::string_view) { return std::nullopt; }});
        view.show();
        scheduler.advanceBy(std::chrono::milliseconds(80));
        // grab() renders the widget at its current size, so the bar takes the size its content
        // asks for first.
        view.resize(view.naturalSize());
        // A failed save adds 1 and the loop goes on, so one bad file does not hold back the rest.
        failures += !save(view.grab(), folder.filePath(shot.name));
    }
    return failures;
}

// The menu with a model ready, and while the microphone cannot be used.
int menuScreenshots(const QDir& folder) {
    int failures = 0;
    // The flag changes two lines of the menu. With a microphone the status line reads "Ready - "
    // and the key hint, and the separate hint entry is dropped; without one it reads "Microphone
    // Permission Required" and the hint keeps its own entry.
    for (const auto& [name, hasMicrophone] :
         {std::pair{"tray-menu.png", true}, std::pair{"tray-menu-no-microphone.png", false}}) {
        // The controller keeps references to the bus and the published values, so they are
        // declared before it and destroyed after it.
        core::ManualScheduler scheduler;
        platform::NotificationBus bus(scheduler);
        core::Published<DovrenaSettings> settings;
        core::Published<bool> dictating{false}, microphone{hasMicrophone}, accessibility{true},
            loading{false};
        core::Published<ModelState> model{ModelState::of(ModelState::Kind::ready)};
        core::Published<double> progress{1.0};
        StatusBarController controller(bus,
                                       {settings, dictating, microphone, accessibility, model,
                                        loading, progress, [] { return HotkeyConfig::defaults(); }},
                                       {});
        // The menu is grabbed without being opened, so aboutToShow does not fire and the rebuild
        // is asked for here.
        controller.updateMenu();
        controller.menu().adjustSize();
        failures += !save(controller.menu().grab(), folder.filePath(name));
    }
    return failures;
}

// The notice as it shows after a shorter one: the window reused at the new message's size.
int errorScreenshot(const QDir& folder) {
    ErrorBanner banner;
    banner.show("No microphone was found.");
    // Lets the short notice's pending events run first, so that the second message meets a window
    // already in use.
    QCoreApplication::processEvents();
    banner.show(
        "Dovren couldn't paste because the target window was no longer in focus. Text saved to "
        "history and copied to clipboard.");
    return save(banner.window().grab(), folder.filePath("error-notice.png")) ? 0 : 1;
}

}  // namespace

int writeScreenshots(const QString& path) {
    QDir folder(path);
    // A folder that cannot be made counts as one failure, and nothing is drawn.
    if (!folder.exists() && !QDir().mkpath(path)) {
        return 1;
    }
    int failures = barScreenshots(folder) + menuScreenshots(folder) + errorScreenshot(folder);
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QImage logo = DovrenaLogo::render(128, scheme, QColor(30, 30, 30));
        // No format is given here: Qt takes PNG from the file name's suffix.
        failures += !logo.save(
            folder.filePath(scheme == ColorScheme::light ? "logo-light.png" : "logo-dark.png"));
    }
    return failures;
}

}  // namespace dovren
