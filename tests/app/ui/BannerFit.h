#pragma once

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ui/ErrorBanner.h"

namespace dovren::testing_support {

// Messages of the lengths the banner meets: a few words, a line, two and more wrapped lines.
inline std::vector<std::string> bannerMessages() {
    return {
        "Paste failed.",
        "No microphone was found.",
        "No microphone or sound server is available.",
        "Could not start microphone capture: No microphone or sound server is available.",
        "Dovren couldn't paste because the target window was no longer in focus. Text saved to "
        "history and copied to clipboard.",
        "Could not download the speech model ggml-base.bin: Could not resolve host. Without "
        "network access, place ggml-base.bin in /home/someone/.local/share/Dovrena/models/ and "
        "start Dovren again.",
    };
}

// What is wrong with the banner as shown: the rounded panel it draws and its shape on the screen
// (its mask, where it has one) leave part of its text out, or the window stands off the centre
// of its screen. "" when nothing is.
inline std::string bannerFitProblem(const ErrorBanner& banner) {
    const QWidget& window = banner.window();
    const QLabel& text = banner.text();
    const auto* panel = window.findChild<QFrame*>(QStringLiteral("errorpanel"));
    const QRect textBox(text.mapTo(&window, QPoint(0, 0)), text.size());
    const auto describe = [](const QRect& r) {
        return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
               std::to_string(r.x()) + "+" + std::to_string(r.y());
    };
    if (text.height() < text.heightForWidth(text.width())) {
        return "the text needs " + std::to_string(text.heightForWidth(text.width())) +
               " pixels of height and has " + std::to_string(text.height());
    }
    if (panel == nullptr || panel->geometry() != window.rect()) {
        return "the panel " + (panel ? describe(panel->geometry()) : std::string("(none)")) +
               " does not fill the window " + describe(window.rect());
    }
    if (!window.rect().contains(textBox)) {
        return "the text " + describe(textBox) + " reaches out of the window " +
               describe(window.rect());
    }
    if (!window.mask().isEmpty() && !window.mask().boundingRect().contains(textBox)) {
        return "the shape " + describe(window.mask().boundingRect()) + " cuts the text " +
               describe(textBox);
    }
    const QScreen* screen = window.screen();
    const int offCentre = window.geometry().center().x() - screen->availableGeometry().center().x();
    if (std::abs(offCentre) > 1) {
        return "the window " + describe(window.geometry()) + " stands " +
               std::to_string(offCentre) + " pixels off the centre of the screen";
    }
    return {};
}

}  // namespace dovren::testing_support
