#pragma once

#include <QWidget>

#include "core/Published.h"

class QVBoxLayout;

namespace dovren {

class AppState;

// The application state's notices on a settings page, newest first, each with what to do and a
// Dismiss button that takes it away; hidden while there are none.
class NoticesSection final : public QWidget {
  public:
    explicit NoticesSection(AppState& state, QWidget* parent = nullptr);

  private:
    AppState& state_;
    QVBoxLayout* rows_;
    core::Subscription subscription_;
};

}  // namespace dovren
