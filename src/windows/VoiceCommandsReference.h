#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace dovren {

// The collapsible list of example voice commands at the foot of the hotkeys page; collapsed
// when built.
class VoiceCommandsReference final : public QWidget {
  public:
    explicit VoiceCommandsReference(QWidget* parent = nullptr);

    bool isExpanded() const { return expanded_; }
    void toggle();
    QPushButton* headerButton() const { return header_; }

  private:
    void refresh();

    bool expanded_ = false;
    QPushButton* header_;
    QLabel* chevron_;
    QWidget* categories_;
};

}  // namespace dovren
