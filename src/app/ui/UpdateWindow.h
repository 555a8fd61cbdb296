#pragma once

#include <memory>
#include <string>

#include "app/ui/FeedUpdater.h"

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QString;

namespace dovren {

// What the update window says about a result.
struct UpdateResultText {
    std::string headline;
    std::string detail;
    // The release's download page when it is an https address, shown as a button; else empty.
    std::string downloadPage;
};
UpdateResultText describeUpdateResult(const UpdateCheckResult& result);

// The updater's window: one dialog, reused, that shows a running check and then its result.
class UpdateWindow final : public UpdatePresenter {
  public:
    UpdateWindow();
    ~UpdateWindow() override;

    void showChecking() override;
    void showDownloading(const UpdateFeedItem& item) override;
    void showResult(const UpdateCheckResult& result) override;

  private:
    void showProgress(const QString& headline);
    void present();

    std::unique_ptr<QDialog> dialog_;
    QLabel* headline_ = nullptr;
    QLabel* detail_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* download_ = nullptr;
    std::string downloadPage_;
};

}  // namespace dovren
