#pragma once

#include <QPushButton>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;

namespace dovren {

// One segment of a SegmentedControl. The chosen segment is filled with the palette's highlight
// colour, so it stands out in light and dark themes alike, whatever the widget style.
class SegmentButton final : public QPushButton {
  public:
    explicit SegmentButton(const QString& title, QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A segmented picker: exclusive segments side by side; a click checks one. Callers connect to
// each segment's clicked signal and check the segment of the current value.
class SegmentedControl final : public QWidget {
  public:
    explicit SegmentedControl(const QString& accessibleName, QWidget* parent = nullptr);
    SegmentButton* addSegment(const QString& title, const QString& objectName = {});
    QButtonGroup* group() const { return group_; }

  private:
    QHBoxLayout* layout_;
    QButtonGroup* group_;
};

}  // namespace dovren
