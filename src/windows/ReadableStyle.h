#pragma once

namespace dovren {

// Puts the application's widget style behind a thin layer that keeps unticked check boxes
// visible in a dark palette: Fusion, the style Qt picks on most Linux desktops, outlines the
// box in a shade of the window colour, which vanishes on a dark background. Call once, after
// the QApplication is made.
void useReadableWidgetStyle();

}  // namespace dovren
