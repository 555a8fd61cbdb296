#pragma once

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "app/ui/DictationBarLogic.h"
#include "core/Published.h"
#include "records/DovrenaSettings.h"

class QVariantAnimation;

namespace dovren {

// The published values the bar shows.
struct DictationBarSources {
    core::Published<std::string>& currentText;
    core::Published<float>& audioLevel;
    core::Published<DictationMode>& dictationMode;
    core::Published<std::string>& commandBuffer;
    core::Published<bool>& isExecuting;
    // The display name of the command the text stands for, if it is one.
    std::function<std::optional<std::string>(std::string_view)> recogniseCommand;
};

// The capsule: status dot, the mode area (waveform, command preview or "Processing..."), and
// the tail of the live transcript. Its size follows its content; dragging it moves its window.
class DictationBarView final : public QWidget {
  public:
    static constexpr int kHeight = 44;

    DictationBarView(core::Scheduler& scheduler, DictationBarSources sources,
                     QWidget* parent = nullptr);
    ~DictationBarView() override;

    // The capsule's natural size: 146 points wide without live text, up to 276 with it.
    QSize naturalSize() const;
    const DictationBarState& state() const { return state_; }
    const std::vector<double>& barHeights() const { return heights_; }
    // The texts the bar shows now (for tests and screenshots).
    std::optional<std::string> liveText() const;
    // The live text as drawn, cut at its start when wider than its room.
    std::optional<QString> liveTextShown() const;
    std::string previewLine() const;

    // Called with the new natural size whenever it changes.
    std::function<void(QSize)> onNaturalSizeChanged;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QRectF liveTextArea() const;
    void refresh();
    void startModeBlend();
    void animateFeedback(bool on);
    double layerOpacity(DictationMode layer) const;
    QColor blendedModeColor(QColor BarModeStyle::*field) const;
    void paintWaveform(QPainter& painter, const QRectF& area, double opacity);
    void paintCommandLayer(QPainter& painter, const QRectF& area, double opacity);
    void paintProcessingLayer(QPainter& painter, const QRectF& area, double opacity);

    core::Scheduler& scheduler_;
    DictationBarSources sources_;
    DictationBarState state_;
    bool appeared_ = false;
    // The mode fading out and the one fading in; modeBlend_ runs from 0 to 1 between them.
    DictationMode fromMode_ = DictationMode::normal;
    DictationMode toMode_ = DictationMode::normal;
    double modeBlend_ = 1.0;
    double feedbackLevel_ = 0.0;
    QColor feedbackColor_;
    double pulse_ = 0.0;
    double spinnerAngle_ = 0.0;
    std::vector<double> heights_;
    std::mt19937 random_{std::random_device{}()};
    core::TimerHandle waveformTimer_;
    QSize naturalSize_;
    QPoint dragOffset_;
    QVariantAnimation* modeAnimation_;
    QVariantAnimation* feedbackAnimation_;
    QVariantAnimation* pulseAnimation_;
    QVariantAnimation* spinnerAnimation_;
    std::vector<core::Subscription> subscriptions_;
};

}  // namespace dovren
