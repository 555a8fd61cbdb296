#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dovren {

struct AlertContent {
    std::string message;
    std::string informativeText;
    // Button titles, the default button first.
    std::vector<std::string> buttons;
};

// Modal alerts of the user interface. Main thread.
class AlertPresenter {
  public:
    virtual ~AlertPresenter() = default;
    // Shows the alert in the warning style and waits for the user: the index of the button
    // that ended it.
    virtual std::size_t runWarning(const AlertContent& alert) = 0;
};

}  // namespace dovren
