#pragma once

namespace dovren {

// Puts the application's widget style behind a thin layer that keeps unticked check boxes
// visible in a dark palette: Fusion, the style Qt picks on most Linux desktops, and others
// (Windows, the styles of platform themes) outline the box in shades of the window colour,
// which vanish on a dark background. The layer also darkens a selection highlight that its
// white text does not read on (Fusion's light blue) just enough for the text to read. Call
// after the QApplication is made, and again after the style is changed.
void useReadableWidgetStyle();

}  // namespace dovren
