/*
 * Builds a rounded panel with a clickable header above the list of command categories, and shows
 * or hides that list. The constructor measures one name column over the whole reference table,
 * builds the category widgets once with that width, and ends with refresh() to apply the starting
 * state. A click on the header runs toggle(), which flips expanded_ and calls refresh() again. The
 * list's visibility and the chevron both follow that one flag, and opening or closing rebuilds no
 * category.
 */
#include "windows/VoiceCommandsReference.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "windows/SettingsBlocks.h"
#include "windows/SymbolIcons.h"
#include "windows/VoiceCommandsReferenceContent.h"

namespace dovren {
namespace {

// The name column: 140 points, or wider where the font makes a name longer, the same for every
// category so that the examples line up.
int nameColumnWidth() {
    const QFontMetrics metrics(textStyleFont(TextStyle::caption));
    int width = 140;
    for (const auto& category : voiceCommandsReference()) {
        for (const auto& command : category.commands) {
            // The extra pixel keeps the column wider than the measured text: a name measuring 150
            // raises a width of 140 to 151, while one measuring 120 leaves it at 140.
            width = std::max(width,
                             metrics.horizontalAdvance(QString::fromStdString(command.first)) + 1);
        }
    }
    return width;
}

// The returned widget has no parent yet; the caller must add it to a layout, which takes
// ownership.
QWidget* categoryView(const ReferenceCategory& category, int nameWidth) {
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* title = makeLabel(QString::fromStdString(category.title), TextStyle::subheadline,
                            TextTone::secondary);
    // font() gives a copy to change, so the heavier weight reaches the label only through
    // setFont().
    auto font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    layout->addWidget(title);
    for (const auto& [name, examples] : category.commands) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* nameLabel = makeLabel(QString::fromStdString(name), TextStyle::caption);
        // The same fixed width in each row starts the examples at the same x position across the
        // categories.
        nameLabel->setFixedWidth(nameWidth);
        row->addWidget(nameLabel, 0, Qt::AlignTop);
        // The examples wrap where the page is narrow (a large font).
        row->addWidget(makeWrappingLabel(QString::fromStdString(examples), TextStyle::caption,
                                         TextTone::secondary),
                       1);
        layout->addLayout(row);
    }
    return view;
}

}  // namespace

VoiceCommandsReference::VoiceCommandsReference(QWidget* parent) : QWidget(parent) {
    auto* panel = new RoundedPanel;
    panel->setRadius(12);
    // Given as a function, so the tint is worked out from the palette the panel passes in, not
    // fixed here.
    panel->setFill([](const QPalette& palette) {
        return withAlpha(toneColor(palette, TextTone::secondary), 0.05);
    });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setSpacing(12);

    header_ = new QPushButton;
    header_->setFlat(true);
    // The button has no text of its own, as the title is a label laid out inside it, so assistive
    // tools need the name set here.
    header_->setAccessibleName("Voice Commands Reference");
    auto* headerLayout = new QHBoxLayout(header_);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(
        makeSymbolLabel("list.bullet.rectangle", 16, systemColor(SystemColor::blue)));
    headerLayout->addWidget(makeLabel("Voice Commands Reference", TextStyle::headline));
    headerLayout->addStretch();
    chevron_ = new QLabel;
    headerLayout->addWidget(chevron_);
    // A push button sizes itself from its own text and icon, not from a layout placed inside it;
    // without this minimum the header could cut off its labels. The chevron is still empty here,
    // so the symbol and the title set the height.
    header_->setMinimumHeight(headerLayout->sizeHint().height());
    connect(header_, &QPushButton::clicked, this, [this] { toggle(); });
    layout->addWidget(header_);

    categories_ = new QWidget;
    auto* list = new QVBoxLayout(categories_);
    list->setContentsMargins(16, 0, 0, 0);
    list->setSpacing(16);
    const int nameWidth = nameColumnWidth();
    for (const auto& category : voiceCommandsReference()) {
        list->addWidget(categoryView(category, nameWidth));
    }
    layout->addWidget(categories_);
    // Must stay last: refresh() uses chevron_ and categories_, which hold no valid pointer until
    // the lines above set them.
    refresh();
}

void VoiceCommandsReference::toggle() {
    expanded_ = !expanded_;
    refresh();
}

void VoiceCommandsReference::refresh() {
    // A layout gives a hidden widget no space, so collapsing leaves no gap below the header.
    categories_->setVisible(expanded_);
    chevron_->setPixmap(
        tintedSymbol(expanded_ ? SymbolName("chevron.up") : SymbolName("chevron.down"), 12,
                     toneColor(palette(), TextTone::secondary)));
}

}  // namespace dovren
