#pragma once

#include "app/AlertPresenter.h"

namespace dovren {

// Alerts as modal warning message boxes. An alert closed without a button (the application
// quitting under it), or asked for once the application is quitting, ends as its last button,
// the one that lets things be.
class QtAlertPresenter final : public AlertPresenter {
  public:
    std::size_t runWarning(const AlertContent& alert) override;
    void refuseNewAlerts() { refusing_ = true; }

  private:
    bool refusing_ = false;
};

}  // namespace dovren
