#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "records/HotkeyConfig.h"

class QLabel;
class QPushButton;

namespace dovren {

// The command cheat sheet, 550 by 500 (the window around it takes this size): the spoken
// commands of command mode by category. Both the close symbol and "Close" call `dismiss`
// (which closes the window around it).
class CommandCheatSheetView final : public QWidget {
  public:
    CommandCheatSheetView(const std::vector<HotkeyConfig>& hotkeys, std::function<void()> dismiss,
                          QWidget* parent = nullptr);

    QPushButton* closeSymbolButton() const { return closeSymbol_; }
    QPushButton* closeButton() const { return close_; }
    QLabel* tipLabel() const { return tip_; }

  private:
    QPushButton* closeSymbol_;
    QPushButton* close_;
    QLabel* tip_;
};

}  // namespace dovren
