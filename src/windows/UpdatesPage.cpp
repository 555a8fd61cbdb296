/*
 * Shows the state of the updater and passes the user's choices on to it. The card's constructor
 * builds the widgets, connects them to the UpdateManager and subscribes to its status message and
 * its checking flag. Clicks and switches write to the manager or its updater, and refresh() reads
 * everything back, so the card holds no update state of its own. The page puts a header and one
 * such card into the common frame.
 */
#include "windows/UpdatesPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/UpdateManager.h"
#include "windows/PageTexts.h"
#include "windows/SymbolIcons.h"

namespace dovren {

// The member pointers do not own their widgets; the layouts hand these to the card as Qt children.
// The manager is held by reference and must outlive the card. All widgets that refresh() touches
// have to exist before the subscriptions and the first refresh() at the end.
UpdatesSettingsCard::UpdatesSettingsCard(UpdateManager& updateManager, QWidget* parent)
    : SettingsCard(QStringLiteral("Updates"), parent), updateManager_(updateManager) {
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(makeSymbolLabel("arrow.down.app", 28, systemColor(SystemColor::blue)));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* version = makeLabel(QString::fromStdString(updatesVersionLine(
                                  updateManager_.currentVersion(), updateManager_.currentBuild())),
                              TextStyle::headline);
    version->setObjectName(QStringLiteral("versionLine"));
    texts->addWidget(version);
    lastChecked_ = makeWrappingLabel(QString(), TextStyle::caption, TextTone::secondary);
    lastChecked_->setObjectName(QStringLiteral("lastChecked"));
    texts->addWidget(lastChecked_);
    top->addLayout(texts, 1);
    check_ = new QPushButton(QStringLiteral("Check for Updates..."));
    check_->setObjectName(QStringLiteral("checkForUpdates"));
    check_->setDefault(true);
    // Refreshes by hand after the call as well, because the last check date has no subscription of
    // its own.
    connect(check_, &QPushButton::clicked, this, [this] {
        updateManager_.checkForUpdates();
        refresh();
    });
    top->addWidget(check_);
    contentLayout()->addLayout(top);

    automaticChecks_ = new QCheckBox(QStringLiteral("Automatically check for updates"));
    automaticChecks_->setObjectName(QStringLiteral("automaticChecks"));
    // Runs when the user flips the switch; refresh() blocks this signal while it sets the box
    // itself.
    connect(automaticChecks_, &QCheckBox::toggled, this,
            [this](bool on) { updateManager_.updater().setAutomaticallyChecksForUpdates(on); });
    contentLayout()->addWidget(automaticChecks_);
    automaticDownloads_ = new QCheckBox(QStringLiteral("Automatically download updates"));
    automaticDownloads_->setObjectName(QStringLiteral("automaticDownloads"));
    automaticDownloads_->setToolTip(
        QStringLiteral("A newer release's file goes to your download folder, checked against its "
                       "SHA-256 checksum. It is never opened or installed."));
    connect(automaticDownloads_, &QCheckBox::toggled, this,
            [this](bool on) { updateManager_.updater().setAutomaticallyDownloadsUpdates(on); });
    contentLayout()->addWidget(automaticDownloads_);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    status_ = makeWrappingLabel(QString(), TextStyle::caption, TextTone::secondary);
    status_->setObjectName(QStringLiteral("updateStatus"));
    lines->addWidget(status_);
    // Read once here. refresh() does not touch this line, so a later change of the feed address
    // would not show.
    auto* feed = makeWrappingLabel(QString::fromStdString(feedLine(updateManager_.feedURL())),
                                   TextStyle::caption2, TextTone::tertiary);
    feed->setObjectName(QStringLiteral("feedLine"));
    feed->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lines->addWidget(feed);
    contentLayout()->addLayout(lines);

    // The two published values may differ in type, so the parameter is generic. Its value is
    // ignored, since refresh() reads the whole state again.
    const auto redraw = [this](const auto&) { refresh(); };
    subscriptions_.push_back(updateManager_.statusMessage.onChange(redraw));
    subscriptions_.push_back(updateManager_.isCheckingForUpdates.onChange(redraw));
    // Gives the labels, made with empty text, and the switches their first contents.
    refresh();
}

void UpdatesSettingsCard::refresh() {
    auto& updater = updateManager_.updater();
    lastChecked_->setText(QString::fromStdString(lastCheckedLine(updater.lastUpdateCheckDate())));
    // Off while a check runs, so a second click cannot start another, and also whenever the
    // updater itself refuses one.
    check_->setEnabled(!updateManager_.isCheckingForUpdates.get() && updater.canCheckForUpdates());
    // A build without a feed offers no check: it could only fail.
    const bool hasFeed = updateManager_.hasUpdateFeed();
    check_->setVisible(hasFeed);
    // The switches are greyed out but stay visible, unlike the button, and still show the stored
    // choices.
    automaticChecks_->setEnabled(hasFeed);
    automaticDownloads_->setEnabled(hasFeed);
    {
        // Without the blockers setChecked would emit toggled, and the handlers would write the
        // values just read back into the updater. The inner scope ends the blocking right after
        // both boxes are set.
        const QSignalBlocker blockChecks(automaticChecks_);
        const QSignalBlocker blockDownloads(automaticDownloads_);
        automaticChecks_->setChecked(updater.automaticallyChecksForUpdates());
        automaticDownloads_->setChecked(updater.automaticallyDownloadsUpdates());
    }
    status_->setText(QString::fromStdString(updateManager_.statusMessage.get()));
}

UpdatesPage::UpdatesPage(UpdateManager& updateManager, QWidget* parent) : QWidget(parent) {
    const auto frame = makePageFrame(this);
    frame.layout->addWidget(pageHeader(QStringLiteral("Updates"),
                                       QStringLiteral("Keep the direct-download app current.")));
    // Created without a parent; adding it to the layout gives it one, which then deletes it.
    frame.layout->addWidget(new UpdatesSettingsCard(updateManager));
    // The stretch takes up the spare height and keeps the card at the top.
    frame.layout->addStretch(1);
}

}  // namespace dovren
