/*
 * Paints the dictation capsule and keeps it moving. Changes in the sources either repaint
 * directly, go through refresh when the width may change, or pass through state_, whose published
 * mode and feedback colour start the blends. The animations write plain numbers such as
 * modeBlend_, feedbackLevel_ and pulse_ and ask for a repaint, and paintEvent derives everything
 * from them. The first showEvent copies the current mode and starts the waveform timer. The mouse
 * handlers drag the whole window.
 */
#include "app/ui/DictationBarView.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace dovren {

namespace {

constexpr double kPadX = 14;
constexpr double kPadY = 10;
constexpr double kSpacing = 10;
constexpr double kDot = 8;
constexpr QSizeF kModeArea(100, 24);
constexpr double kLiveTextMaxWidth = 120;

// Sizes are in pixels, so the text keeps its proportion to the capsule's fixed measures whatever
// the screen's font resolution.
QFont barFont(int pixels, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// Alpha is interpolated along with the colour, so a border can fade from 0.15 to 0.5 while its hue
// changes.
QColor mix(const QColor& a, const QColor& b, double t) {
    const auto lerp = [t](float x, float y) { return x + (y - x) * static_cast<float>(t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()),
                            lerp(a.blueF(), b.blueF()), lerp(a.alphaF(), b.alphaF()));
}

// The parent owns the animation, which stands still until a caller starts it. The values run from
// 0 to 1, and apply is connected only after they are set.
QVariantAnimation* makeAnimation(QObject* parent, int milliseconds, QEasingCurve curve,
                                 std::function<void(double)> apply) {
    auto* animation = new QVariantAnimation(parent);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(curve);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(
        animation, &QVariantAnimation::valueChanged, parent,
        [apply = std::move(apply)](const QVariant& value) { apply(value.toDouble()); });
    return animation;
}

}  // namespace

DictationBarView::DictationBarView(core::Scheduler& scheduler, DictationBarSources sources,
                                   QWidget* parent)
    : QWidget(parent),
      scheduler_(scheduler),
      sources_(std::move(sources)),
      state_(scheduler),
      heights_(kWaveformBars, kInitialBarHeight) {
    // Leaves the corners outside the rounded shape see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    modeAnimation_ = makeAnimation(this, 150, QEasingCurve::InOutQuad, [this](double v) {
        modeBlend_ = v;
        update();
    });
    feedbackAnimation_ = makeAnimation(this, 150, QEasingCurve::InOutQuad, [this](double v) {
        feedbackLevel_ = v;
        update();
    });
    // The dot's pulse in the processing mode: up and back down, 0.6 s each way, forever.
    pulseAnimation_ = makeAnimation(this, 1200, QEasingCurve::Linear, [this](double v) {
        // The first half climbs and the second falls: v = 0.25 and v = 0.75 both give 0.5, and v =
        // 0.5 gives the peak of 1. Easing each half separately softens both turning points.
        pulse_ =
            QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(v < 0.5 ? v * 2 : 2 - v * 2);
        update();
    });
    // -1 repeats until stop is called.
    pulseAnimation_->setLoopCount(-1);
    spinnerAnimation_ = makeAnimation(this, 1000, QEasingCurve::Linear, [this](double v) {
        spinnerAngle_ = v * 360;
        update();
    });
    spinnerAnimation_->setLoopCount(-1);

    const auto changed = [this](const auto&) { refresh(); };
    subscriptions_.push_back(sources_.currentText.onChange(changed));
    // The level does not affect the width, so a repaint is enough.
    subscriptions_.push_back(sources_.audioLevel.onChange([this](float) { update(); }));
    subscriptions_.push_back(sources_.commandBuffer.onChange(changed));
    subscriptions_.push_back(sources_.dictationMode.onChange([this](DictationMode mode) {
        // Before the first show, mode changes are ignored, because showEvent reads the current
        // mode itself.
        if (appeared_) {
            state_.applicationModeChanged(mode);
        }
    }));
    subscriptions_.push_back(sources_.isExecuting.onChange(
        [this](bool executing) { state_.executingChanged(executing); }));
    subscriptions_.push_back(state_.displayMode.onChange([this](DictationMode) {
        startModeBlend();
        refresh();
    }));
    subscriptions_.push_back(state_.feedbackColor.onChange(
        [this](const std::optional<QColor>& color) { animateFeedback(color.has_value()); }));
    // Computes the first size. No onNaturalSizeChanged callback can be set this early, so the
    // owner reads it from naturalSize.
    refresh();
}

DictationBarView::~DictationBarView() {
    // The repeating callback uses this view, so it must end before the members go.
    waveformTimer_.cancel();
}

void DictationBarView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events can come repeatedly; a second pass would start another waveform timer and skip a
    // running blend. The timer started here runs until the destructor, also while the view is
    // hidden.
    if (appeared_) {
        return;
    }
    appeared_ = true;
    // Both ends get the current mode before appear, so a blend started by its change runs between
    // equal modes and never shows the default one.
    fromMode_ = toMode_ = sources_.dictationMode.get();
    state_.appear(toMode_);
    // Must follow appear, which may have started a blend through the displayMode subscription. The
    // bar then opens fully in its mode, while the pulse and spinner started for processing keep
    // running.
    modeAnimation_->stop();
    modeBlend_ = 1.0;
    waveformTimer_ = scheduler_.repeat(kWaveformInterval, [this] {
        heights_ = nextWaveformHeights(sources_.audioLevel.get(), kWaveformBars, random_);
        update();
    });
    refresh();
}

std::optional<std::string> DictationBarView::liveText() const {
    return barLiveText(sources_.currentText.get(), state_.displayMode.get());
}

std::string DictationBarView::previewLine() const {
    return commandPreviewLine(sources_.commandBuffer.get(), sources_.recogniseCommand);
}

QRectF DictationBarView::liveTextArea() const {
    // The text starts at 14 + 8 + 10 + 100 + 10 = 142. At the greatest natural width of 276 this
    // leaves 276 - 14 - 142 = 120, the maximum for live text.
    const double left = kPadX + kDot + kSpacing + kModeArea.width() + kSpacing;
    return {left, 0, naturalSize_.width() - kPadX - left,
            static_cast<double>(naturalSize_.height())};
}

std::optional<QString> DictationBarView::liveTextShown() const {
    const auto text = liveText();
    if (!text) {
        return std::nullopt;
    }
    // The newest words are the ones the user is checking: a text too wide loses its start.
    return QFontMetricsF(barFont(11, QFont::Normal))
        .elidedText(QString::fromStdString(*text), Qt::ElideLeft, liveTextArea().width());
}

QSize DictationBarView::naturalSize() const {
    return naturalSize_;
}

// Without live text the width is 14 + 8 + 10 + 100 + 14 = 146; text adds a gap of 10 and at most
// 120.
void DictationBarView::refresh() {
    double width = kPadX + kDot + kSpacing + kModeArea.width() + kPadX;
    if (const auto text = liveText()) {
        const QFontMetricsF metrics(barFont(11, QFont::Normal));
        width += kSpacing + std::min(metrics.horizontalAdvance(QString::fromStdString(*text)),
                                     kLiveTextMaxWidth);
    }
    // Rounding up keeps the text area at least as wide as the measured text, so only text above
    // the maximum is shortened.
    const QSize size(static_cast<int>(std::ceil(width)), kHeight);
    if (size != naturalSize_) {
        // Stored before the callback, so an owner that calls naturalSize from it gets the new
        // value.
        naturalSize_ = size;
        if (onNaturalSizeChanged) {
            onNaturalSizeChanged(size);
        }
    }
    update();
}

void DictationBarView::startModeBlend() {
    // The new blend starts at the previous target, even if the blend towards it was still running.
    fromMode_ = toMode_;
    toMode_ = state_.displayMode.get();
    modeAnimation_->stop();
    modeBlend_ = 0.0;
    modeAnimation_->start();
    // The endless animations run only in processing, so they cause no repaints in the other modes.
    // The spinner's angle is left as it was for the layer fading out, while the pulse returns to
    // 0.
    if (toMode_ == DictationMode::aiProcessing) {
        pulseAnimation_->start();
        spinnerAnimation_->start();
    } else {
        pulseAnimation_->stop();
        spinnerAnimation_->stop();
        pulse_ = 0.0;
    }
}

void DictationBarView::animateFeedback(bool on) {
    // The colour is kept when the flash ends, because the published one is already empty and the
    // fade-out still needs it.
    if (on) {
        feedbackColor_ = *state_.feedbackColor.get();
    }
    feedbackAnimation_->stop();
    feedbackAnimation_->setDuration(on ? 150 : 200);
    // Starting from the present level lets a flash that interrupts a fade go on without a jump. It
    // appears in 150 ms and leaves in 200 ms.
    feedbackAnimation_->setStartValue(feedbackLevel_);
    feedbackAnimation_->setEndValue(on ? 1.0 : 0.0);
    feedbackAnimation_->start();
}

double DictationBarView::layerOpacity(DictationMode layer) const {
    // From normal to command at blend 0.3, command gets 0.3, normal 0.7 and processing 0. When
    // both ends are the same mode the two parts add up to 1.
    return (layer == toMode_ ? modeBlend_ : 0.0) + (layer == fromMode_ ? 1.0 - modeBlend_ : 0.0);
}

// The member pointer chooses dot or border, so both colours follow the same blend.
QColor DictationBarView::blendedModeColor(QColor BarModeStyle::*field) const {
    return mix(barModeStyle(fromMode_).*field, barModeStyle(toMode_).*field, modeBlend_);
}

void DictationBarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF capsule(0, 0, naturalSize_.width(), naturalSize_.height());
    // Halfway from normal to processing this gives 1 + 0 + 0.02 * 0.5 = 1.01.
    const double scale = 1.0 + (barModeStyle(fromMode_).capsuleScale - 1.0) * (1.0 - modeBlend_) +
                         (barModeStyle(toMode_).capsuleScale - 1.0) * modeBlend_;
    // Moving the origin to the centre and back makes the capsule grow evenly on all sides.
    painter.translate(capsule.center());
    painter.scale(scale, scale);
    painter.translate(-capsule.center());

    QPainterPath shape;
    const double radius = capsule.height() / 2;
    // The half-pixel inset puts the one-pixel outline inside the capsule's rectangle and, at scale
    // 1, on whole pixels.
    shape.addRoundedRect(capsule.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape,
                     mix(barFillColor(std::nullopt), barFillColor(feedbackColor_), feedbackLevel_));
    painter.setPen(
        QPen(mix(blendedModeColor(&BarModeStyle::border), feedbackColor_, feedbackLevel_), 1.0));
    painter.drawPath(shape);

    // Status dot with its glow.
    const QColor dot = blendedModeColor(&BarModeStyle::dot);
    // The dot grows to at most 1.3 times its size, following the target mode at once and not the
    // blend.
    const double dotScale = toMode_ == DictationMode::aiProcessing ? 1.0 + 0.3 * pulse_ : 1.0;
    const QPointF dotCentre(kPadX + kDot / 2, capsule.center().y());
    // At rest the glow's radius is 4 + 4 = 8, so its first stop at 0.5 lies on the dot's edge and
    // the fade covers the outer 4 points.
    QRadialGradient glow(dotCentre, kDot / 2 * dotScale + 4);
    glow.setColorAt(0.5, bar_colors::withOpacity(dot, 0.6));
    glow.setColorAt(1.0, bar_colors::withOpacity(dot, 0.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(dotCentre, kDot / 2 * dotScale + 4, kDot / 2 * dotScale + 4);
    painter.setBrush(dot);
    painter.drawEllipse(dotCentre, kDot / 2 * dotScale, kDot / 2 * dotScale);

    const QRectF modeArea(QPointF(kPadX + kDot + kSpacing, kPadY), kModeArea);
    // All three layers share one area and cross-fade there; each returns at once when its opacity
    // is 0.
    paintWaveform(painter, modeArea, layerOpacity(DictationMode::normal));
    paintCommandLayer(painter, modeArea, layerOpacity(DictationMode::command));
    paintProcessingLayer(painter, modeArea, layerOpacity(DictationMode::aiProcessing));

    if (const auto text = liveTextShown()) {
        const QRectF area = liveTextArea();
        painter.setFont(barFont(11, QFont::Normal));
        painter.setPen(bar_colors::withOpacity(Qt::white, 0.7));
        painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, *text);
    }
}

void DictationBarView::paintWaveform(QPainter& painter, const QRectF& area, double opacity) {
    if (opacity <= 0.0) {
        return;
    }
    constexpr double kBarWidth = 3;
    constexpr double kGap = 3;
    // Five bars and four gaps take 15 + 12 = 27, centred in the area. Each bar grows up and down
    // from the middle line.
    const double total = kWaveformBars * kBarWidth + (kWaveformBars - 1) * kGap;
    double x = area.center().x() - total / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(bar_colors::withOpacity(Qt::white, opacity));
    for (const double relative : heights_) {
        const double height = waveformBarPoints(relative);
        painter.drawRoundedRect(QRectF(x, area.center().y() - height / 2, kBarWidth, height), 1.5,
                                1.5);
        x += kBarWidth + kGap;
    }
}

void DictationBarView::paintCommandLayer(QPainter& painter, const QRectF& area, double opacity) {
    if (opacity <= 0.0) {
        return;
    }
    const QFont titleFont = barFont(11, QFont::DemiBold);
    const QFont lineFont = barFont(10, QFont::Medium);
    const QString title = "Command Mode";
    // Worked out anew at each paint, so recogniseCommand runs for every frame of this layer while
    // the buffer holds more than white space; it needs to be quick.
    const QString line = QString::fromStdString(previewLine());
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF lineMetrics(lineFont);
    // The wider line sets the width, up to the area's 100. Both lines then share a left edge, and
    // the block is centred as a whole.
    const double width = std::min(area.width(), std::max(titleMetrics.horizontalAdvance(title),
                                                         lineMetrics.horizontalAdvance(line)));
    const double height = titleMetrics.height() + 2 + lineMetrics.height();
    const double left = area.center().x() - width / 2;
    double top = area.center().y() - height / 2;
    painter.setFont(titleFont);
    painter.setPen(bar_colors::withOpacity(bar_colors::orange(), opacity));
    painter.drawText(QRectF(left, top, width, titleMetrics.height()), Qt::AlignLeft,
                     titleMetrics.elidedText(title, Qt::ElideRight, width));
    top += titleMetrics.height() + 2;
    painter.setFont(lineFont);
    painter.setPen(bar_colors::withOpacity(bar_colors::orange(), 0.7 * opacity));
    painter.drawText(QRectF(left, top, width, lineMetrics.height()), Qt::AlignLeft,
                     lineMetrics.elidedText(line, Qt::ElideRight, width));
}

void DictationBarView::paintProcessingLayer(QPainter& painter, const QRectF& area, double opacity) {
    if (opacity <= 0.0) {
        return;
    }
    const QFont font = barFont(11, QFont::Medium);
    const QString text = "Processing...";
    const QFontMetricsF metrics(font);
    constexpr double kSpinner = 12;  // the standard indicator at 0.6 of its size
    // The spinner, a gap of 6 and the text are centred as one group.
    const double width = kSpinner + 6 + metrics.horizontalAdvance(text);
    const double left = area.center().x() - width / 2;
    const QColor purple = bar_colors::withOpacity(bar_colors::purple(), opacity);
    const QRectF spinner(left, area.center().y() - kSpinner / 2, kSpinner, kSpinner);
    painter.setPen(QPen(purple, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree and count anticlockwise, so the negated start turns the
    // arc clockwise: 90 degrees becomes -1440. The span covers three quarters of the circle.
    painter.drawArc(spinner.adjusted(1, 1, -1, -1), static_cast<int>(-spinnerAngle_ * 16),
                    270 * 16);
    painter.setFont(font);
    // The extra unit of width keeps rounding from cutting the last letter.
    painter.drawText(
        QRectF(spinner.right() + 6, area.top(), metrics.horizontalAdvance(text) + 1, area.height()),
        Qt::AlignVCenter | Qt::AlignLeft, text);
}

void DictationBarView::mousePressEvent(QMouseEvent* event) {
    // Remembers where in the window the pointer took hold. A press at (500, 300) on a window at
    // (400, 280) stores (100, 20), and a move to (510, 305) then puts the window at (410, 285).
    dragOffset_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void DictationBarView::mouseMoveEvent(QMouseEvent* event) {
    // Move events report held buttons in buttons(); button() names none for them.
    if (event->buttons() & Qt::LeftButton) {
        window()->move(event->globalPosition().toPoint() - dragOffset_);
    }
}

}  // namespace dovren
