/*
 * Declares the settings page widget, which shows and edits state held by an AISettingsModel. The
 * private make functions each build one card and set the widget pointers below; refresh() later
 * reads the model and writes to those same pointers, so a new pointer needs both a builder that
 * sets it and a line in refresh().
 */
#pragma once

#include <QWidget>
#include <memory>

#include "core/Published.h"
#include "windows/AISettingsModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace dovren {

class AppState;

// The "AI & Commands" page: real-time enhancement, the AI provider, inline voice commands and
// custom command aliases. Built anew each time the page is shown; loads the stored provider
// configuration when built.
class AICommandsSettingsView final : public QWidget {
  public:
    AICommandsSettingsView(AppState& appState, AIProviderStore store, LLMService& llm,
                           QWidget* parent = nullptr);

    // The reference is valid as long as this view keeps the model alive.
    AISettingsModel& model() { return *model_; }

  private:
    QWidget* makeEnhancementCard();
    QWidget* makeProviderCard();
    QWidget* makeInlineCommandsCard();
    QWidget* makeAliasesCard();
    void showAliasEditor();
    void refresh();
    void refreshAliases();

    std::shared_ptr<AISettingsModel> model_;
    // Held for the life of the page, so that settings changed elsewhere lead to refresh().
    core::Subscription settingsSubscription_;

    // The raw widget pointers from here on do not own anything: Qt's parent tree deletes the
    // widgets. They are null until the card builders run.
    QCheckBox* enhancementSwitch_ = nullptr;
    QWidget* enhancementDetails_ = nullptr;
    // Same order as AISettingsModel::kLevels; refresh() matches the two by index.
    std::vector<QPushButton*> levelButtons_;
    QLabel* levelDescription_ = nullptr;
    QCheckBox* courseCorrection_ = nullptr;
    QCheckBox* contextFormatting_ = nullptr;
    QCheckBox* autoLearning_ = nullptr;

    QComboBox* providerMenu_ = nullptr;
    QWidget* providerBox_ = nullptr;
    QWidget* consentBox_ = nullptr;
    QCheckBox* consentToggle_ = nullptr;
    QWidget* keyBox_ = nullptr;
    QLineEdit* keyField_ = nullptr;
    QPushButton* showKeyButton_ = nullptr;
    QLineEdit* endpointField_ = nullptr;
    QLabel* endpointProblem_ = nullptr;
    QLineEdit* modelField_ = nullptr;
    QLabel* suggestions_ = nullptr;
    QPushButton* testButton_ = nullptr;
    QProgressBar* testingIndicator_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QLabel* testResult_ = nullptr;
    QLabel* storeMessage_ = nullptr;

    QCheckBox* inlineCommands_ = nullptr;
    QCheckBox* commandPreview_ = nullptr;
    QLabel* sensitivityValue_ = nullptr;
    QSlider* sensitivity_ = nullptr;

    // Layout of the alias rows, emptied and refilled by refreshAliases().
    QVBoxLayout* aliasList_ = nullptr;
};

}  // namespace dovren
