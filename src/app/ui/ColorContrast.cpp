/*
 * Measures contrast between colours and shifts a colour's lightness until text can be read. The
 * palette helpers first flatten translucent colours with composited, because the contrast measure
 * ignores alpha, and then hand opaque backgrounds to readableOn. That search tests each candidate
 * with contrastRatio.
 */
#include "app/ui/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace dovren {
namespace {

double linearChannel(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF()) +
           0.0722 * linearChannel(rgb.blueF());
}

// Black and white reach the same contrast against this luminance; above it, dark text reads
// better.
constexpr double kMiddleLuminance = 0.179;

}  // namespace

// The lighter colour goes on top, so the argument order does not matter. The 0.05 keeps the
// divisor above zero: white and black give 1.05 / 0.05 = 21.
double contrastRatio(const QColor& first, const QColor& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The result is opaque. White at alpha 0.2 over black gives 0.2 in each channel.
QColor composited(const QColor& over, const QColor& under) {
    const double alpha = over.alphaF();
    const auto mix = [alpha](double top, double bottom) {
        return top * alpha + bottom * (1 - alpha);
    };
    const QColor top = over.toRgb();
    const QColor bottom = under.toRgb();
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), bottom.redF())),
                            static_cast<float>(mix(top.greenF(), bottom.greenF())),
                            static_cast<float>(mix(top.blueF(), bottom.blueF())));
}

QColor readableOn(const QColor& color, std::initializer_list<QColor> backgrounds, double minimum) {
    const auto readsOnAll = [&](const QColor& candidate) {
        return std::all_of(backgrounds.begin(), backgrounds.end(), [&](const QColor& background) {
            return contrastRatio(candidate, background) >= minimum;
        });
    };
    // The mean luminance picks one direction for all backgrounds. With an empty list the colour
    // comes back unchanged, since the test on no backgrounds holds.
    double luminance = 0;
    for (const QColor& background : backgrounds) {
        luminance += relativeLuminance(background) / static_cast<double>(backgrounds.size());
    }
    const double step = luminance > kMiddleLuminance ? -0.005 : 0.005;
    const QColor hsl = color.toHsl();
    // Starting from the colour itself returns an already readable one exactly, without a round
    // trip through HSL.
    QColor candidate = color;
    // Only the bound the steps go towards ends them: a colour at the other one still moves.
    const auto canMove = [step](double lightness) {
        return step < 0 ? lightness > 0 : lightness < 1;
    };
    // Each round moves lightness by 0.005. Reaching black or white also ends the loop, so the
    // result can stay below the minimum when no lightness satisfies every background.
    for (double lightness = hsl.lightnessF(); !readsOnAll(candidate) && canMove(lightness);
         lightness += step) {
        candidate = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(),
                                     static_cast<float>(std::clamp(lightness + step, 0.0, 1.0)),
                                     color.alphaF());
    }
    return candidate;
}

QColor readableTextColor(const QColor& color, const QPalette& palette,
                         std::initializer_list<QColor> fills) {
    const auto seenThroughFills = [&](QColor background) {
        // Order matters: each fill is painted onto the result of the ones before it.
        for (const QColor& fill : fills) {
            background = composited(fill, background);
        }
        return background;
    };
    // A little above the goal: the screen rounds each fill to whole colour steps.
    return readableOn(color,
                      {seenThroughFills(palette.color(QPalette::Window)),
                       seenThroughFills(palette.color(QPalette::Base))},
                      kReadableTextContrast + 0.1);
}

QColor readableOnHighlight(const QColor& color, const QPalette& palette) {
    const QColor front = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor behind = palette.color(QPalette::Inactive, QPalette::Highlight);
    // A translucent colour is flattened on the active highlight first, and that opaque result must
    // then read on both highlights.
    return readableOn(composited(color, front), {front, behind}, kReadableTextContrast + 0.1);
}

QPalette withReadableHighlight(QPalette palette) {
    // The disabled group keeps its highlight.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = palette.color(group, QPalette::HighlightedText);
        // Contrast goes both ways: the highlight is moved away from its text's lightness.
        palette.setColor(group, QPalette::Highlight,
                         readableOn(palette.color(group, QPalette::Highlight), {text},
                                    kReadableTextContrast + 0.1));
    }
    return palette;
}

}  // namespace dovren
