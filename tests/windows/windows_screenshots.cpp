// Renders every settings page and the history window in their main states to PNG files, so that
// people can look at them:
//   QT_QPA_PLATFORM=offscreen build/tests/windows/windows_screenshots OUTPUT_FOLDER
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <cstdio>

#include "WindowsTestContext.h"
#include "windows/DictationPage.h"
#include "windows/HistoryWindow.h"
#include "windows/SettingsWindow.h"
#include "windows/VocabularyPage.h"

using namespace dovren;
using namespace dovren::testing;
using namespace std::chrono_literals;

namespace {

QDir output;

void save(QWidget& widget, const QString& name) {
    widget.show();
    QCoreApplication::processEvents();
    const QString path = output.filePath(name + QStringLiteral(".png"));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%s\n", qPrintable(path));
}

// The whole content of the page's scroll area, also the part below the window's edge.
void saveScrolledContent(QWidget& window, const QString& name) {
    auto* scroll = window.findChild<QScrollArea*>();
    QWidget* content = scroll->widget();
    content->resize(content->width(), content->sizeHint().height());
    const QString path = output.filePath(name + QStringLiteral(".png"));
    content->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

void saveSettings(WindowsTestContext& test, SettingsDestination destination, const QString& name) {
    SettingsWindow window(test.context(), destination);
    window.resize(SettingsWindow::kWidth, SettingsWindow::kHeight);
    save(window, name);
}

DovrenaSettings powerSettings() {
    DovrenaSettings settings;
    settings.uiComplexity = UIComplexity::powerUser;
    settings.whisperModel = "large-v3-turbo-quantized";
    settings.customDictionary = {"Kubernetes", "Dovren", "  spaced word ", "<b>not markup</b>"};
    settings.snippets = {
        Snippet{core::Uuid::random(), "my signature", "Best regards,\nAsha Verma\nDovren team",
                "Mail"},
        Snippet{core::Uuid::random(), "office address",
                "12 Long Street, a rather long address line that wraps onto a second line and "
                "then is cut after that",
                ""}};
    return settings;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    windowsTestApp();
    output = QDir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(output.path());

    {
        WindowsTestContext test;
        test.appState->hasMicrophonePermission.set(true);
        test.model.setState(false, true);
        saveSettings(test, SettingsDestination::overview, "settings-simple-overview");
        saveSettings(test, SettingsDestination::dictation, "settings-simple-dictation");
        saveSettings(test, SettingsDestination::updates, "settings-simple-updates");
    }
    {
        WindowsTestContext test(powerSettings());
        test.model.setState(true, false);
        test.updater->lastCheck = core::WallTime(std::chrono::seconds(1'797'000'000));
        test.workspace.hasSettingsTool = false;
        saveSettings(test, SettingsDestination::overview, "settings-power-overview");
        {
            SettingsWindow window(test.context(), SettingsDestination::dictation);
            window.resize(SettingsWindow::kWidth, SettingsWindow::kHeight);
            window.show();
            child<PermissionRow>(&window, "microphonePermission")->grantButton()->click();
            save(window, "settings-power-dictation-no-settings-tool");
            saveScrolledContent(window, "settings-power-dictation-whole-page");
        }
        saveSettings(test, SettingsDestination::vocabulary, "settings-power-vocabulary-dictionary");
        {
            SettingsWindow window(test.context(), SettingsDestination::vocabulary);
            window.resize(SettingsWindow::kWidth, SettingsWindow::kHeight);
            window.show();
            child<QPushButton>(&window, "voiceSnippetsTab")->click();
            save(window, "settings-power-vocabulary-snippets");
            child<QPushButton>(&window, "addSnippet")->click();
            auto* editor = child<SnippetEditorView>(&window, "snippetEditor");
            child<QLineEdit>(editor, "snippetTriggerField")->setText(QStringLiteral("greeting"));
            child<QPlainTextEdit>(editor, "snippetContentField")
                ->setPlainText(QStringLiteral("Hello, and thanks for writing."));
            save(*editor, "settings-power-snippet-editor");
            editor->reject();
        }
        saveSettings(test, SettingsDestination::updates, "settings-power-updates");
    }
    {
        DovrenaSettings empty;
        empty.uiComplexity = UIComplexity::powerUser;
        WindowsTestContext test(empty);
        saveSettings(test, SettingsDestination::vocabulary, "settings-vocabulary-empty");
        SettingsWindow window(test.context(), SettingsDestination::vocabulary);
        window.resize(SettingsWindow::kWidth, SettingsWindow::kHeight);
        window.show();
        child<QPushButton>(&window, "voiceSnippetsTab")->click();
        save(window, "settings-snippets-empty");
    }
    {
        WindowsTestContext test;
        HistoryView view(test.context());
        view.resize(600, 600);
        save(view, "history-empty");
        std::vector<DictationEntry> history;
        const auto now = test.scheduler.wallNow();
        history.push_back(
            DictationEntry::make("Let's move the stand-up to ten tomorrow.", false, now - 2min));
        history.push_back(DictationEntry::make(
            "A much longer dictation that goes on for a while so that the row has to cut it "
            "after two lines, while the detail column shows all of it and lets the user select "
            "and copy any part of it.",
            false, now - 3h));
        history.push_back(DictationEntry::make("cancelled half sentence", true, now - 50h));
        test.appState->history.set(history);
        save(view, "history-list");
        child<QListWidget>(&view, "historyList")->setCurrentRow(1);
        save(view, "history-selected");
        child<QPushButton>(&view, "copyEntry")->click();
        save(view, "history-copied");
        child<QLineEdit>(&view, "historySearch")->setText(QStringLiteral("zebra"));
        save(view, "history-no-results");
    }
    return 0;
}
