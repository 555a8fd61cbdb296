#pragma once

#include <string>
#include <vector>

#include "commands/TextEnhancer.h"

namespace dovren::testing_support {

// Stands in for the smart text enhancer: records what it is given and returns it with a marker
// the tests can see.
class RecordingTextEnhancer final : public TextEnhancer {
  public:
    std::vector<std::string> received;
    std::string suffix = " [enhanced]";

    core::Task<std::string> enhance(std::string text) override {
        received.push_back(text);
        co_return text + suffix;
    }
};

}  // namespace dovren::testing_support
