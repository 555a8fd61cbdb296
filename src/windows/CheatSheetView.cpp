/*
 * Lays out the command reference as a fixed header, a scrolling middle part and a fixed footer.
 * The content is read once, in the constructor, from cheatSheetCategories() and cheatSheetTip(),
 * so later hotkey changes do not alter an open view. Its two buttons share one close action
 * supplied by the caller.
 */
#include "windows/CheatSheetView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "windows/CheatSheetContent.h"
#include "windows/SettingsBlocks.h"
#include "windows/SymbolIcons.h"

namespace dovren {
namespace {}  // namespace

// The hotkeys are needed just while constructing, to work out the tip; the view keeps no reference
// to them. The dismiss function is moved into the button handlers.
CommandCheatSheetView::CommandCheatSheetView(const std::vector<HotkeyConfig>& hotkeys,
                                             std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(550, 500);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 20, 20, 20);
    auto* title = makeWrappingLabel("Voice Command Reference", TextStyle::title2);
    auto font = title->font();
    font.setBold(true);
    title->setFont(font);
    header->addWidget(title, 1);
    closeSymbol_ = new QPushButton;
    closeSymbol_->setFlat(true);
    // The button shows an icon without text, so this name is what a screen reader announces.
    closeSymbol_->setAccessibleName("Close");
    closeSymbol_->setIcon(
        QIcon(tintedSymbol("xmark.circle.fill", 22, systemColor(SystemColor::gray))));
    closeSymbol_->setIconSize(QSize(22, 22));
    header->addWidget(closeSymbol_);
    layout->addLayout(header);
    layout->addWidget(makeSectionDivider());

    auto* scroll = new QScrollArea;
    scroll->setObjectName("cheatSheetScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(20, 20, 20, 20);
    blocks->setSpacing(24);
    QFont mono = textStyleFont(TextStyle::body);
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily("monospace");
    for (const auto& category : cheatSheetCategories()) {
        auto* block = new QVBoxLayout;
        block->setSpacing(12);
        block->addWidget(makeLabel(QString::fromStdString(category.title), TextStyle::headline,
                                   TextTone::secondary));
        for (const auto& [command, description] : category.commands) {
            auto* row = new QHBoxLayout;
            row->setContentsMargins(0, 4, 0, 4);
            auto* commandLabel = makeLabel(QString::fromStdString(command), TextStyle::body);
            commandLabel->setFont(mono);
            // Each row is a separate layout, so columns do not line up by themselves. The shared
            // minimum width starts the descriptions at the same place, unless a command needs more
            // than 180.
            commandLabel->setMinimumWidth(180);
            row->addWidget(commandLabel, 0, Qt::AlignTop);
            row->addWidget(makeWrappingLabel(QString::fromStdString(description), TextStyle::body,
                                             TextTone::secondary),
                           1, Qt::AlignTop);
            block->addLayout(row);
        }
        blocks->addLayout(block);
    }
    blocks->addStretch();
    scroll->setWidget(content);
    // The stretch factor gives the scroll area the height left over by header and footer, so a
    // longer table scrolls instead of pushing the footer out of the fixed size.
    layout->addWidget(scroll, 1);
    layout->addWidget(makeSectionDivider());

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 20, 20, 20);
    footer->addWidget(makeSymbolLabel("lightbulb.fill", 14, systemColor(SystemColor::yellow)));
    tip_ = makeWrappingLabel(QString::fromStdString(cheatSheetTip(hotkeys)), TextStyle::caption,
                             TextTone::secondary);
    footer->addWidget(tip_, 1);
    close_ = new QPushButton("Close");
    close_->setDefault(true);
    footer->addWidget(close_);
    layout->addLayout(footer);

    // Calling an empty std::function throws, so a missing dismiss makes the buttons do nothing.
    // Each connection below stores its own copy of this lambda, which therefore outlives the
    // constructor.
    const auto close = [dismiss = std::move(dismiss)] {
        if (dismiss) {
            dismiss();
        }
    };
    connect(closeSymbol_, &QPushButton::clicked, this, close);
    connect(close_, &QPushButton::clicked, this, close);
}

}  // namespace dovren
