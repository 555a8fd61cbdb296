#pragma once

#include "app/AlertPresenter.h"

namespace dovren {

// Alerts as modal warning message boxes.
class QtAlertPresenter final : public AlertPresenter {
  public:
    std::size_t runWarning(const AlertContent& alert) override;
};

}  // namespace dovren
