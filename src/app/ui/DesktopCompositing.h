#pragma once

namespace dovren {

// True when see-through parts of a window show what lies behind it: on X11 while a compositing
// manager owns the screen's _NET_WM_CM_S<n> selection (one round trip to the X server per call);
// on every other platform, which composites by itself, always.
bool desktopComposites();

}  // namespace dovren
