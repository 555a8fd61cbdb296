/*
 * Builds a fixed dark palette, so that widgets can be tested against dark colours without
 * depending on the desktop's own theme.
 */
#pragma once

#include <QColor>
#include <QPalette>

namespace dovren::testing_support {

// The palette a dark desktop theme hands to Qt (the colours of a common dark GTK theme).
inline QPalette darkPalette() {
    QPalette palette;
    // Writes the role for all colour groups first and then the disabled one; the other order would
    // overwrite the disabled colour. Without a third argument both are the same: Window is #353535
    // throughout, while WindowText is #eeeeec but #8b8e8f when disabled.
    const auto set = [&](QPalette::ColorRole role, const char* colour,
                         const char* disabled = nullptr) {
        palette.setColor(QPalette::All, role, QColor(colour));
        palette.setColor(QPalette::Disabled, role, QColor(disabled ? disabled : colour));
    };
    set(QPalette::Window, "#353535");
    set(QPalette::WindowText, "#eeeeec", "#8b8e8f");
    set(QPalette::Base, "#2d2d2d");
    set(QPalette::AlternateBase, "#323232");
    set(QPalette::Text, "#eeeeec", "#8b8e8f");
    set(QPalette::PlaceholderText, "#8b8e8f");
    set(QPalette::Button, "#3c3c3c");
    set(QPalette::ButtonText, "#eeeeec", "#8b8e8f");
    set(QPalette::BrightText, "#ffffff");
    set(QPalette::Light, "#4f4f4f");
    set(QPalette::Midlight, "#434343");
    set(QPalette::Mid, "#2a2a2a");
    set(QPalette::Dark, "#1f1f1f");
    set(QPalette::Shadow, "#000000");
    set(QPalette::Highlight, "#15539e", "#4c4c4c");
    set(QPalette::HighlightedText, "#ffffff");
    set(QPalette::Link, "#3584e4");
    set(QPalette::ToolTipBase, "#262626");
    set(QPalette::ToolTipText, "#ffffff");
    return palette;
}

}  // namespace dovren::testing_support
