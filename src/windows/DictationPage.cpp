/*
 * Builds the dictation settings page and keeps its controls in step with the application state.
 * The constructor creates the sections, subscribes to the settings, the permissions and the model,
 * and then calls refresh() to fill in what the builders left blank. A control's handler changes
 * the settings through modifySettings; onSettingsChanged() compares the result with previous_,
 * carries out the follow-up work that reactionToChange asks for and calls refresh(). refresh()
 * copies the state into the widgets with the signals of the input controls blocked, so that
 * showing a value is not taken for a user's choice.
 */
#include "windows/DictationPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/NotificationBus.h"
#include "windows/SegmentedControl.h"
#include "windows/SettingsBlocks.h"
#include "windows/SpeechModelControl.h"
#include "windows/SymbolIcons.h"

namespace dovren {
namespace {

// The control is returned without a parent, so the caller has to place it in a row or layout.
SegmentedControl* makeSegments(const QString& accessibleName, int width) {
    auto* segments = new SegmentedControl(accessibleName);
    // Wider where a larger font needs it for the segments' titles.
    segments->setMinimumWidth(width);
    // The fixed policy holds the control at its size hint instead of letting it stretch, with the
    // minimum width as lower bound: at a width of 320, a hint of 280 gives 320 and a hint of 350
    // stays 350.
    segments->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return segments;
}

QFrame* makeDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    // A plain frame is drawn in one foreground colour, which the style sheet then takes from the
    // palette's mid role.
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return line;
}

// openPane() shows this text or kNoAccessibilityTool when the workspace reports that it could not
// open a settings pane.
constexpr std::string_view kNoMicrophoneTool =
    "This desktop has no settings tool to open. Allow Dovren to use the microphone in your "
    "desktop's sound or privacy settings.";
constexpr std::string_view kAccessibilityOffer =
    "Dovren inserts text directly through the desktop's accessibility service, which this "
    "session does not offer now, so text is pasted instead. Turning accessibility on starts "
    "the service and asks Qt and other toolkits to show their text fields to it, for Dovren "
    "and for any other assistive program, until you log out.";
constexpr std::string_view kNoAccessibilityTool =
    "This desktop has no settings tool to open. Turn on assistive technologies in your "
    "desktop's accessibility settings, then restart Dovren.";

}  // namespace

// The context is held by reference and must outlive the page. previous_ is a copy of the settings,
// so the first change has an earlier state to be compared with.
DictationPage::DictationPage(SettingsContext& context, QWidget* parent)
    : QWidget(parent), context_(context), previous_(context.appState.settings.get()) {
    const auto frame = makePageFrame(this);
    frame.layout->addWidget(
        pageHeader(QStringLiteral("Dictation"),
                   QStringLiteral("Choose output style, model, shortcuts, and system behavior.")));
    buildOutputSection(frame.layout);
    buildCleanupSection(frame.layout);
    buildModelSection(frame.layout);
    buildPermissionsSection(frame.layout);
    frame.layout->addStretch(1);

    // The callbacks reach the widgets through member pointers, so the subscriptions have to come
    // after the builders that set those pointers.
    subscriptions_.push_back(context_.appState.settings.onChange(
        [this](const DovrenaSettings&) { onSettingsChanged(); }));
    subscriptions_.push_back(
        context_.appState.hasMicrophonePermission.onChange([this](bool) { refresh(); }));
    subscriptions_.push_back(
        context_.appState.hasAccessibilityPermission.onChange([this](bool) { refresh(); }));
    // A model notification updates the status part alone, so the pickers are not cleared and
    // refilled each time the model reports something.
    subscriptions_.push_back(context_.model.onModelChange([this] { refreshModelStatus(); }));
    refresh();
}

// Creates the mode segments and the row below them. The row's title, the picker's entries and the
// section's hint depend on the mode, so they stay blank until refresh() sets them.
void DictationPage::buildOutputSection(QVBoxLayout* page) {
    outputSection_ = new SettingsSection(QStringLiteral("Output"), QString());
    auto* modes = makeSegments(QStringLiteral("Output Mode"), 320);
    for (const auto mode : kAllTranscriptionModes) {
        auto* button = modes->addSegment(qs(modeTitle(mode)),
                                         QStringLiteral("outputMode_") + qs(toString(mode)));
        // The signal is clicked and not toggled, because setChecked() in refresh() does not emit
        // clicked. The mode is captured by value, as the loop variable is gone when the handler
        // runs.
        connect(button, &QPushButton::clicked, this, [this, mode] { chooseOutputMode(mode); });
        modeButtons_[mode] = button;
    }
    outputSection_->contentLayout()->addWidget(
        new SettingsRow(QStringLiteral("Output Mode"),
                        QStringLiteral("Native, Translate, or preserve speech as-is."), modes));
    outputSection_->contentLayout()->addWidget(makeDivider());
    secondaryPicker_ = new QComboBox;
    secondaryPicker_->setObjectName(QStringLiteral("secondaryPicker"));
    secondaryPicker_->setFixedWidth(220);
    // QComboBox emits activated for a user's pick, not when code changes the index.
    connect(secondaryPicker_, &QComboBox::activated, this, [this](int index) {
        // The stored value travels as item data beside the visible title. It is copied out before
        // the change, because the refresh() that follows a change clears the picker's items.
        const std::string value = secondaryPicker_->itemData(index).toString().toStdString();
        modifySettings(context_.appState, [&](DovrenaSettings& settings) {
            setSecondaryPickerValue(settings, value);
        });
    });
    secondaryRow_ = new SettingsRow(QString(), std::nullopt, secondaryPicker_);
    secondaryRow_->setObjectName(QStringLiteral("secondaryRow"));
    outputSection_->contentLayout()->addWidget(secondaryRow_);
    page->addWidget(outputSection_);
}

void DictationPage::buildCleanupSection(QVBoxLayout* page) {
    auto* section = new SettingsSection(QStringLiteral("Cleanup"),
                                        QStringLiteral("Light local cleanup before insertion."));
    // Each row holds a title, an object name and a pointer to the bool member the box edits, so
    // one handler serves them all. A new switch needs only a row here, provided that its setting
    // is a bool.
    const std::vector<std::tuple<const char*, const char*, bool DovrenaSettings::*>> toggles = {
        {"Remove filler words", "removeFillerWords", &DovrenaSettings::removeFillerWords},
        {"Automatically add punctuation", "autoPunctuation", &DovrenaSettings::autoPunctuation},
        {"Automatically capitalize sentences", "autoCapitalization",
         &DovrenaSettings::autoCapitalization},
        {"Smart punctuation and spacing", "smartPunctuationEnabled",
         &DovrenaSettings::smartPunctuationEnabled},
    };
    for (const auto& [title, name, field] : toggles) {
        auto* box = new QCheckBox(QString::fromLatin1(title));
        box->setObjectName(QString::fromLatin1(name));
        // Structured bindings cannot be captured by name before C++20, hence the copy field =
        // field. Ticking "Remove filler words" runs this with on = true and sets
        // settings.removeFillerWords. Since toggled also fires for setChecked(), refresh() has to
        // block the box's signals.
        connect(box, &QCheckBox::toggled, this, [this, field = field](bool on) {
            modifySettings(context_.appState,
                           [&](DovrenaSettings& settings) { settings.*field = on; });
        });
        section->contentLayout()->addWidget(box);
        // refresh() walks these pairs to copy each member back into its box.
        toggles_.emplace_back(box, field);
    }
    page->addWidget(section);
}

void DictationPage::buildModelSection(QVBoxLayout* page) {
    auto* section = new SettingsSection(
        QStringLiteral("Model"),
        QStringLiteral(
            "Use multilingual models for Hindi, Hinglish, Translate, and Auto / Mixed."));
    // The model menu and the preset segments share one holder, so they take the same place in the
    // row; refresh() shows one and hides the other.
    auto* pickers = new QWidget;
    auto* pickersLayout = new QHBoxLayout(pickers);
    pickersLayout->setContentsMargins(0, 0, 0, 0);
    modelMenu_ = new QComboBox;
    modelMenu_->setObjectName(QStringLiteral("modelPicker"));
    modelMenu_->setAccessibleName(QStringLiteral("Whisper Model"));
    // At least 220 points, and wide enough for the longest model name at the font in use.
    modelMenu_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    modelMenu_->setMinimumWidth(220);
    connect(modelMenu_, &QComboBox::activated, this, [this](int index) {
        // The menu shows model names unaltered, so the item text is itself the value to store.
        const std::string model = modelMenu_->itemText(index).toStdString();
        modifySettings(context_.appState,
                       [&](DovrenaSettings& settings) { settings.whisperModel = model; });
    });
    pickersLayout->addWidget(modelMenu_);
    presetPicker_ = makeSegments(QStringLiteral("Whisper Model"), 320);
    for (const auto preset : kAllWhisperModelPresets) {
        auto* button = presetPicker_->addSegment(qs(presetTitle(preset)),
                                                 QStringLiteral("preset_") + qs(toString(preset)));
        connect(button, &QPushButton::clicked, this, [this, preset] { choosePreset(preset); });
        presetButtons_[preset] = button;
    }
    pickersLayout->addWidget(presetPicker_);
    modelRow_ = new SettingsRow(QStringLiteral("Whisper Model"), QString(), pickers);
    modelRow_->setObjectName(QStringLiteral("modelRow"));
    section->contentLayout()->addWidget(modelRow_);

    auto* statusRow = new QHBoxLayout;
    modelPill_ = new StatusPill(QString(), systemColor(SystemColor::orange));
    modelPill_->setObjectName(QStringLiteral("modelStatus"));
    statusRow->addWidget(modelPill_);
    statusRow->addStretch(1);
    reload_ = new QPushButton(QStringLiteral("Reload Model"));
    reload_->setObjectName(QStringLiteral("reloadModel"));
    connect(reload_, &QPushButton::clicked, this, [this] {
        // The page may be gone when the reload ends; it only hears of it through its
        // subscription to the model, which ends with the page.
        context_.model.reloadModel(true);
        // Reads the status straight after the call, so the pill does not have to wait for the next
        // model notification.
        refreshModelStatus();
    });
    statusRow->addWidget(reload_);
    section->contentLayout()->addLayout(statusRow);
    modelProblem_ = makeWrappingLabel(QString(), TextStyle::caption, TextTone::secondary);
    modelProblem_->setObjectName(QStringLiteral("modelProblem"));
    modelProblem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    section->contentLayout()->addWidget(modelProblem_);
    page->addWidget(section);
}

// Creates the permission rows, the accessibility offer, the help text and the buttons that ask for
// other windows. Whether a permission is granted is filled in by refresh().
void DictationPage::buildPermissionsSection(QVBoxLayout* page) {
    auto* section = new SettingsSection(QStringLiteral("Permissions & Shortcuts"), std::nullopt);
    microphone_ = new PermissionRow(
        QStringLiteral("Microphone"),
        QStringLiteral("Required to capture your voice for transcription"), "mic.fill", false,
        [this] { openPane(platform::SettingsPane::microphone); });
    microphone_->setObjectName(QStringLiteral("microphonePermission"));
    section->contentLayout()->addWidget(microphone_);
    accessibility_ = new PermissionRow(
        QStringLiteral("Accessibility"),
        QStringLiteral("Required to insert text into other applications"), "accessibility", false,
        [this] { openPane(platform::SettingsPane::accessibility); });
    accessibility_->setObjectName(QStringLiteral("accessibilityPermission"));
    section->contentLayout()->addWidget(accessibility_);
    accessibilityOffer_ = new QWidget;
    accessibilityOffer_->setObjectName(QStringLiteral("accessibilityOffer"));
    auto* offer = new QHBoxLayout(accessibilityOffer_);
    offer->setContentsMargins(0, 0, 0, 0);
    offer->addWidget(
        makeWrappingLabel(qs(kAccessibilityOffer), TextStyle::caption, TextTone::secondary), 1);
    auto* turnOn = new QPushButton(QStringLiteral("Turn On Accessibility"));
    turnOn->setObjectName(QStringLiteral("turnOnAccessibility"));
    connect(turnOn, &QPushButton::clicked, this, [this] {
        // The handler just posts a request. The row and the offer change when
        // hasAccessibilityPermission reports a new value and refresh() runs.
        context_.notifications.post(platform::notification_names::turnOnAccessibility);
    });
    offer->addWidget(turnOn, 0, Qt::AlignTop);
    section->contentLayout()->addWidget(accessibilityOffer_);
    permissionHelp_ = makeWrappingLabel(QString(), TextStyle::caption, TextTone::secondary);
    permissionHelp_->setObjectName(QStringLiteral("permissionHelp"));
    // Hidden until openPane() fails. refresh() does not touch this label, so a hint stays visible
    // until a later openPane() succeeds.
    permissionHelp_->hide();
    section->contentLayout()->addWidget(permissionHelp_);

    auto* buttons = new QHBoxLayout;
    auto* onboarding = new QPushButton(symbolIcon("info.circle"), QStringLiteral("Onboarding"));
    onboarding->setObjectName(QStringLiteral("showOnboarding"));
    connect(onboarding, &QPushButton::clicked, this,
            [this] { showWindow(platform::notification_names::showOnboarding); });
    buttons->addWidget(onboarding);
    auto* commands = new QPushButton(symbolIcon("command"), QStringLiteral("Voice Commands"));
    commands->setObjectName(QStringLiteral("showCheatSheet"));
    connect(commands, &QPushButton::clicked, this,
            [this] { showWindow(platform::notification_names::showCheatSheet); });
    buttons->addWidget(commands);
    buttons->addStretch(1);
    section->contentLayout()->addLayout(buttons);
    page->addWidget(section);
}

void DictationPage::chooseOutputMode(TranscriptionMode mode) {
    // Without this return, pressing the chosen segment again would apply the mode's defaults, save
    // and configure the model once more.
    if (context_.appState.settings->transcriptionMode == mode) {
        return;  // the segment already chosen
    }
    modifySettings(context_.appState,
                   [mode](DovrenaSettings& settings) { settings.applyOutputModeDefaults(mode); });
    saveSettings(context_.appState);
    // The settings are read again here, so that the model is configured with the state after the
    // defaults and any follow-up changes have been applied.
    context_.model.configureMode(context_.appState.settings.get());
}

// There is no early return for the preset already shown. A model name outside the preset table
// counts as balanced, so pressing the checked Balanced segment still has an effect: it replaces
// that name with the preset's own.
void DictationPage::choosePreset(WhisperModelPreset preset) {
    modifySettings(context_.appState, [preset](DovrenaSettings& settings) {
        // The language check runs on the settings being edited, so the English-only or
        // multilingual name fits the mode and language they hold at that moment.
        settings.whisperModel = presetModel(preset, needsEnglishOnlyModel(settings));
    });
    saveSettings(context_.appState);
    context_.model.configureMode(context_.appState.settings.get());
}

// Shows the help text only if the workspace opens no pane, and removes an earlier hint once one
// does open.
void DictationPage::openPane(platform::SettingsPane pane) {
    if (context_.workspace.openSettingsPane(pane)) {
        permissionHelp_->hide();
        return;
    }
    permissionHelp_->setText(
        qs(pane == platform::SettingsPane::microphone ? kNoMicrophoneTool : kNoAccessibilityTool));
    permissionHelp_->show();
}

void DictationPage::showWindow(std::string_view notification) {
    // The application is brought to the front before the request is posted. The page opens no
    // window itself; that is left to whoever listens for the notification.
    context_.workspace.activateApplication(context_.workspace.currentProcessIdentifier());
    context_.notifications.post(notification);
}

void DictationPage::onSettingsChanged() {
    // A copy, because the steps below may change the live settings while this state is still
    // needed.
    const DovrenaSettings current = context_.appState.settings.get();
    const auto reaction = reactionToChange(previous_, current);
    // This must come before the modification below. If that raises another change notification,
    // the nested call then compares with the state handled here and does not find the same
    // difference again.
    previous_ = current;
    if (reaction.applyAsItIsStyleDefaults) {
        modifySettings(context_.appState,
                       [](DovrenaSettings& settings) { settings.applyAsItIsStyleDefaults(); });
    }
    if (reaction.save) {
        // The pickers and check boxes do not save by themselves, so their changes are stored
        // through this step. It follows the style defaults so that those are saved too.
        saveSettings(context_.appState);
    }
    if (reaction.configureMode) {
        context_.model.configureMode(context_.appState.settings.get());
    }
    refresh();
}

// Copies settings and permissions into the widgets and writes nothing back. It can run at any time
// after the builders, and running it twice gives the same page.
void DictationPage::refresh() {
    const DovrenaSettings& settings = context_.appState.settings.get();

    outputSection_->setSubtitle(qs(outputModeHint(settings)));
    for (auto& [mode, button] : modeButtons_) {
        // Blocks the button's signals for this pass of the loop, so that checking it from code
        // notifies no listener.
        const QSignalBlocker block(button);
        button->setChecked(mode == settings.transcriptionMode);
    }

    secondaryRow_->setTitle(qs(secondaryPickerTitle(settings.transcriptionMode)));
    // The accessible name is read back from the row's title label, so the title has to be set
    // first.
    secondaryPicker_->setAccessibleName(secondaryRow_->titleLabel()->text());
    {
        const QSignalBlocker block(secondaryPicker_);
        // The options differ between modes, so the list is rebuilt each time. The inner block ends
        // the signal blocking as soon as the selection is restored.
        secondaryPicker_->clear();
        for (const auto& option : secondaryPickerOptions(settings.transcriptionMode)) {
            secondaryPicker_->addItem(QString::fromStdString(option.title),
                                      QString::fromStdString(option.value));
        }
        // A stored value that is not offered shows no selection and stays stored.
        secondaryPicker_->setCurrentIndex(
            secondaryPicker_->findData(QString::fromStdString(secondaryPickerValue(settings))));
    }

    for (auto& [box, field] : toggles_) {
        const QSignalBlocker block(box);
        box->setChecked(settings.*field);
    }

    const bool power = settings.uiComplexity == UIComplexity::powerUser;
    modelRow_->setSubtitle(qs(modelHelpText(settings)));
    // Power users get the full model menu, everyone else the presets. Both are still filled below,
    // so either is up to date when the complexity changes.
    modelMenu_->setVisible(power);
    presetPicker_->setVisible(!power);
    {
        const QSignalBlocker block(modelMenu_);
        modelMenu_->clear();
        for (const auto& model : visibleModelChoices(settings)) {
            modelMenu_->addItem(QString::fromStdString(model));
        }
        // visibleModelChoices puts a stored model that the list lacks in first place, so the
        // lookup also finds a name that is not among the usual choices.
        modelMenu_->setCurrentIndex(
            modelMenu_->findText(QString::fromStdString(settings.whisperModel)));
    }
    const auto preset = presetForModel(settings.whisperModel);
    for (auto& [candidate, button] : presetButtons_) {
        const QSignalBlocker block(button);
        button->setChecked(candidate == preset);
    }

    microphone_->setGranted(context_.appState.hasMicrophonePermission.get());
    accessibility_->setGranted(context_.appState.hasAccessibilityPermission.get());
    // The offer is the reverse of the permission: it disappears once accessibility is granted and
    // returns if it is lost.
    accessibilityOffer_->setVisible(!context_.appState.hasAccessibilityPermission.get());
    refreshModelStatus();
}

// Runs from refresh(), from model notifications and after a press of the reload button, and
// therefore reads everything afresh from the model.
void DictationPage::refreshModelStatus() {
    const auto status = modelStatus(context_.model.isModelLoading(), context_.model.isModelReady());
    modelPill_->setStatus(qs(status.text),
                          systemColor(status.isReady ? SystemColor::green : SystemColor::orange));
    // The reload button stays enabled: a second press while a reload runs joins the running one.
    const QString problem = QString::fromStdString(context_.model.modelProblem());
    modelProblem_->setText(problem);
    // An empty problem hides the label, so it takes up no room in the section.
    modelProblem_->setVisible(!problem.isEmpty());
}

}  // namespace dovren
