#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "core/Published.h"
#include "core/Scheduler.h"
#include "records/DovrenaSettings.h"

namespace dovren {

// The desktop's standard accent colours.
namespace bar_colors {
inline QColor red() {
    return QColor(255, 59, 48);
}
inline QColor orange() {
    return QColor(255, 149, 0);
}
inline QColor purple() {
    return QColor(175, 82, 222);
}
inline QColor green() {
    return QColor(52, 199, 89);
}
// c with its alpha multiplied by opacity.
QColor withOpacity(QColor c, double opacity);
}  // namespace bar_colors

struct BarModeStyle {
    QColor dot;
    QColor border;
    double capsuleScale = 1.0;
};
BarModeStyle barModeStyle(DictationMode mode);
QColor barBorderColor(DictationMode mode, const std::optional<QColor>& feedback);
// The capsule's fill: black at 85%, or the feedback colour at a fifth of its opacity.
QColor barFillColor(const std::optional<QColor>& feedback);

inline constexpr std::size_t kLiveTextCharacters = 30;
// The live-text item: the last 30 characters of the transcript while the bar is in the normal
// mode; nullopt when the item is absent (empty transcript or another mode).
std::optional<std::string> barLiveText(std::string_view currentText, DictationMode displayMode);

// The command layer's second line. `recognise` gives a recognised command's display name.
std::string commandPreviewLine(
    std::string_view commandBuffer,
    const std::function<std::optional<std::string>(std::string_view)>& recognise);

// The waveform: five bars whose relative heights are redrawn every 0.08 s.
inline constexpr std::size_t kWaveformBars = 5;
inline constexpr core::Duration kWaveformInterval = std::chrono::milliseconds(80);
inline constexpr double kInitialBarHeight = 0.3;
std::vector<double> nextWaveformHeights(float audioLevel, std::size_t count, std::mt19937& random);
// A relative height in points: 20 points at 1, never below 4.
double waveformBarPoints(double relativeHeight);

// Where the bar goes: centred on the visible area of the screen under the pointer (the first
// screen that contains it, else the primary one), its top 40 points below that area's top.
// nullopt when there is no such screen.
struct BarScreen {
    QRect frame;
    QRect visibleFrame;
};
std::optional<QPoint> barOrigin(const std::vector<BarScreen>& screens,
                                std::optional<std::size_t> primary, QPoint pointer,
                                QSize windowSize);

// The mode the bar shows and its feedback flash. The mode follows the application's mode 16 ms
// late, so a burst of changes shows only the last; the flash turns the capsule green for 0.3 s
// after a command finishes while the bar is not in the normal mode.
class DictationBarState {
  public:
    static constexpr core::Duration kModeDelay = std::chrono::milliseconds(16);
    static constexpr core::Duration kFeedbackTime = std::chrono::milliseconds(300);

    explicit DictationBarState(core::Scheduler& scheduler);
    ~DictationBarState();
    DictationBarState(const DictationBarState&) = delete;
    DictationBarState& operator=(const DictationBarState&) = delete;

    core::Published<DictationMode> displayMode{DictationMode::normal};
    core::Published<std::optional<QColor>> feedbackColor;

    // First display: copies the mode at once.
    void appear(DictationMode current);
    void applicationModeChanged(DictationMode mode);
    void executingChanged(bool isExecuting);

  private:
    core::Scheduler& scheduler_;
    core::TimerHandle pendingMode_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Show generations: a hide's fade ends by removing the bar only when no show came after it.
class BarShowGeneration {
  public:
    std::uint64_t show() { return ++generation_; }
    std::uint64_t hide() const { return generation_; }
    bool hideStillCurrent(std::uint64_t hideGeneration) const {
        return hideGeneration == generation_;
    }

  private:
    std::uint64_t generation_ = 0;
};

}  // namespace dovren
