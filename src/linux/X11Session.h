#pragma once

#include <string>

namespace dovren::desktop {

// Why this process cannot reach the X11 display it is meant to run on, as a sentence for the
// user (which variable is missing, or which display could not be opened); empty when it can.
std::string x11SessionProblem();

}  // namespace dovren::desktop
