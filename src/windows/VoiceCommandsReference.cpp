#include "windows/VoiceCommandsReference.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "windows/SettingsBlocks.h"
#include "windows/SymbolIcons.h"
#include "windows/VoiceCommandsReferenceContent.h"

namespace dovren {
namespace {

QWidget* categoryView(const ReferenceCategory& category) {
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* title = makeLabel(QString::fromStdString(category.title), TextStyle::subheadline,
                            TextTone::secondary);
    auto font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    layout->addWidget(title);
    for (const auto& [name, examples] : category.commands) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* nameLabel = makeLabel(QString::fromStdString(name), TextStyle::caption);
        nameLabel->setFixedWidth(140);
        row->addWidget(nameLabel, 0, Qt::AlignTop);
        // One line each: a wrapping label would be given room for two in a scroll area.
        row->addWidget(
            makeLabel(QString::fromStdString(examples), TextStyle::caption, TextTone::secondary), 1,
            Qt::AlignTop);
        layout->addLayout(row);
    }
    return view;
}

}  // namespace

VoiceCommandsReference::VoiceCommandsReference(QWidget* parent) : QWidget(parent) {
    auto* panel = new RoundedPanel;
    panel->setRadius(12);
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
    header_->setAccessibleName("Voice Commands Reference");
    auto* headerLayout = new QHBoxLayout(header_);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(
        makeSymbolLabel("list.bullet.rectangle", 16, systemColor(SystemColor::blue)));
    headerLayout->addWidget(makeLabel("Voice Commands Reference", TextStyle::headline));
    headerLayout->addStretch();
    chevron_ = new QLabel;
    headerLayout->addWidget(chevron_);
    header_->setMinimumHeight(headerLayout->sizeHint().height());
    connect(header_, &QPushButton::clicked, this, [this] { toggle(); });
    layout->addWidget(header_);

    categories_ = new QWidget;
    auto* list = new QVBoxLayout(categories_);
    list->setContentsMargins(16, 0, 0, 0);
    list->setSpacing(16);
    for (const auto& category : voiceCommandsReference()) {
        list->addWidget(categoryView(category));
    }
    layout->addWidget(categories_);
    refresh();
}

void VoiceCommandsReference::toggle() {
    expanded_ = !expanded_;
    refresh();
}

void VoiceCommandsReference::refresh() {
    categories_->setVisible(expanded_);
    chevron_->setPixmap(
        tintedSymbol(expanded_ ? SymbolName("chevron.up") : SymbolName("chevron.down"), 12,
                     toneColor(palette(), TextTone::secondary)));
}

}  // namespace dovren
