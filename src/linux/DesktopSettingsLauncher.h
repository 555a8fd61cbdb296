#pragma once

#include "platform/Workspace.h"

namespace dovren::desktop {

// Starts the desktop's settings tool on the pane, with a fixed argument list and no shell.
// False when none of the known tools is installed or it could not be started.
bool openDesktopSettings(platform::SettingsPane pane);

}  // namespace dovren::desktop
