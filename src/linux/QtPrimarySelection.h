#pragma once

#include "platform/PrimarySelection.h"

namespace dovren::desktop {

// The X primary selection through Qt (main thread; needs the Qt GUI application).
class QtPrimarySelection final : public platform::PrimarySelection {
  public:
    std::optional<std::string> selectedText() const override;
};

}  // namespace dovren::desktop
