/*
 * Builds the hotkeys page from the model's section table and redraws it from the model's state.
 * Clicks on a switch, a shortcut button or the reset button go to the model, which calls onChange,
 * and refresh then copies names, switches, shortcuts and the conflict text back into the widgets.
 * The widgets hold no settings of their own, so a refused edit disappears at the next refresh. The
 * rows and the conflict label must exist before the first refresh, which fixes the order of the
 * constructor.
 */
#include "windows/HotkeySettingsPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/HotkeyDisplayName.h"
#include "app/ui/ColorContrast.h"
#include "windows/SettingsBlocks.h"
#include "windows/SymbolIcons.h"
#include "windows/VoiceCommandsReference.h"

namespace dovren {
namespace {

// The faint fill behind each hotkey's row.
QColor rowFill(const QPalette& palette) {
    return withAlpha(toneColor(palette, TextTone::secondary), 0.05);
}

QWidget* sectionHeader(const char* title, SymbolName icon) {
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(makeSymbolLabel(icon, 16, systemColor(SystemColor::blue)));
    layout->addWidget(makeLabel(title, TextStyle::headline));
    layout->addStretch();
    return header;
}

}  // namespace

HotkeySettingsView::HotkeySettingsView(core::DefaultsStore& defaults,
                                       platform::KeyboardMonitor& keyboard, QWidget* parent)
    : QWidget(parent), model_(defaults, keyboard) {
    setObjectName("hotkeysPage");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(24);
    layout->setContentsMargins(20, 20, 20, 20);

    auto* header = new QWidget;
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(8);
    auto* title = makeLabel("Keyboard Shortcuts", TextStyle::title2);
    auto font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    headerLayout->addWidget(title);
    headerLayout->addWidget(makeWrappingLabel(
        "Customize hotkeys for dictation and commands. Click on a shortcut to change it.",
        TextStyle::subheadline, TextTone::secondary));
    layout->addWidget(header);

    // Created ahead of the rows because makeRow places it inside the hands-free row's panel. It
    // stays empty until refresh gives it a text.
    conflict_ = makeWrappingLabel({}, TextStyle::caption);
    conflict_->setObjectName("conflictMessage");
    conflict_->setContentsMargins(34, 0, 0, 0);
    // The label sits on a row's panel, so its orange is adjusted for contrast against that row
    // fill as well as the palette.
    setLabelColor(conflict_, readableTextColor(systemColor(SystemColor::orange),
                                               conflict_->palette(), {rowFill(palette())}));

    const auto& sections = HotkeySettingsModel::sections();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        layout->addWidget(makeSectionDivider());
        layout->addWidget(sectionHeader(sections[i].title, sections[i].icon));
        // Index 1 is the Command Mode section, so this note depends on the order of the table in
        // sections().
        if (i == 1) {
            auto* note = makeWrappingLabel(
                "Hold the Command Mode key while dictating to speak voice commands instead of "
                "text.",
                TextStyle::caption, TextTone::secondary);
            note->setContentsMargins(0, 0, 0, 8);
            layout->addWidget(note);
        }
        for (const auto& row : sections[i].rows) {
            layout->addWidget(makeRow(row));
        }
    }
    layout->addWidget(makeSectionDivider());
    reference_ = new VoiceCommandsReference;
    layout->addWidget(reference_);
    layout->addStretch();
    auto* footer = new QHBoxLayout;
    footer->addStretch();
    auto* reset = new QPushButton("Reset to Defaults");
    connect(reset, &QPushButton::clicked, this, [this] { model_.resetToDefaults(); });
    footer->addWidget(reset);
    layout->addLayout(footer);
    // The content gets its layout before it is handed over, as QScrollArea requires; the scroll
    // area then owns it.
    scroll->setWidget(content);

    // Connected only now, when rows_ and conflict_ are filled in, because loadHotkeys can call
    // refresh at once.
    model_.onChange = [this] { refresh(); };
    model_.loadHotkeys();
    // loadHotkeys reports a change only when a stored list was read. Without this call a page with
    // nothing stored would show rows with no names or shortcuts.
    refresh();
}

QWidget* HotkeySettingsView::makeRow(const HotkeySettingsModel::Row& row) {
    // The click handlers below capture this string by value, since they outlive the call.
    const std::string action = row.action;
    auto* panel = new RoundedPanel;
    panel->setFill(rowFill);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);
    auto* line = new QHBoxLayout;
    auto* enabled = new QCheckBox;
    enabled->setAccessibleName(QString::fromStdString(action) + " enabled");
    line->addWidget(enabled);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* name = makeWrappingLabel({}, TextStyle::body);
    names->addWidget(name);
    names->addWidget(makeWrappingLabel(row.description, TextStyle::caption, TextTone::secondary));
    line->addLayout(names, 1);
    auto* recorder = new QPushButton;
    recorder->setObjectName(QString::fromStdString("recorder_" + action));
    recorder->setFlat(true);
    recorder->setFont(QFont("monospace", textStyleFont(TextStyle::body).pointSize()));
    line->addWidget(recorder);
    layout->addLayout(line);
    if (action == hotkey_action::kHandsFreeToggle) {
        layout->addWidget(conflict_);
    }
    // toggled also fires when code changes the box, not just on a click, which is why refresh
    // blocks the signal.
    connect(enabled, &QCheckBox::toggled, this,
            [this, action](bool on) { model_.setEnabled(action, on); });
    connect(recorder, &QPushButton::clicked, this,
            [this, action] { model_.toggleRecording(action); });
    // Only pointers are kept for refresh and the lookups; the widgets belong to the panel through
    // its layouts.
    rows_[action] = {enabled, name, recorder};
    return panel;
}

void HotkeySettingsView::refresh() {
    for (auto& [action, row] : rows_) {
        const auto config = model_.config(action);
        // Without the blocker, putting a refused switch back would emit toggled and call
        // setEnabled again. Turning on a conflicting hands-free shortcut, for example, sets the
        // box back to off; that second call would be accepted, saved, and would wipe the refusal
        // message before the user could read it.
        const QSignalBlocker blocker(row.enabled);
        row.enabled->setChecked(config.isEnabled);
        row.name->setText(QString::fromStdString(config.displayName));
        setLabelColor(row.name, toneColor(palette(), config.isEnabled ? TextTone::primary
                                                                      : TextTone::secondary));
        const bool recording = model_.recordingFor() == action;
        row.recorder->setText(recording ? QString("Press key...")
                                        : QString::fromStdString(hotkeyDisplayName(config)));
        const auto orange = systemColor(SystemColor::orange);
        // Both styles have a 2px border, transparent when idle, so the button's border and padding
        // take the same room when recording starts. The text colour is chosen against the two
        // fills behind it, the row's and the button's own 20% orange. Fills are written as HexArgb
        // because the plain name() drops the alpha and would paint them solid.
        row.recorder->setStyleSheet(
            recording ? QString("QPushButton { color: %1; background: %2; border: 2px solid %1; "
                                "border-radius: 6px; padding: 6px 12px; }")
                            .arg(readableTextColor(orange, palette(),
                                                   {rowFill(palette()), withAlpha(orange, 0.2)})
                                     .name(),
                                 withAlpha(orange, 0.2).name(QColor::HexArgb))
                      : QString("QPushButton { background: %1; border: 2px solid transparent; "
                                "border-radius: 6px; padding: 6px 12px; }")
                            .arg(withAlpha(toneColor(palette(), TextTone::secondary), 0.15)
                                     .name(QColor::HexArgb)));
    }
    // Hidden altogether when there is no message, so the hands-free row does not keep an empty
    // line for it.
    conflict_->setVisible(model_.conflictMessage().has_value());
    conflict_->setText(QString::fromStdString(model_.conflictMessage().value_or("")));
}

// Gives null for an action that has no row on the page, so callers must check the result.
QPushButton* HotkeySettingsView::recorderButton(const std::string& action) const {
    const auto found = rows_.find(action);
    return found == rows_.end() ? nullptr : found->second.recorder;
}

QCheckBox* HotkeySettingsView::enabledSwitch(const std::string& action) const {
    const auto found = rows_.find(action);
    return found == rows_.end() ? nullptr : found->second.enabled;
}

// If a recording was running, stopping it clears the mark and triggers refresh, so the button
// already shows the shortcut again when the page comes back. With no recording running, stop()
// makes no callback and nothing is redrawn.
void HotkeySettingsView::hideEvent(QHideEvent* event) {
    // A page or window that goes away takes its recording with it.
    model_.stopRecording();
    QWidget::hideEvent(event);
}

}  // namespace dovren
