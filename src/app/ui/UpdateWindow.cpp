/*
 * Turns the outcome of an update check into wording and shows it in one Qt dialog that is kept and
 * refilled, not rebuilt. The wording is worked out without touching any widget, and the window
 * then copies it into its labels. Progress and result displays share the same widgets, so each
 * sets text, bar, button and stored page address before bringing the dialog forward. The button
 * opens that stored address, so it is shown only while the address isn't empty.
 */
#include "app/ui/UpdateWindow.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace dovren {

// An updateAvailable result must carry an item, because it is dereferenced without a test.
UpdateResultText describeUpdateResult(const UpdateCheckResult& result) {
    using Kind = UpdateCheckResult::Kind;
    switch (result.kind) {
        case Kind::upToDate:
            return {"You're up to date!",
                    "Dovren " + result.currentVersion + " is the newest version available.", ""};
        case Kind::updateAvailable: {
            UpdateResultText text{"A new version of Dovren is available!",
                                  "Dovren " + result.item->version + " is now available—you have " +
                                      result.currentVersion + ".",
                                  ""};
            if (!result.item->notes.empty()) {
                text.detail += "\n\n" + result.item->notes;
            }
            if (result.download && result.download->file) {
                text.detail += "\n\nThe release file was downloaded to " +
                               result.download->file->string() +
                               " and checked against its SHA-256 checksum. It has not been "
                               "opened or installed.";
            } else if (result.download) {
                text.detail += "\n\n" + result.download->failure;
            }
            if (result.item->downloadPage.starts_with("https://")) {
                text.downloadPage = result.item->downloadPage;
            }
            return text;
        }
        case Kind::failed:
            break;
    }
    return {"Update Error!", result.failure, ""};
}

UpdateWindow::UpdateWindow() : dialog_(std::make_unique<QDialog>()) {
    dialog_->setWindowTitle("Software Update");
    dialog_->setObjectName("softwareupdate");
    auto* layout = new QVBoxLayout(dialog_.get());
    headline_ = new QLabel(dialog_.get());
    auto font = headline_->font();
    font.setBold(true);
    headline_->setFont(font);
    detail_ = new QLabel(dialog_.get());
    detail_->setWordWrap(true);
    // The notes come from the feed; plain text keeps Qt from rendering them as rich text.
    detail_->setTextFormat(Qt::PlainText);
    progress_ = new QProgressBar(dialog_.get());
    // Equal limits make Qt show a busy indicator, as no percentage is known.
    progress_->setRange(0, 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog_.get());
    download_ = buttons->addButton("Open Download Page", QDialogButtonBox::AcceptRole);
    // Closing only hides the dialog, so the next check can reuse it and its widgets.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog_.get(), &QDialog::hide);
    QObject::connect(download_, &QPushButton::clicked, dialog_.get(), [this] {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(downloadPage_)));
        dialog_->hide();
    });
    layout->addWidget(headline_);
    layout->addWidget(detail_);
    layout->addWidget(progress_);
    layout->addWidget(buttons);
    dialog_->setMinimumWidth(360);
}

// Defined here because unique_ptr needs the complete QDialog to delete it; the dialog then deletes
// its child widgets.
UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::showChecking() {
    showProgress("Checking for updates...");
}

void UpdateWindow::showDownloading(const UpdateFeedItem& item) {
    showProgress(QString::fromStdString("Downloading Dovren " + item.version + "..."));
}

void UpdateWindow::showProgress(const QString& headline) {
    headline_->setText(headline);
    detail_->clear();
    progress_->show();
    download_->hide();
    downloadPage_.clear();
    present();
}

void UpdateWindow::showResult(const UpdateCheckResult& result) {
    const auto text = describeUpdateResult(result);
    headline_->setText(QString::fromStdString(text.headline));
    detail_->setText(QString::fromStdString(text.detail));
    progress_->hide();
    downloadPage_ = text.downloadPage;
    download_->setVisible(!downloadPage_.empty());
    present();
}

// The dialog may already be open behind other windows, where show() alone wouldn't bring it
// forward.
void UpdateWindow::present() {
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

}  // namespace dovren
