/*
 * Keeps one display per notice topic in step with the published list by comparing each new list
 * with what is already shown. A separate wrapper display hides its inner display after a set time.
 */
#include "app/ui/NoticeNotifications.h"

#include <set>

#include "app/AppState.h"

namespace dovren {

// The subscription is the last member, so the factory and the map exist before a callback can use
// them.
NoticeNotifications::NoticeNotifications(AppState& state, DisplayFactory makeDisplay)
    : makeDisplay_(std::move(makeDisplay)),
      subscription_(state.notices.subscribe([this](const std::vector<UserNotice>& notices) {
          std::set<std::string> topics;
          for (const auto& notice : notices) {
              topics.insert(notice.topic);
              auto& shown = shown_[notice.topic];
              // Each callback brings the whole list, so unchanged notices must be skipped or they
              // would pop up again.
              if (shown.display && shown.text == notice.text) {
                  continue;
              }
              shown.display.reset();  // takes the earlier notice of the topic away first
              shown.display = makeDisplay_();
              shown.text = notice.text;
              shown.display->show(notice.text);
          }
          std::erase_if(shown_,
                        [&topics](const auto& entry) { return !topics.contains(entry.first); });
      })) {}

TimedErrorDisplay::TimedErrorDisplay(core::Scheduler& scheduler, core::Duration shownFor,
                                     std::unique_ptr<ErrorDisplay> display)
    : scheduler_(scheduler), shownFor_(shownFor), display_(std::move(display)) {}

TimedErrorDisplay::~TimedErrorDisplay() {
    // The timer's callback uses this object and must not run after it is gone.
    hideTimer_.cancel();
}

void TimedErrorDisplay::show(const std::string& message) {
    display_->show(message);
    hideTimer_.cancel();
    hideTimer_ = scheduler_.postAfter(shownFor_, [this] { display_->hide(); });
}

void TimedErrorDisplay::hide() {
    hideTimer_.cancel();
    display_->hide();
}

}  // namespace dovren
