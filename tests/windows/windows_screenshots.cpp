// Renders every window the application opens, in the window the application puts it in, and
// the pages and states within them, and the windows of the application core (the dictation bar,
// the tray menu, the error notice), to PNG files, so that people can look at them; once in the
// light palette and once more, into OUTPUT_FOLDER/dark, in the dark palette a dark desktop theme
// gives; with a point size, in an application font of that size (as a desktop's larger font):
//   QT_QPA_PLATFORM=offscreen build/tests/windows/windows_screenshots OUTPUT_FOLDER [POINT_SIZE]
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>

#include "AppWindowsTestContext.h"
#include "DarkPalette.h"
#include "app/ui/Screenshots.h"
#include "windows/OnboardingView.h"
#include "windows/SettingsWindow.h"
#include "windows/VocabularyPage.h"
#include "windows/VoiceCommandsReference.h"

using namespace dovren;
using namespace dovren::testing_support;
using namespace std::chrono_literals;

namespace {

// The folder of the current pass. main sets it before each call of renderEveryWindow, and both
// save functions build their paths from it.
QDir output;

// Lets the layouts settle: a layout can ask for another pass once the one before has run.
void settle() {
    // A fixed number of passes, so a layout that keeps asking for another one cannot hold up the
    // program.
    for (int pass = 0; pass < 5; ++pass) {
        QCoreApplication::processEvents();
    }
}

void save(QWidget& widget, const QString& name) {
    // The widget has to be shown and settled before grab(), or the picture could show a layout
    // that is not finished. For a window already on screen, show() changes nothing.
    widget.show();
    settle();
    const QString path = output.filePath(name + QStringLiteral(".png"));
    if (!widget.grab().save(path)) {
        // Ends the whole run at the first picture that cannot be written, with exit code 1. Errors
        // go to stderr, so stdout holds only the paths of the pictures.
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%s\n", qPrintable(path));
}

// The whole content of the page's scroll area, also the part below the window's edge.
void saveScrolledContent(QWidget& window, const QString& name) {
    settle();
    // Takes the first scroll area found in the window and uses it without a check, so this may
    // only be called on a page that has one.
    auto* scroll = window.findChild<QScrollArea*>();
    QWidget* content = scroll->widget();
    // heightForWidth() is negative for content whose height does not depend on its width, and then
    // the size hint decides. Content 600 wide that needs 1400 for its wrapped texts becomes 600 x
    // 1400.
    content->resize(content->width(), content->heightForWidth(content->width()) > 0
                                          ? content->heightForWidth(content->width())
                                          : content->sizeHint().height());
    // The resize changes the room the children have, so they are laid out again before the picture
    // is taken.
    settle();
    const QString path = output.filePath(name + QStringLiteral(".png"));
    content->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// The settings window as the application opens it, moved to a page through its sidebar.
QWidget& openSettings(AppWindowsTestContext& app, SettingsDestination destination) {
    QWidget& window = app.open(AppWindowKind::settings);
    // The mode must show this row. The window is left open, and the caller closes it once its
    // pictures are taken.
    click(child(&window, ("sidebar_" + std::string(destinationKey(destination))).c_str()));
    return window;
}

void saveSettings(AppWindowsTestContext& app, SettingsDestination destination,
                  const QString& name) {
    QWidget& window = openSettings(app, destination);
    save(window, name);
    // Closed after each picture, so that the next page starts from a newly opened window.
    window.close();
}

DovrenaSettings powerSettings() {
    DovrenaSettings settings;
    settings.uiComplexity = UIComplexity::powerUser;
    settings.whisperModel = "large-v3-turbo-quantized";
    // The entry with spaces around it and the one with tags let the pictures show whether such
    // words appear just as they were entered.
    settings.customDictionary = {"Kubernetes", "Dovren", "  spaced word ", "<b>not markup</b>"};
    settings.customAliases = {{"wipe it", "erase all"}};
    // One snippet has a line break in its content, the other a content too long for its row and an
    // empty last field, so both kinds of row are drawn.
    settings.snippets = {
        Snippet{core::Uuid::random(), "my signature", "Best regards,\nAsha Verma\nDovren team",
                "Mail"},
        Snippet{core::Uuid::random(), "office address",
                "12 Long Street, a rather long address line that wraps onto a second line and "
                "then is cut after that",
                ""}};
    return settings;
}

// Declared here so that main can call it. The definition after main is in the same unnamed
// namespace of this file, and so is the same function.
void renderEveryWindow();

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [POINT_SIZE]\n", argv[0]);
        // Exit code 2 means wrong arguments, while 1 means that pictures could not be written.
        return 2;
    }
    // The font, the palette and the windows all need the application object, so it comes first.
    windowsTestApp();
    if (argc == 3) {
        QFont font = QApplication::font();
        // Read as a floating point number, so sizes such as 10.5 work. The font is set before any
        // window is built and holds for both passes.
        font.setPointSizeF(std::atof(argv[2]));
        QApplication::setFont(font);
    }
    // Kept apart from output, which changes for the second pass, so that the dark folder is still
    // found from the folder the user named.
    const QDir root(QString::fromLocal8Bit(argv[1]));
    output = root;
    // Creates missing parent folders as well, and an existing folder is no error. Without it, save
    // would fail on a new folder.
    QDir().mkpath(output.path());
    renderEveryWindow();
    int failures = writeScreenshots(output.path());

    // The light pass must come first, because the palette is not put back afterwards. All windows
    // of the second pass are built after this change.
    QApplication::setPalette(darkPalette());
    // With OUTPUT_FOLDER "shots", the light pictures lie in shots and the dark ones, under the
    // same names, in shots/dark.
    output = QDir(root.filePath(QStringLiteral("dark")));
    QDir().mkpath(output.path());
    renderEveryWindow();
    failures += writeScreenshots(output.path());
    // The failures of both passes are added up, so one failure in either makes the program return
    // 1.
    return failures == 0 ? 0 : 1;
}

namespace {

// Each block builds its own context, so the settings, notices and history of one group of pictures
// do not reach the next. Picture names must differ across all blocks, since a repeated name would
// overwrite the earlier picture in the same pass.
void renderEveryWindow() {
    {
        // A build without an update feed.
        AppWindowsTestContext app({}, false);
        app.test.appState->hasMicrophonePermission.set(true);
        app.test.model.setState(false, true);
        saveSettings(app, SettingsDestination::overview, "settings-simple-overview-no-feed");
        saveSettings(app, SettingsDestination::dictation, "settings-simple-dictation");
        saveSettings(app, SettingsDestination::updates, "settings-simple-updates-no-feed");
    }
    {
        // A fresh profile whose speech model could not be loaded.
        AppWindowsTestContext app;
        app.test.model.fail("The model file could not be downloaded.");
        app.test.appState->postNotice(
            {UserNotice::kSpeechModelTopic,
             "Dovren cannot load the speech model \"base.en\", so dictation cannot start: The "
             "model file could not be downloaded. The model is downloaded once: check the "
             "internet connection, then choose Reload Model on the Dictation page of Dovren's "
             "settings."});
        saveSettings(app, SettingsDestination::overview, "settings-overview-model-notice");
        saveSettings(app, SettingsDestination::dictation, "settings-dictation-model-notice");
    }
    {
        AppWindowsTestContext app(powerSettings());
        app.test.model.setState(true, false);
        // A fixed moment instead of the current time, so the value does not change from one run to
        // the next.
        app.test.updater->lastCheck = core::WallTime(std::chrono::seconds(1'797'000'000));
        // Holds for the whole block, but is meant for the click on the microphone's grant button
        // below, whose picture shows the page when there is no settings tool.
        app.test.workspace.hasSettingsTool = false;
        // All six pages, as the sidebar lists them in power mode.
        for (const auto destination : kAllSettingsDestinations) {
            saveSettings(app, destination,
                         QStringLiteral("settings-power-") +
                             QString::fromLatin1(destinationKey(destination)));
        }
        {
            QWidget& window = openSettings(app, SettingsDestination::dictation);
            child<PermissionRow>(&window, "microphonePermission")->grantButton()->click();
            save(window, "settings-power-dictation-no-settings-tool");
            // Taken last, since it resizes the page's content, and the window is closed right
            // after it.
            saveScrolledContent(window, "settings-power-dictation-whole-page");
            window.close();
        }
        {
            QWidget& window = openSettings(app, SettingsDestination::aiCommands);
            saveScrolledContent(window, "settings-power-aiCommands-whole-page");
            // A cloud provider: the privacy disclosure and the key field with its show button.
            child<QComboBox>(&window, "providerMenu")->setCurrentIndex(1);
            child<QLineEdit>(&window, "apiKeyField")->setText(QStringLiteral("sk-example"));
            // Measures the page's height again, because the provider chosen above changes what the
            // page contains.
            saveScrolledContent(window, "settings-power-aiCommands-cloud-provider");
            window.close();
        }
        {
            QWidget& window = openSettings(app, SettingsDestination::hotkeys);
            saveScrolledContent(window, "settings-power-hotkeys-whole-page");
            contentOf<VoiceCommandsReference>(window)->headerButton()->click();
            // The height is worked out anew after the click, so the opened reference is in the
            // picture down to its end.
            saveScrolledContent(window, "settings-power-hotkeys-reference-open");
            window.close();
        }
        {
            QWidget& window = openSettings(app, SettingsDestination::vocabulary);
            child<QPushButton>(&window, "voiceSnippetsTab")->click();
            save(window, "settings-power-vocabulary-snippets");
            // The click returns while the editor is still open, so the editor can be found under
            // the window, filled in and drawn.
            child<QPushButton>(&window, "addSnippet")->click();
            auto* editor = child<SnippetEditorView>(&window, "snippetEditor");
            child<QLineEdit>(editor, "snippetTriggerField")->setText(QStringLiteral("greeting"));
            child<QPlainTextEdit>(editor, "snippetContentField")
                ->setPlainText(QStringLiteral("Hello, and thanks for writing."));
            save(*editor, "settings-power-snippet-editor");
            // Leaves the editor without accepting the new snippet, before the window that opened
            // it is closed.
            editor->reject();
            window.close();
        }
    }
    {
        DovrenaSettings empty;
        empty.uiComplexity = UIComplexity::powerUser;
        AppWindowsTestContext app(empty);
        saveSettings(app, SettingsDestination::vocabulary, "settings-vocabulary-empty");
        // Opened a second time, as saveSettings has closed its window, and the snippets tab needs
        // a click before its picture.
        QWidget& window = openSettings(app, SettingsDestination::vocabulary);
        child<QPushButton>(&window, "voiceSnippetsTab")->click();
        save(window, "settings-snippets-empty");
        window.close();
    }
    {
        AppWindowsTestContext app;
        QWidget& tour = app.open(AppWindowKind::onboarding);
        const auto& tabs = contentOf<OnboardingView>(tour)->pageTabs();
        for (std::size_t page = 0; page < tabs.size(); ++page) {
            click(tabs[page]);
            // Pages are counted from 0 but named from 1, so the first tab gives
            // "onboarding-page-1".
            save(tour, QStringLiteral("onboarding-page-%1").arg(page + 1));
        }
        save(app.open(AppWindowKind::cheatSheet), "cheatsheet");
    }
    {
        AppWindowsTestContext app;
        QWidget& window = app.open(AppWindowKind::history);
        // The window is opened before there is any history and stays open, so the next picture
        // also shows that it follows the change of the list.
        save(window, "history-empty");
        std::vector<DictationEntry> history;
        // Taken from the context's scheduler, so the ages of the entries, 2 minutes, 3 hours and
        // 50 hours, are measured on the test's own clock.
        const auto now = app.test.scheduler.wallNow();
        history.push_back(
            DictationEntry::make("Let's move the stand-up to ten tomorrow.", false, now - 2min));
        history.push_back(DictationEntry::make(
            "A much longer dictation that goes on for a while so that the row has to cut it "
            "after two lines, while the detail column shows all of it and lets the user select "
            "and copy any part of it.",
            false, now - 3h));
        history.push_back(DictationEntry::make("cancelled half sentence", true, now - 50h));
        app.test.appState->history.set(history);
        save(window, "history-list");
        // Row 1 is the long dictation, cut in its row but whole in the detail column.
        child<QListWidget>(&window, "historyList")->setCurrentRow(1);
        save(window, "history-selected");
        // Needs the selection made above, as the button copies the entry whose details are shown.
        child<QPushButton>(&window, "copyEntry")->click();
        save(window, "history-copied");
        // "zebra" occurs in none of the three entries, so the search leaves the list empty.
        child<QLineEdit>(&window, "historySearch")->setText(QStringLiteral("zebra"));
        save(window, "history-no-results");
    }
}

}  // namespace
