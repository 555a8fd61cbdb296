/*
 * Passes the state's error on to a display and delays its removal until the message has had its
 * reading time. Each change of showingError either shows a message and sets a new deadline, or
 * hides the old one at once or by timer.
 */
#include "app/ui/ErrorNotice.h"

#include <algorithm>
#include <iterator>
#include <sstream>

#include "app/AppState.h"

namespace dovren {

core::Duration errorReadingTime(const std::string& message) {
    std::istringstream words(message);
    const auto count = std::distance(std::istream_iterator<std::string>(words),
                                     std::istream_iterator<std::string>());
    // Twenty words give 1 + 20 * 0.25 = 6 seconds.
    const core::Duration reading = std::chrono::seconds(1) + std::chrono::milliseconds(250) * count;
    return std::max<core::Duration>(AppState::kErrorDisplayTime, reading);
}

ErrorNotice::ErrorNotice(AppState& state, ErrorDisplay& display, core::Scheduler& scheduler)
    : state_(state),
      display_(display),
      scheduler_(scheduler),
      // Every showError announces showingError anew, so a second error replaces the first.
      showing_(state.showingError.onChange([this](bool showing) { showingChanged(showing); })) {}

ErrorNotice::~ErrorNotice() {
    // The timer's callback captures this.
    pendingHide_.cancel();
}

void ErrorNotice::showingChanged(bool showing) {
    // A hide still pending from an earlier error would take the new message away too soon.
    pendingHide_.cancel();
    if (showing && state_.errorMessage.get()) {
        const std::string& message = *state_.errorMessage.get();
        readUntil_ = scheduler_.now() + errorReadingTime(message);
        display_.show(message);
        return;
    }
    const auto left = readUntil_ - scheduler_.now();
    if (left <= core::Duration::zero()) {
        display_.hide();
        return;
    }
    // A message due 6 seconds whose state clears after 4 stays for the remaining 2.
    pendingHide_ = scheduler_.postAfter(left, [this] { display_.hide(); });
}

}  // namespace dovren
