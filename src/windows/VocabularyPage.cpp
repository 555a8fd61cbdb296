/*
 * Lets the user edit custom words and snippets, one kind at a time under a two-part switch. Both
 * views work in the same circle: an edit goes through the functions of VocabularyLogic into the
 * settings, these are saved, and the settings' change notice calls refresh(), which rebuilds the
 * list. No view updates its rows directly. Snippets are typed into a separate dialog that knows
 * nothing of the settings and returns its result through a callback.
 */
#include "windows/VocabularyPage.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "windows/SegmentedControl.h"
#include "windows/SettingsContext.h"
#include "windows/SymbolIcons.h"
#include "windows/VocabularyLogic.h"

namespace dovren {
namespace {

// The colours are given as functions of a palette and not as fixed values, so they can be worked
// out again for another palette.
void stylePanel(RoundedPanel* panel) {
    panel->setRadius(12);
    panel->setFill(
        [](const QPalette& palette) { return withAlpha(palette.color(QPalette::Window), 0.3); });
    panel->setBorder([](const QPalette& palette) {
        return withAlpha(palette.color(QPalette::WindowText), 0.08);
    });
}

// The list serves only as a scrolling holder for row widgets, so it has neither selection nor
// focus of its own.
QListWidget* makeList() {
    auto* list = new QListWidget;
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The viewport and the style sheet both have to give up their background, or the panel's fill
    // would be hidden behind the list.
    list->viewport()->setAutoFillBackground(false);
    list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    return list;
}

QToolButton* makeSymbolButton(SymbolName symbol, SystemColor color, const QString& tip,
                              const QString& name) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(QIcon(tintedSymbol(symbol, 16, systemColor(color))));
    button->setToolTip(tip);
    // The button has no text, so the tooltip doubles as the name a screen reader speaks.
    button->setAccessibleName(tip);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The row has to be complete when it comes here, because its size is read once. An item does not
// take its height from the widget set on it, so the hint is copied. The list then owns both.
void addRow(QListWidget* list, QWidget* row) {
    auto* item = new QListWidgetItem(list);
    item->setSizeHint(row->sizeHint());
    list->setItemWidget(item, row);
}

}  // namespace

// The subscription and the closing refresh() come last, since refresh() needs the list and the
// stack.
DictionarySettingsView::DictionarySettingsView(AppState& appState, QWidget* parent)
    : RoundedPanel(parent), appState_(appState) {
    stylePanel(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    layout->addWidget(makeWrappingLabel(
        QStringLiteral("Add words and names that Dovren should always spell correctly."),
        TextStyle::caption, TextTone::secondary));
    auto* addRowLayout = new QHBoxLayout;
    newWord_ = new QLineEdit;
    newWord_->setObjectName(QStringLiteral("newWord"));
    newWord_->setPlaceholderText(QStringLiteral("Add word or name..."));
    addRowLayout->addWidget(newWord_, 1);
    add_ = new QPushButton(QStringLiteral("Add"));
    add_->setObjectName(QStringLiteral("addWord"));
    // Inside a dialog an auto-default button would react to Enter pressed in some other field.
    add_->setAutoDefault(false);
    addRowLayout->addWidget(add_);
    layout->addLayout(addRowLayout);
    connect(newWord_, &QLineEdit::textChanged, this,
            [this](const QString& text) { add_->setEnabled(hasVisibleText(text.toStdString())); });
    connect(add_, &QPushButton::clicked, this, [this] { add(); });

    // refresh() selects by position: 0 is the list and 1 the empty-state view, so the order of the
    // two addWidget calls matters.
    stack_ = new QStackedLayout;
    list_ = makeList();
    list_->setObjectName(QStringLiteral("dictionaryList"));
    stack_->addWidget(list_);
    auto* empty = new EmptyStateView(QStringLiteral("No custom words"), "text.book.closed",
                                     QStringLiteral("Add words that should always be spelled a "
                                                    "specific way"));
    empty->setObjectName(QStringLiteral("emptyState"));
    stack_->addWidget(empty);
    layout->addLayout(stack_, 1);

    // The field starts empty and has sent no textChanged yet, so the button's first state is set
    // by hand.
    add_->setEnabled(false);
    subscription_ = appState_.settings.onChange([this](const DovrenaSettings&) { refresh(); });
    refresh();
}

// Works on a copy of the settings. A refused word therefore leaves them untouched and causes
// neither a redraw nor a save.
void DictionarySettingsView::add() {
    DovrenaSettings settings = appState_.settings.get();
    if (!addDictionaryWord(settings.customDictionary, newWord_->text().toStdString())) {
        return;  // blank or already listed: the field keeps its text
    }
    appState_.settings.set(std::move(settings));
    saveSettings(appState_);
    // Clearing emits textChanged, which also disables the Add button again.
    newWord_->clear();
}

void DictionarySettingsView::refresh() {
    // Removes the items together with their row widgets; the loop then builds all rows anew.
    list_->clear();
    const auto& dictionary = appState_.settings->customDictionary;
    for (const auto& word : dictionary) {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(6, 4, 6, 4);
        auto* label = makeLabel(QString::fromStdString(word), TextStyle::body);
        label->setObjectName(QStringLiteral("dictionaryWord"));
        rowLayout->addWidget(label, 1);
        auto* remove = makeSymbolButton("trash", SystemColor::red, QStringLiteral("Remove"),
                                        QStringLiteral("removeWord"));
        // The remove buttons share one object name, so the property tells which word a button
        // belongs to.
        remove->setProperty("word", QString::fromStdString(word));
        // The word is captured by value, because the reference in the loop does not last until the
        // click.
        connect(remove, &QToolButton::clicked, this, [this, word] {
            modifySettings(appState_, [&](DovrenaSettings& settings) {
                // Removes by value and not by row number, so equal entries all go at once.
                removeDictionaryWord(settings.customDictionary, word);
            });
            saveSettings(appState_);
        });
        rowLayout->addWidget(remove);
        addRow(list_, row);
    }
    stack_->setCurrentIndex(dictionary.empty() ? 1 : 0);
}

// Built like the dictionary view, with the same two positions in the stack, but entries are added
// in a dialog and not in a field.
SnippetsSettingsView::SnippetsSettingsView(AppState& appState, QWidget* parent)
    : RoundedPanel(parent), appState_(appState) {
    stylePanel(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->addWidget(
        makeWrappingLabel(QStringLiteral("Say the trigger phrase to insert the content."),
                          TextStyle::caption, TextTone::secondary),
        1);
    auto* add = new QPushButton(symbolIcon("plus"), QStringLiteral("Add Snippet"));
    add->setObjectName(QStringLiteral("addSnippet"));
    add->setAutoDefault(false);
    // No snippet means a new one: the dialog opens empty, and the result is appended.
    connect(add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    top->addWidget(add);
    layout->addLayout(top);

    stack_ = new QStackedLayout;
    list_ = makeList();
    list_->setObjectName(QStringLiteral("snippetList"));
    stack_->addWidget(list_);
    auto* empty =
        new EmptyStateView(QStringLiteral("No snippets"), "text.quote",
                           QStringLiteral("Create voice shortcuts to quickly insert text"));
    empty->setObjectName(QStringLiteral("emptyState"));
    stack_->addWidget(empty);
    layout->addLayout(stack_, 1);

    subscription_ = appState_.settings.onChange([this](const DovrenaSettings&) { refresh(); });
    refresh();
}

void SnippetsSettingsView::openEditor(const std::optional<Snippet>& snippet) {
    // Kept as a plain bool for the callback, which runs long after the snippet reference may be
    // gone.
    const bool editing = snippet.has_value();
    // No pointer to the dialog is kept, as it deletes itself on closing. With the view as its
    // parent it also goes away when the view does.
    auto* editor = new SnippetEditorView(
        snippet,
        [this, editing](const Snippet& result) {
            // Read at the time of saving and not of opening, so changes made while the dialog was
            // open are not overwritten.
            DovrenaSettings settings = appState_.settings.get();
            const bool changed = editing ? replaceSnippet(settings.snippets, result)
                                         : addSnippet(settings.snippets, result);
            // False, for example, when the edited snippet was deleted in the meantime:
            // replaceSnippet() finds no entry, and nothing is stored.
            if (changed) {
                appState_.settings.set(std::move(settings));
                saveSettings(appState_);
            }
        },
        this);
    // Returns at once, unlike exec(); the result arrives later through the callback.
    editor->open();
}

void SnippetsSettingsView::refresh() {
    list_->clear();
    const auto& snippets = appState_.settings->snippets;
    for (const auto& snippet : snippets) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("snippetRow"));
        auto* rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(6, 4, 6, 4);
        rowLayout->setSpacing(4);
        auto* header = new QHBoxLayout;
        auto* trigger = makeLabel(
            QStringLiteral("\"") + QString::fromStdString(snippet.trigger) + QStringLiteral("\""),
            TextStyle::headline);
        trigger->setObjectName(QStringLiteral("snippetTrigger"));
        header->addWidget(trigger, 1);
        auto* edit = makeSymbolButton("pencil", SystemColor::blue, QStringLiteral("Edit"),
                                      QStringLiteral("editSnippet"));
        // The handler holds its own copy of the snippet, which fills the dialog. It stays current
        // because each settings change rebuilds the rows.
        connect(edit, &QToolButton::clicked, this, [this, snippet] { openEditor(snippet); });
        header->addWidget(edit);
        header->addSpacing(12);
        auto* remove = makeSymbolButton("trash", SystemColor::red, QStringLiteral("Delete"),
                                        QStringLiteral("deleteSnippet"));
        // Deleting needs just the identifier, so two snippets with the same trigger stay distinct.
        connect(remove, &QToolButton::clicked, this, [this, id = snippet.id] {
            modifySettings(appState_, [&](DovrenaSettings& settings) {
                deleteSnippet(settings.snippets, id);
            });
            saveSettings(appState_);
        });
        header->addWidget(remove);
        rowLayout->addLayout(header);
        auto* content = new ElidedTextLabel(QString::fromStdString(snippet.content), 2);
        // The system's fixed-width font comes with a size of its own, so it is set to that of the
        // body text.
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(textStyleFont(TextStyle::body).pointSizeF());
        content->setFont(mono);
        setLabelColor(content, toneColor(content->palette(), TextTone::secondary));
        content->setObjectName(QStringLiteral("snippetContent"));
        rowLayout->addWidget(content);
        // The description is optional; without one the row gets no label and stays lower.
        if (!snippet.description.empty()) {
            rowLayout->addWidget(makeLabel(QString::fromStdString(snippet.description),
                                           TextStyle::caption, TextTone::secondary));
        }
        addRow(list_, row);
    }
    stack_->setCurrentIndex(snippets.empty() ? 1 : 0);
}

// An empty snippet_ stands for a new snippet and decides the title, the starting texts and,
// through makeEditedSnippet(), the identifier.
SnippetEditorView::SnippetEditorView(std::optional<Snippet> snippet,
                                     std::function<void(const Snippet&)> onSave, QWidget* parent)
    : QDialog(parent), snippet_(std::move(snippet)), onSave_(std::move(onSave)) {
    setObjectName(QStringLiteral("snippetEditor"));
    // Qt deletes the dialog after accept or reject alike, which is why it must be created with
    // new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    const QString title = snippet_ ? QStringLiteral("Edit Snippet") : QStringLiteral("New Snippet");
    setWindowTitle(title);
    setFixedWidth(400);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    auto* heading = makeLabel(title, TextStyle::headline);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    trigger_ = new QLineEdit;
    trigger_->setObjectName(QStringLiteral("snippetTriggerField"));
    // Labels beside the fields, not hint text inside them: a hint is gone once the field holds
    // text.
    form->addRow(QStringLiteral("Trigger phrase (what you say)"), trigger_);
    content_ = new QPlainTextEdit;
    content_->setObjectName(QStringLiteral("snippetContentField"));
    // The field grows between three and six lines of its own font. At a line spacing of 18 that is
    // 66 to 120 pixels.
    const int line = content_->fontMetrics().lineSpacing();
    content_->setMinimumHeight(line * 3 + 12);
    content_->setMaximumHeight(line * 6 + 12);
    form->addRow(QStringLiteral("Content (what gets inserted)"), content_);
    description_ = new QLineEdit;
    description_->setObjectName(QStringLiteral("snippetDescriptionField"));
    form->addRow(QStringLiteral("Description (optional)"), description_);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelSnippet"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field would
    // then press one of them, here Cancel as the first.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    save_ = new QPushButton(QStringLiteral("Save"));
    save_->setObjectName(QStringLiteral("saveSnippet"));
    save_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(save_);
    layout->addLayout(buttons);

    auto* cancelShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape), this);
    connect(cancelShortcut, &QShortcut::activated, this, &QDialog::reject);
    // Return and the keypad's Enter are different keys in Qt, so each gets its own shortcut.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* saveShortcut = new QShortcut(QKeySequence(Qt::CTRL | key), this);
        connect(saveShortcut, &QShortcut::activated, this, [this] {
            // The shortcut does not pass through the button, so it has to ask for the button's
            // state itself or it would save an incomplete snippet.
            if (save_->isEnabled()) {
                save();
            }
        });
    }

    // The fields are filled before textChanged is connected, so the single refreshSave() below
    // judges the finished contents.
    if (snippet_) {
        trigger_->setText(QString::fromStdString(snippet_->trigger));
        content_->setPlainText(QString::fromStdString(snippet_->content));
        description_->setText(QString::fromStdString(snippet_->description));
    }
    connect(trigger_, &QLineEdit::textChanged, this, [this] { refreshSave(); });
    connect(content_, &QPlainTextEdit::textChanged, this, [this] { refreshSave(); });
    refreshSave();
}

// The description plays no part here, as it may stay empty.
void SnippetEditorView::refreshSave() {
    save_->setEnabled(
        canSaveSnippet(trigger_->text().toStdString(), content_->toPlainText().toStdString()));
}

void SnippetEditorView::save() {
    // The result is complete before the dialog closes, so the callback does not depend on the
    // fields.
    const Snippet result = makeEditedSnippet(snippet_, trigger_->text().toStdString(),
                                             content_->toPlainText().toStdString(),
                                             description_->text().toStdString());
    // Closes the dialog first. Its deletion waits for the event loop, so onSave_ can still be
    // called here.
    accept();
    // Calling an empty std::function would throw.
    if (onSave_) {
        onSave_(result);
    }
}

VocabularyPage::VocabularyPage(AppState& appState, QWidget* parent)
    : QWidget(parent), appState_(appState) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(12, 4, 12, 12);
    layout_->setSpacing(12);
    auto* picker = new SegmentedControl(QStringLiteral("Vocabulary Type"));
    picker->setContentsMargins(0, 4, 0, 0);
    // picker is captured by reference and used only during construction; the click handler takes
    // mode by value, as it runs later.
    const auto addSegment = [&](const QString& title, const char* name, int mode) {
        auto* button = picker->addSegment(title, QString::fromLatin1(name));
        button->setChecked(mode == 0);
        connect(button, &QPushButton::clicked, this, [this, mode] { showMode(mode); });
    };
    addSegment(QStringLiteral("Custom Dictionary"), "customDictionaryTab", 0);
    addSegment(QStringLiteral("Voice Snippets"), "voiceSnippetsTab", 1);
    layout_->addWidget(picker, 0, Qt::AlignHCenter);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: palette(mid);"));
    layout_->addWidget(divider);
    // Checking a button emits no clicked signal, so the first view is opened here. viewMode_ must
    // start with a value other than 0, or showMode() would return at once and leave the page
    // empty.
    showMode(0);
}

void VocabularyPage::showMode(int mode) {
    // A click on the segment already shown keeps the view, and with it a word that is typed but
    // not yet added.
    if (mode == viewMode_) {
        return;
    }
    viewMode_ = mode;
    // Deleting the old view also takes it out of the layout and ends its subscription member. Text
    // not yet added is lost. The first call relies on editor_ being null.
    delete editor_;
    // The two branches have different pointer types, so both are cast to the common base.
    editor_ = mode == 0 ? static_cast<QWidget*>(new DictionarySettingsView(appState_))
                        : static_cast<QWidget*>(new SnippetsSettingsView(appState_));
    layout_->addWidget(editor_, 1);
}

}  // namespace dovren
