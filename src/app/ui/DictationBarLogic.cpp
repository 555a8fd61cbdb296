/*
 * Holds the bar's rules apart from its painting: colours per mode, text shortening, waveform
 * heights, screen position and the timing of mode changes. Most of it is plain functions of their
 * arguments. DictationBarState alone works with time, publishing the displayed mode and the
 * feedback colour through a scheduler whose callbacks must not touch it after its destruction.
 */
#include "app/ui/DictationBarLogic.h"

#include <algorithm>

#include "core/TextGraphemes.h"
#include "core/TextTrim.h"

namespace dovren {

QColor bar_colors::withOpacity(QColor c, double opacity) {
    c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
    return c;
}

BarModeStyle barModeStyle(DictationMode mode) {
    using namespace bar_colors;
    switch (mode) {
        case DictationMode::command:
            return {orange(), withOpacity(orange(), 0.5), 1.0};
        case DictationMode::aiProcessing:
            return {purple(), withOpacity(purple(), 0.5), 1.02};
        case DictationMode::normal:
            break;
    }
    return {red(), withOpacity(Qt::white, 0.15), 1.0};
}

QColor barBorderColor(DictationMode mode, const std::optional<QColor>& feedback) {
    return feedback ? *feedback : barModeStyle(mode).border;
}

QColor barFillColor(const std::optional<QColor>& feedback) {
    // The opacities multiply: the green flash at 0.3 fills the capsule at 0.3 * 0.2 = 0.06, while
    // the border shows it at 0.3.
    return feedback ? bar_colors::withOpacity(*feedback, 0.2)
                    : bar_colors::withOpacity(Qt::black, 0.85);
}

std::optional<std::string> barLiveText(std::string_view currentText, DictationMode displayMode) {
    if (currentText.empty() || displayMode != DictationMode::normal) {
        return std::nullopt;
    }
    return std::string(core::suffixGraphemes(currentText, kLiveTextCharacters));
}

std::string commandPreviewLine(
    std::string_view commandBuffer,
    const std::function<std::optional<std::string>(std::string_view)>& recognise) {
    const auto trimmed = core::trimWhitespaceAndNewlines(commandBuffer);
    if (trimmed.empty()) {
        return "Listening...";
    }
    if (auto name = recognise(trimmed)) {
        return *name;
    }
    // The dots follow short text too: "open" gives "open...", and "open the settings window" gives
    // "open the settings wi...".
    return std::string(core::prefixGraphemes(trimmed, 20)) + "...";
}

std::vector<double> nextWaveformHeights(float audioLevel, std::size_t count, std::mt19937& random) {
    // The floor keeps quiet bars even: at 0.2 the heights lie between 0.08 and 0.2, which
    // waveformBarPoints raises to 4 points.
    const double level = std::max(static_cast<double>(audioLevel), 0.2);
    // The distribution excludes its upper end, so the next double above 1 makes 1.0 itself
    // possible.
    std::uniform_real_distribution<double> factor(0.4, std::nextafter(1.0, 2.0));
    std::vector<double> heights(count);
    for (auto& height : heights) {
        height = factor(random) * level;
    }
    return heights;
}

double waveformBarPoints(double relativeHeight) {
    return std::max(relativeHeight * 20.0, 4.0);
}

std::optional<QPoint> barOrigin(const std::vector<BarScreen>& screens,
                                std::optional<std::size_t> primary, QPoint pointer,
                                QSize windowSize) {
    // The full frame is searched, so a pointer over a desktop panel still finds its screen.
    const auto under = std::ranges::find_if(
        screens, [&](const BarScreen& screen) { return screen.frame.contains(pointer); });
    const BarScreen* screen = nullptr;
    if (under != screens.end()) {
        screen = &*under;
    } else if (primary && *primary < screens.size()) {
        screen = &screens[*primary];
    } else {
        return std::nullopt;
    }
    const QRect& visible = screen->visibleFrame;
    // A 200-wide bar on a visible area 1920 wide at (0, 30) lands at (860, 70).
    const int x = visible.x() + (visible.width() - windowSize.width()) / 2;
    return QPoint(x, visible.y() + 40);
}

DictationBarState::DictationBarState(core::Scheduler& scheduler) : scheduler_(scheduler) {}

DictationBarState::~DictationBarState() {
    pendingMode_.cancel();
}

void DictationBarState::appear(DictationMode current) {
    // A delayed change still waiting would otherwise overwrite the mode set here.
    pendingMode_.cancel();
    displayMode.setIfChanged(current);
}

void DictationBarState::applicationModeChanged(DictationMode mode) {
    pendingMode_.cancel();
    pendingMode_ = scheduler_.postAfter(kModeDelay, [this, mode] { displayMode.set(mode); });
}

void DictationBarState::executingChanged(bool isExecuting) {
    // This reads the displayed mode, which lags, so a command that ends just as the application
    // returns to normal still flashes.
    if (isExecuting || displayMode.get() == DictationMode::normal) {
        return;
    }
    feedbackColor.set(bar_colors::withOpacity(bar_colors::green(), 0.3));
    // Not cancelled by a newer flash: a second flash within 0.3 s ends with the first's reset.
    scheduler_.postAfter(kFeedbackTime, [this, alive = std::weak_ptr<bool>(alive_)] {
        // This timer's handle is not kept, so the destructor cannot cancel it; the expired weak
        // pointer tells that the state is gone.
        if (!alive.expired()) {
            feedbackColor.set(std::nullopt);
        }
    });
}

}  // namespace dovren
