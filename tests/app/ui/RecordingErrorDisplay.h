#pragma once

#include <string>
#include <vector>

#include "app/ui/ErrorNotice.h"

namespace dovren::testing_support {

// Records what an error display is asked to do: each message shown, "(hidden)" for each hide.
class RecordingErrorDisplay final : public ErrorDisplay {
  public:
    explicit RecordingErrorDisplay(std::vector<std::string>& calls) : calls_(calls) {}
    void show(const std::string& message) override { calls_.push_back(message); }
    void hide() override { calls_.push_back("(hidden)"); }

  private:
    std::vector<std::string>& calls_;
};

}  // namespace dovren::testing_support
