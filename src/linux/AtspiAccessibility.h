#pragma once

#include <memory>

#include "core/Scheduler.h"
#include "platform/Accessibility.h"
#include "platform/Workspace.h"

namespace dovren::desktop {

class AtspiWorker;

// Accessibility through AT-SPI 2. Every call runs on a worker thread of its own with a
// time-out, so an application that stops answering delays an insertion by a bounded time and
// never blocks the main thread. "Trusted" means that the accessibility bus can be reached.
class AtspiAccessibility final : public platform::Accessibility {
  public:
    // The workspace tells which application is in front.
    AtspiAccessibility(core::Scheduler& scheduler, platform::Workspace& workspace);
    ~AtspiAccessibility() override;

    bool isProcessTrusted() override;
    // Also turns on the session's accessibility switch, on which Qt applications start to
    // expose their windows, and names the applications on the display that still do not.
    core::Task<platform::AccessibilityRequest> requestTrust() override;
    core::Task<platform::FocusedElementLookup> focusedElement() override;

    struct Bus;

  private:
    std::shared_ptr<Bus> bus_;
    std::shared_ptr<AtspiWorker> worker_;
    platform::Workspace& workspace_;
};

}  // namespace dovren::desktop
