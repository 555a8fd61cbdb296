/*
 * Rebuilds a list of notice rows each time the published notices change. The one subscription
 * taken in the constructor does the work: it empties the rows layout, fills it again and shows or
 * hides the whole widget. A click on Dismiss touches no row itself; it withdraws the topic from
 * the application state.
 */
#include "windows/NoticesSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "windows/SettingsBlocks.h"

namespace dovren {

NoticesSection::NoticesSection(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("notices"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* section = new SettingsSection(QStringLiteral("Needs Attention"),
                                        QStringLiteral("Problems Dovren found, and what to do"));
    layout->addWidget(section);
    rows_ = section->contentLayout();
    subscription_ = state_.notices.subscribe([this](const std::vector<UserNotice>& notices) {
        while (auto* item = rows_->takeAt(0)) {
            // Later: the row's own Dismiss button may be what brought this change.
            item->widget()->hide();
            item->widget()->deleteLater();
            // The layout gives up the item in takeAt, and an item does not own its widget, so the
            // two are deleted separately.
            delete item;
        }
        for (const auto& notice : notices) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("notice_") + QString::fromStdString(notice.topic));
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            auto* text = makeWrappingLabel(QString::fromStdString(notice.text), TextStyle::body);
            // Keeps markup characters in a notice from being read as rich text.
            text->setTextFormat(Qt::PlainText);
            rowLayout->addWidget(text, 1);
            auto* dismiss = new QPushButton(QStringLiteral("Dismiss"));
            dismiss->setObjectName(QStringLiteral("dismiss"));
            rowLayout->addWidget(dismiss, 0, Qt::AlignTop);
            // The topic is copied into the handler, so a click does not depend on the list passed
            // to this call.
            connect(dismiss, &QPushButton::clicked, this,
                    [this, topic = notice.topic] { state_.withdrawNotice(topic); });
            rows_->addWidget(row);
        }
        setVisible(!notices.empty());
    });
}

}  // namespace dovren
