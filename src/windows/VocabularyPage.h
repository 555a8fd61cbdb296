#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/AppState.h"
#include "core/Published.h"
#include "records/Snippet.h"
#include "windows/SettingsBlocks.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace dovren {

// The custom dictionary editor: an add field and the word list.
class DictionarySettingsView final : public RoundedPanel {
  public:
    explicit DictionarySettingsView(AppState& appState, QWidget* parent = nullptr);

  private:
    void add();
    void refresh();

    AppState& appState_;
    QLineEdit* newWord_;
    QPushButton* add_;
    QStackedLayout* stack_;
    QListWidget* list_;
    core::Subscription subscription_;
};

// The voice snippet editor: the list with edit and delete buttons, and a dialog to add or edit.
class SnippetsSettingsView final : public RoundedPanel {
  public:
    explicit SnippetsSettingsView(AppState& appState, QWidget* parent = nullptr);
    // Opens the editor for a new snippet (null snippet) or for the given one.
    void openEditor(const std::optional<Snippet>& snippet);

  private:
    void refresh();

    AppState& appState_;
    QStackedLayout* stack_;
    QListWidget* list_;
    core::Subscription subscription_;
};

// The sheet that edits one snippet; Save hands the finished snippet to onSave.
class SnippetEditorView final : public QDialog {
  public:
    SnippetEditorView(std::optional<Snippet> snippet, std::function<void(const Snippet&)> onSave,
                      QWidget* parent = nullptr);

  private:
    void refreshSave();
    void save();

    std::optional<Snippet> snippet_;
    std::function<void(const Snippet&)> onSave_;
    QLineEdit* trigger_;
    QPlainTextEdit* content_;
    QLineEdit* description_;
    QPushButton* save_;
};

// The vocabulary page: a switch between the dictionary (shown first) and the snippets.
class VocabularyPage final : public QWidget {
  public:
    explicit VocabularyPage(AppState& appState, QWidget* parent = nullptr);
    int viewMode() const { return viewMode_; }

  private:
    void showMode(int mode);

    AppState& appState_;
    int viewMode_ = -1;
    QWidget* editor_ = nullptr;
    QVBoxLayout* layout_;
};

}  // namespace dovren
