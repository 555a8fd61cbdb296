#pragma once

#include <QColor>
#include <QPalette>
#include <initializer_list>

namespace dovren {

// The contrast between two opaque colours as the accessibility guidelines measure it: from 1:1
// (the same luminance) to 21:1 (black on white).
double contrastRatio(const QColor& first, const QColor& second);

// `over` painted with its alpha onto the opaque `under`.
QColor composited(const QColor& over, const QColor& under);

// The smallest contrast that ordinary text needs to be read easily.
inline constexpr double kReadableTextContrast = 4.5;

// `color` with its hue and saturation kept, made darker on light backgrounds and lighter on dark
// ones just enough to reach `minimum` against every one of `backgrounds`.
QColor readableOn(const QColor& color, std::initializer_list<QColor> backgrounds,
                  double minimum = kReadableTextContrast);

// Text in `color` on the palette's window and control backgrounds, each seen through `fills`
// (the translucent fills of the panels around the text, from the outermost), readable on all of
// them.
QColor readableTextColor(const QColor& color, const QPalette& palette,
                         std::initializer_list<QColor> fills = {});

// Text in `color`, translucent or not, on the palette's selection highlight (of the window in
// front and of one behind), readable on it.
QColor readableOnHighlight(const QColor& color, const QPalette& palette);

// The palette with its selection highlight darkened or lightened just enough for the
// highlighted text to read on it, in the window in front and in one behind.
QPalette withReadableHighlight(QPalette palette);

}  // namespace dovren
