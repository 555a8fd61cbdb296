#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/ui/ErrorNotice.h"
#include "core/Published.h"
#include "core/Scheduler.h"

namespace dovren {

class AppState;

// Puts every notice of the application state in front of the user once, each in a display of
// its own (a desktop notification), as it arrives: the notices found at start and every later
// one. A notice that replaces its topic's earlier one replaces that display; a withdrawn notice
// takes its display away. Main thread only.
class NoticeNotifications {
  public:
    using DisplayFactory = std::function<std::unique_ptr<ErrorDisplay>()>;

    NoticeNotifications(AppState& state, DisplayFactory makeDisplay);

  private:
    struct Shown {
        std::string text;
        std::unique_ptr<ErrorDisplay> display;
    };

    DisplayFactory makeDisplay_;
    std::map<std::string, Shown> shown_;  // by topic
    core::Subscription subscription_;
};

// Shows a message in another display and takes it away after a while: the fallback of a notice
// where no notification service keeps it, so that it does not cover the screen for good.
class TimedErrorDisplay final : public ErrorDisplay {
  public:
    TimedErrorDisplay(core::Scheduler& scheduler, core::Duration shownFor,
                      std::unique_ptr<ErrorDisplay> display);
    ~TimedErrorDisplay() override;

    void show(const std::string& message) override;
    void hide() override;

  private:
    core::Scheduler& scheduler_;
    core::Duration shownFor_;
    std::unique_ptr<ErrorDisplay> display_;
    core::TimerHandle hideTimer_;
};

}  // namespace dovren
