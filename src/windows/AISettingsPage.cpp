/*
 * Builds a scrolling settings page of four cards and keeps it in step with a model. The card
 * builders create the widgets and connect user actions to the model, directly or through the alias
 * dialog, but leave changing values blank. refresh() fills those in, and runs again whenever the
 * model's onChange or the settings subscription fires. Data therefore moves in a circle: user
 * action, model, callback, refresh(). The builders must run before the first refresh(), which uses
 * the widget pointers they set, and refresh() must silence controls whose programmatic changes
 * would otherwise count as user edits.
 */
#include "windows/AISettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "app/AppState.h"
#include "app/ui/ColorContrast.h"
#include "windows/SegmentedControl.h"
#include "windows/SettingsBlocks.h"
#include "windows/SymbolIcons.h"

namespace dovren {
namespace {

// A check box followed by its caption, indented under it.
QCheckBox* addToggle(QVBoxLayout* layout, const QString& title, const QString& caption) {
    // The widgets start without a parent and get one when they join the layout. The toggle comes
    // back unconnected and unchecked: the caller connects it, and refresh() sets its state.
    auto* toggle = new QCheckBox(title);
    layout->addWidget(toggle);
    auto* note = makeWrappingLabel(caption, TextStyle::caption, TextTone::secondary);
    // The left margin of 18 moves the caption in from the check box's edge, so that it reads as
    // belonging to the toggle above.
    note->setContentsMargins(18, 0, 0, 0);
    layout->addWidget(note);
    return toggle;
}

QLabel* fieldTitle(const QString& text) {
    auto* label = makeLabel(text, TextStyle::subheadline);
    // Works on a copy of the label's font and sets it back, so the size and family from the text
    // style stay and just the weight changes.
    auto font = label->font();
    font.setWeight(QFont::Medium);
    label->setFont(font);
    return label;
}

// Stacks the widgets in one parentless box, which the caller must add to a layout. Because the box
// is a single widget, hiding it hides a title together with its field, which is how refresh()
// treats keyBox_.
QWidget* column(std::initializer_list<QWidget*> widgets, int spacing = 6) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (auto* widget : widgets) {
        layout->addWidget(widget);
    }
    return box;
}

}  // namespace

// The order in the body matters: widgets first, then the callbacks that lead to refresh(), then
// loading, then a first refresh(). Installing the callbacks earlier would risk refresh() running
// on null widget pointers.
AICommandsSettingsView::AICommandsSettingsView(AppState& appState, AIProviderStore store,
                                               LLMService& llm, QWidget* parent)
    : QWidget(parent),
      model_(std::make_shared<AISettingsModel>(
          AISettingsModel::Collaborators{store, llm, appState.settings, appState.defaults()})) {
    setObjectName("aiCommandsPage");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A permanent scroll bar keeps the usable width the same when refresh() shows or hides
    // sections, so wrapped text does not reflow because a bar came or went.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(16);
    // The page has no header: the first card keeps the same distance from the top as the
    // other pages' headers.
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(makeEnhancementCard());
    layout->addWidget(makeProviderCard());
    layout->addWidget(makeInlineCommandsCard());
    layout->addWidget(makeAliasesCard());
    // The stretch takes up spare height, so the cards stay at the top instead of spreading apart
    // in a tall window.
    layout->addStretch();
    // The scroll area takes ownership of the content here. The content must already have its
    // layout: Qt does not show a widget whose layout is added after setWidget().
    scroll->setWidget(content);

    // Two sources lead to the same refresh(): changes in the model's own state, such as a test
    // result, and changes to the shared settings, including those made elsewhere in the app.
    model_->onChange = [this] { refresh(); };
    settingsSubscription_ =
        appState.settings.subscribe([this](const DovrenaSettings&) { refresh(); });
    model_->loadConfiguration();
    model_->loadEnhancementSettings();
    // Fills the page once explicitly, so its first state does not depend on whether the two load
    // calls reported a change.
    refresh();
}

// Splits the card into the main switch and enhancementDetails_, a container for everything that
// refresh() hides while enhancement is off. A new control that makes sense just with enhancement
// on belongs in that container.
QWidget* AICommandsSettingsView::makeEnhancementCard() {
    auto* card = new SettingsCard("Real-Time Enhancement");
    auto* layout = card->contentLayout();
    layout->setSpacing(12);
    layout->addWidget(makeWrappingLabel(
        "Enhance your dictation in real-time with AI-powered corrections, filler removal, and "
        "context-aware formatting.",
        TextStyle::caption, TextTone::secondary));
    enhancementSwitch_ = new QCheckBox("Enable AI Enhancement");
    enhancementSwitch_->setObjectName("enhancementSwitch");
    layout->addWidget(enhancementSwitch_);
    // The handler does not touch the settings itself. It hands editSettings() a small function
    // that changes one field, and the other toggles on this page follow the same pattern.
    connect(enhancementSwitch_, &QCheckBox::toggled, this, [this](bool on) {
        model_->editSettings([on](DovrenaSettings& s) { s.llmEnhancementEnabled = on; });
    });

    enhancementDetails_ = new QWidget;
    auto* details = new QVBoxLayout(enhancementDetails_);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(12);
    details->addWidget(makeSectionDivider());
    auto* levels = new SegmentedControl("Enhancement Level");
    // Buttons are stored in the order of kLevels, because refresh() pairs levelButtons_[i] with
    // kLevels[i]. Adding a segment outside this loop would shift that pairing.
    for (const auto level : AISettingsModel::kLevels) {
        auto* button = levels->addSegment(qs(AISettingsModel::label(level)));
        button->setAccessibleName("Level " + button->text());
        // Uses clicked rather than toggled: setChecked() in refresh() does not emit clicked, so
        // these buttons need no signal blocker there.
        connect(button, &QPushButton::clicked, this,
                [this, level] { model_->selectEnhancementLevel(level); });
        levelButtons_.push_back(button);
    }
    levelDescription_ = makeWrappingLabel({}, TextStyle::caption, TextTone::secondary);
    auto* levelBox = column({fieldTitle("Enhancement Level"), levels, levelDescription_});
    details->addWidget(levelBox);
    details->addWidget(makeSectionDivider());
    courseCorrection_ =
        addToggle(details, "Course Correction",
                  "Detect phrases like \"scratch that\", \"actually\" to auto-correct.");
    contextFormatting_ = addToggle(details, "Context-Aware Formatting",
                                   "Format text automatically based on the active window.");
    autoLearning_ = addToggle(details, "Auto-Learning Dictionary",
                              "Learn custom terminology dynamically from corrections.");
    connect(courseCorrection_, &QCheckBox::toggled, this, [this](bool on) {
        model_->editSettings([on](DovrenaSettings& s) { s.courseCorrectionEnabled = on; });
    });
    connect(contextFormatting_, &QCheckBox::toggled, this, [this](bool on) {
        model_->editSettings([on](DovrenaSettings& s) { s.contextAwareFormatting = on; });
    });
    connect(autoLearning_, &QCheckBox::toggled, this, [this](bool on) {
        model_->editSettings([on](DovrenaSettings& s) { s.autoLearningEnabled = on; });
    });
    layout->addWidget(enhancementDetails_);
    return card;
}

// Has three layers: the provider menu, which stays visible, providerBox_ with the fields for a
// chosen provider, and the store message below it. Inside the box, the consent panel and the key
// field can also be hidden on their own.
QWidget* AICommandsSettingsView::makeProviderCard() {
    auto* card = new SettingsCard("AI Provider Configuration");
    auto* layout = card->contentLayout();
    layout->setSpacing(12);
    layout->addWidget(
        makeWrappingLabel("Configure an AI provider for advanced text processing commands.",
                          TextStyle::caption, TextTone::secondary));

    providerMenu_ = new QComboBox;
    providerMenu_->setObjectName("providerMenu");
    // Menu rows follow kProviderMenu, so a row index is also an index into that array. The rows
    // are added before the signal is connected, because adding the first item to an empty combo
    // box selects it and would otherwise call selectProvider() during construction.
    for (const auto provider : AISettingsModel::kProviderMenu) {
        providerMenu_->addItem(qs(rawValue(provider)));
    }
    auto* providerRow = new QHBoxLayout;
    providerRow->addWidget(makeLabel("Provider", TextStyle::body));
    providerRow->addWidget(providerMenu_, 1);
    layout->addLayout(providerRow);
    connect(providerMenu_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A combo box reports index -1 when nothing is selected. That is filtered out here, since
        // at() would throw on it.
        if (index >= 0) {
            model_->selectProvider(AISettingsModel::kProviderMenu.at(index));
        }
    });

    providerBox_ = new QWidget;
    auto* box = new QVBoxLayout(providerBox_);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(12);
    box->addWidget(makeSectionDivider());

    auto* consent = new RoundedPanel;
    consent->setFill(
        [](const QPalette&) { return withAlpha(systemColor(SystemColor::orange), 0.05); });
    consent->setBorder(
        [](const QPalette&) { return withAlpha(systemColor(SystemColor::orange), 0.25); });
    auto* consentLayout = new QVBoxLayout(consent);
    consentLayout->setContentsMargins(8, 8, 8, 8);
    consentLayout->setSpacing(6);
    auto* disclosure = new QHBoxLayout;
    disclosure->addWidget(makeSymbolLabel("lock.shield", 14, systemColor(SystemColor::orange)));
    auto* disclosureTitle = fieldTitle("Cloud Privacy Disclosure");
    disclosureTitle->setObjectName("cloudDisclosureTitle");
    // The title colour is worked out against the panel's tint, so the 0.05 alpha here repeats the
    // one in setFill() above. Change both together, or the colour is computed for a background
    // that is not drawn.
    const QColor orange = systemColor(SystemColor::orange);
    setLabelColor(disclosureTitle,
                  readableTextColor(orange, disclosureTitle->palette(), {withAlpha(orange, 0.05)}));
    disclosure->addWidget(disclosureTitle);
    disclosure->addStretch();
    consentLayout->addLayout(disclosure);
    consentLayout->addWidget(makeWrappingLabel(
        "Transcribed text is sent to the provider's cloud servers for processing. Audio remains "
        "local.",
        TextStyle::caption, TextTone::secondary));
    // Created without text because the wording names the chosen provider; refresh() writes it each
    // time.
    consentToggle_ = new QCheckBox;
    consentToggle_->setObjectName("consentToggle");
    consentToggle_->setFont(textStyleFont(TextStyle::caption));
    consentLayout->addWidget(consentToggle_);
    connect(consentToggle_, &QCheckBox::toggled, this,
            [this](bool on) { model_->setCloudLLMConsentGranted(on); });
    consentBox_ = consent;
    box->addWidget(consentBox_);

    keyField_ = new QLineEdit;
    keyField_->setObjectName("apiKeyField");
    keyField_->setPlaceholderText("API Key");
    keyField_->setEchoMode(QLineEdit::Password);
    showKeyButton_ = new QPushButton;
    showKeyButton_->setFlat(true);
    showKeyButton_->setAccessibleName("Show API Key");
    // textEdited is emitted for the user's typing but not for setText(). The three text fields
    // rely on this: refresh() can write to them without sending the value back to the model.
    connect(keyField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->setApiKey(text.toStdString()); });
    // Changes just the flag in the model. The echo mode and the eye icon follow when refresh()
    // reads showApiKey().
    connect(showKeyButton_, &QPushButton::clicked, this, [this] { model_->toggleShowApiKey(); });
    auto* keyRow = new QWidget;
    auto* keyRowLayout = new QHBoxLayout(keyRow);
    keyRowLayout->setContentsMargins(0, 0, 0, 0);
    keyRowLayout->addWidget(keyField_, 1);
    keyRowLayout->addWidget(showKeyButton_);
    // Title and key row share one box so that refresh() can remove them together when the provider
    // needs no key.
    keyBox_ = column({fieldTitle("API Key"), keyRow});
    box->addWidget(keyBox_);

    endpointField_ = new QLineEdit;
    endpointField_->setObjectName("endpointField");
    endpointField_->setPlaceholderText("Endpoint");
    endpointProblem_ = makeWrappingLabel({}, TextStyle::caption);
    setLabelColor(endpointProblem_, systemColor(SystemColor::red));
    connect(endpointField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->setCustomEndpoint(text.toStdString()); });
    box->addWidget(column({fieldTitle("Endpoint URL"), endpointField_, endpointProblem_}));

    modelField_ = new QLineEdit;
    modelField_->setObjectName("modelField");
    modelField_->setPlaceholderText("Model");
    suggestions_ = makeWrappingLabel({}, TextStyle::caption2, TextTone::secondary);
    connect(modelField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->setCustomModel(text.toStdString()); });
    box->addWidget(column({fieldTitle("Model Name"), modelField_, suggestions_}));

    auto* buttons = new QHBoxLayout;
    testButton_ = new QPushButton("Test Connection");
    testingIndicator_ = new QProgressBar;
    // A range of 0 to 0 puts the progress bar into Qt's busy mode, which fits a connection test
    // whose length is unknown.
    testingIndicator_->setRange(0, 0);
    testingIndicator_->setMaximumWidth(48);
    testingIndicator_->setTextVisible(false);
    auto* reset = new QPushButton("Reset");
    saveButton_ = new QPushButton("Save");
    saveButton_->setDefault(true);
    buttons->addWidget(testButton_);
    buttons->addWidget(testingIndicator_);
    buttons->addStretch();
    buttons->addWidget(reset);
    buttons->addWidget(saveButton_);
    box->addLayout(buttons);
    connect(testButton_, &QPushButton::clicked, this, [this] { model_->testConnection(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { model_->saveConfiguration(); });
    connect(reset, &QPushButton::clicked, this, [this] { model_->resetToDefaults(); });

    testResult_ = makeWrappingLabel({}, TextStyle::caption);
    testResult_->setObjectName("testResult");
    testResult_->setContentsMargins(8, 8, 8, 8);
    box->addWidget(testResult_);
    layout->addWidget(providerBox_);

    // Added to the card's layout and not to providerBox_, so a storage problem can still be shown
    // when no provider is selected and the box is hidden.
    storeMessage_ = makeWrappingLabel({}, TextStyle::caption);
    storeMessage_->setObjectName("storeMessage");
    setLabelColor(storeMessage_, systemColor(SystemColor::red));
    layout->addWidget(storeMessage_);
    return card;
}

// The two toggles and the slider write straight to the settings through editSettings(), so this
// card has no save step, unlike the provider card with its Save button.
QWidget* AICommandsSettingsView::makeInlineCommandsCard() {
    auto* card = new SettingsCard("Inline Voice Commands");
    auto* layout = card->contentLayout();
    layout->setSpacing(12);
    inlineCommands_ =
        addToggle(layout, "Enable Inline Commands",
                  "Detect editing commands like \"scratch that\" automatically within continuous "
                  "dictation.");
    commandPreview_ = addToggle(layout, "Show Command Preview",
                                "Render transient command overlays in the floating bar.");
    connect(inlineCommands_, &QCheckBox::toggled, this, [this](bool on) {
        model_->editSettings([on](DovrenaSettings& s) { s.inlineCommandsEnabled = on; });
    });
    connect(commandPreview_, &QCheckBox::toggled, this, [this](bool on) {
        model_->editSettings([on](DovrenaSettings& s) { s.showCommandPreview = on; });
    });

    auto* header = new QHBoxLayout;
    header->addWidget(makeLabel("Detection Sensitivity", TextStyle::body));
    header->addStretch();
    sensitivityValue_ = makeLabel({}, TextStyle::caption, TextTone::secondary);
    header->addWidget(sensitivityValue_);
    layout->addLayout(header);
    // Steps of 0.1 from 0.3 to 1.0.
    sensitivity_ = new QSlider(Qt::Horizontal);
    sensitivity_->setObjectName("sensitivitySlider");
    // QSlider holds integers, so the range is in tenths: position 3 stands for 0.3 and position 10
    // for 1.0.
    sensitivity_->setRange(3, 10);
    // Qt's default page step is 10, more than the whole span of 7 here, so one click beside the
    // handle would jump to an end.
    sensitivity_->setPageStep(1);
    layout->addWidget(sensitivity_);
    connect(sensitivity_, &QSlider::valueChanged, this, [this](int step) {
        // Dividing by 10.0 keeps the fraction: step 7 becomes 0.7, while 7 / 10 in integers would
        // give 0.
        model_->editSettings([step](DovrenaSettings& s) { s.commandSensitivity = step / 10.0; });
    });
    return card;
}

// Builds the heading and an empty list; the rows come from refreshAliases(). The list has its own
// widget and layout, so it can be emptied completely without touching the heading or the Add
// button.
QWidget* AICommandsSettingsView::makeAliasesCard() {
    auto* card = new SettingsCard("Custom Voice Command Aliases");
    auto* layout = card->contentLayout();
    layout->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->addWidget(makeWrappingLabel("Create trigger overrides for voice commands.",
                                        TextStyle::caption, TextTone::secondary),
                      1);
    auto* add = new QPushButton("Add Alias");
    header->addWidget(add);
    connect(add, &QPushButton::clicked, this, [this] { showAliasEditor(); });
    layout->addLayout(header);
    auto* list = new QWidget;
    aliasList_ = new QVBoxLayout(list);
    aliasList_->setContentsMargins(0, 0, 0, 0);
    aliasList_->setSpacing(8);
    layout->addWidget(list);
    return card;
}

// Runs a modal dialog that lives on the stack. exec() returns when it closes, so the lambdas may
// capture the local pointers by reference, and using the dialog as their context object ends the
// connections with it.
void AICommandsSettingsView::showAliasEditor() {
    QDialog editor(this);
    editor.setWindowTitle("Add Command Alias");
    editor.setFixedWidth(350);
    auto* layout = new QVBoxLayout(&editor);
    layout->setSpacing(20);
    layout->addWidget(makeLabel("Add Command Alias", TextStyle::headline), 0, Qt::AlignHCenter);
    auto* trigger = new QLineEdit;
    trigger->setPlaceholderText("Spoken trigger (e.g. \"nuke it\")");
    auto* instruction = new QLineEdit;
    instruction->setPlaceholderText("Mapped instruction (e.g. \"erase all\")");
    auto* form = new QFormLayout;
    form->addRow(trigger);
    form->addRow(instruction);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton("Cancel");
    cancel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape));
    auto* add = new QPushButton("Add");
    add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    // Both fields start empty, so Add starts disabled. Its keyboard shortcut does nothing while
    // the button is disabled either.
    add->setEnabled(false);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(add);
    layout->addLayout(buttons);
    const auto updateAdd = [&] {
        add->setEnabled(!trigger->text().isEmpty() && !instruction->text().isEmpty());
    };
    connect(trigger, &QLineEdit::textChanged, &editor, updateAdd);
    connect(instruction, &QLineEdit::textChanged, &editor, updateAdd);
    connect(cancel, &QPushButton::clicked, &editor, &QDialog::reject);
    connect(add, &QPushButton::clicked, &editor, [&] {
        // addAlias() can refuse the pair by returning false. The dialog then stays open with the
        // typed text still in place.
        if (model_->addAlias(trigger->text().toStdString(), instruction->text().toStdString())) {
            editor.accept();
        }
    });
    editor.exec();
}

// Copies the whole model state into the widgets, whatever changed. It may run many times, so each
// step must give the same result when repeated and must not write back to the model.
void AICommandsSettingsView::refresh() {
    const auto& model = *model_;
    const auto& settings = model.settings();
    // setChecked(), setCurrentIndex() and setValue() emit change signals even when called from
    // code. Without these blockers, showing a value would call the edit handlers, which change the
    // model and could lead back here. A new control connected through toggled, valueChanged or
    // currentIndexChanged needs a blocker too.
    const QSignalBlocker b1(enhancementSwitch_), b2(courseCorrection_), b3(contextFormatting_),
        b4(autoLearning_), b5(providerMenu_), b6(consentToggle_), b7(inlineCommands_),
        b8(commandPreview_), b9(sensitivity_);

    enhancementSwitch_->setChecked(settings.llmEnhancementEnabled);
    enhancementDetails_->setVisible(settings.llmEnhancementEnabled);
    for (std::size_t i = 0; i < levelButtons_.size(); ++i) {
        levelButtons_[i]->setChecked(AISettingsModel::kLevels[i] ==
                                     model.selectedEnhancementLevel());
    }
    levelDescription_->setText(qs(AISettingsModel::description(model.selectedEnhancementLevel())));
    courseCorrection_->setChecked(settings.courseCorrectionEnabled);
    contextFormatting_->setChecked(settings.contextAwareFormatting);
    autoLearning_->setChecked(settings.autoLearningEnabled);

    const auto provider = model.selectedProvider();
    // Turns the provider back into a menu row, the reverse of the lookup in the menu's handler. A
    // provider that is not in kProviderMenu leaves the current row unchanged.
    for (std::size_t i = 0; i < AISettingsModel::kProviderMenu.size(); ++i) {
        if (AISettingsModel::kProviderMenu[i] == provider) {
            providerMenu_->setCurrentIndex(static_cast<int>(i));
        }
    }
    providerBox_->setVisible(provider != LLMProvider::none);
    consentBox_->setVisible(model.needsConsent());
    consentToggle_->setText("I consent to sending text data to " + qs(rawValue(provider)) + ".");
    consentToggle_->setChecked(model.cloudLLMConsentGranted());
    keyBox_->setVisible(model.needsApiKey());
    // Writes only when the text differs. setText() moves the cursor to the end, so rewriting the
    // same text after each keystroke would make editing in the middle of a field impossible.
    const auto setField = [](QLineEdit* field, const std::string& text) {
        if (field->text().toStdString() != text) {
            field->setText(QString::fromStdString(text));
        }
    };
    setField(keyField_, model.apiKey());
    keyField_->setEchoMode(model.showApiKey() ? QLineEdit::Normal : QLineEdit::Password);
    // The icon shows what a click will do: a struck-out eye while the key is readable, a plain eye
    // while it is masked.
    showKeyButton_->setIcon(
        symbolIcon(model.showApiKey() ? SymbolName("eye.slash") : SymbolName("eye")));
    setField(endpointField_, model.customEndpoint());
    setField(modelField_, model.customModel());
    const auto problem = model.endpointProblem();
    endpointProblem_->setVisible(problem.has_value());
    // The label is emptied as well as hidden when there is no problem, so no old message stays in
    // it.
    endpointProblem_->setText(QString::fromStdString(problem.value_or("")));
    suggestions_->setText(qs(AISettingsModel::modelSuggestions(provider)));
    testButton_->setEnabled(model.canTestConnection());
    testingIndicator_->setVisible(model.isTesting());
    saveButton_->setEnabled(model.canSave());
    testResult_->setVisible(model.testResult().has_value());
    // Without a result the label is just hidden and keeps its old text and colours, which the next
    // result overwrites.
    if (const auto& result = model.testResult()) {
        testResult_->setText(QString::fromStdString(*result));
        // The colour depends on the wording: a message containing "Success", with that capital
        // letter, is green and anything else red. Rewording the model's messages can therefore
        // change the colour.
        const auto color = systemColor(
            result->find("Success") != std::string::npos ? SystemColor::green : SystemColor::red);
        setLabelColor(testResult_, color);
        // A label does not paint its palette's Window colour by default; without this the tint set
        // below would not appear.
        testResult_->setAutoFillBackground(true);
        auto palette = testResult_->palette();
        palette.setColor(QPalette::Window, withAlpha(color, 0.1));
        testResult_->setPalette(palette);
    }
    storeMessage_->setVisible(model.storeMessage().has_value());
    storeMessage_->setText(QString::fromStdString(model.storeMessage().value_or("")));

    inlineCommands_->setChecked(settings.inlineCommandsEnabled);
    commandPreview_->setChecked(settings.showCommandPreview);
    sensitivityValue_->setText(QString::fromStdString(model.sensitivityText()));
    // Rounds to the nearest position: a stored 0.75 gives 7.5 and so position 8. A value outside
    // the range, such as 0.1, is clamped by the slider to 3. Since signals are blocked, the stored
    // value itself is not altered by this.
    sensitivity_->setValue(static_cast<int>(std::lround(settings.commandSensitivity * 10)));
    refreshAliases();
}

// Rebuilds the list from the settings instead of comparing old and new rows, so the order and
// content match customAliases after each call.
void AICommandsSettingsView::refreshAliases() {
    // takeAt() gives up the layout item but does not delete the widget it holds, so both are
    // deleted. It returns null once the layout is empty, which ends the loop.
    while (auto* item = aliasList_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto& aliases = model_->settings().customAliases;
    if (aliases.empty()) {
        auto* empty =
            makeLabel("No custom aliases configured.", TextStyle::caption, TextTone::secondary);
        empty->setContentsMargins(0, 8, 0, 8);
        aliasList_->addWidget(empty);
        return;
    }
    QFont mono = textStyleFont(TextStyle::body);
    // The style hint lets Qt choose a fixed-width font where no family is called "monospace".
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily("monospace");
    for (const auto& [trigger, instruction] : aliases) {
        auto* row = new RoundedPanel;
        row->setRadius(6);
        row->setFill([](const QPalette& palette) {
            return withAlpha(toneColor(palette, TextTone::secondary), 0.04);
        });
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(8, 8, 8, 8);
        auto* key = makeLabel("\"" + QString::fromStdString(trigger) + "\"", TextStyle::body);
        key->setFont(mono);
        auto* value = makeWrappingLabel("\"" + QString::fromStdString(instruction) + "\"",
                                        TextStyle::body, TextTone::secondary);
        value->setFont(mono);
        rowLayout->addWidget(key);
        rowLayout->addWidget(
            makeSymbolLabel("arrow.right", 12, toneColor(palette(), TextTone::secondary)));
        // The stretch gives the instruction the spare width, so long text wraps there while the
        // trigger and the delete button keep their natural size.
        rowLayout->addWidget(value, 1);
        auto* remove = new QPushButton;
        remove->setFlat(true);
        remove->setIcon(QIcon(tintedSymbol("trash", 16, systemColor(SystemColor::red))));
        // The button has no text, so the accessible name carries the trigger; a screen reader can
        // then tell the rows apart.
        remove->setAccessibleName("Delete alias " + QString::fromStdString(trigger));
        connect(remove, &QPushButton::clicked, this,
                [this, trigger = trigger] { model_->removeAlias(trigger); });
        rowLayout->addWidget(remove);
        aliasList_->addWidget(row);
    }
}

}  // namespace dovren
