/*
 * Stands in for the desktop by recording requests and switching applications in memory. Both a
 * requested activation and a simulated user switch end in activate(), which feeds the handlers
 * registered through onApplicationActivated().
 */
#include "fakes/FakeWorkspace.h"

#include <algorithm>

namespace dovren::fakes {

bool FakeWorkspace::activateApplication(std::int32_t processIdentifier) {
    // Recorded before the lookup, so requests for processes that are not running show up too.
    activationRequests.push_back(processIdentifier);
    auto it = std::find_if(running.begin(), running.end(), [&](const auto& application) {
        return application.processIdentifier == processIdentifier;
    });
    if (it == running.end()) {
        return false;
    }
    if (activationSucceeds) {
        activate(*it);
    }
    // True means only that the application runs; with activationSucceeds off, frontmost stays as
    // it was.
    return true;
}

core::Subscription FakeWorkspace::onApplicationActivated(ActivationHandler handler) {
    return activations_.onChange([handler = std::move(handler)](const auto& application) {
        if (application) {
            handler(*application);
        }
    });
}

bool FakeWorkspace::openSettingsPane(platform::SettingsPane pane) {
    if (!hasSettingsTool) {
        return false;
    }
    openedPanes.push_back(pane);
    return true;
}

void FakeWorkspace::activate(const platform::RunningApplication& application) {
    // Set before the announcement, so a handler that asks for the frontmost application gets the
    // new one.
    frontmost = application;
    activations_.set(application);
}

}  // namespace dovren::fakes
