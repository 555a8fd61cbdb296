#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <map>

#include "app/ui/ColorContrast.h"

namespace dovren::testing_support {

// A text as the screen shows it: the colour most of its box has, and the pixel that stands out
// from it most (the middle of a stroke).
struct DrawnText {
    QColor ink;
    QColor background;

    double contrast() const { return contrastRatio(ink, background); }
};

inline DrawnText drawnText(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](auto a, auto b) { return a.second < b.second; });
    DrawnText drawn{QColor(most->first), QColor(most->first)};
    for (const auto& [rgb, count] : counts) {
        if (contrastRatio(QColor(rgb), drawn.background) >
            contrastRatio(drawn.ink, drawn.background)) {
            drawn.ink = QColor(rgb);
        }
    }
    return drawn;
}

// The text of `widget` as `window` draws it, `inset` pixels inside the widget's edges.
inline DrawnText drawnText(QWidget& window, const QWidget& widget, int inset = 0) {
    const QRect box = QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size())
                          .adjusted(inset, inset, -inset, -inset);
    return drawnText(window.grab(box).toImage());
}

}  // namespace dovren::testing_support
