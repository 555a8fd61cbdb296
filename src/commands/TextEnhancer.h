#pragma once

#include <string>

#include "core/Task.h"

namespace dovren {

// The smart text enhancer as the local text processor uses it: removes fillers, fixes grammar,
// then sets sentence boundaries, punctuation, commas and capitals (with no step skipped). The
// composition root hands in the clean-up pipeline's enhancer.
class TextEnhancer {
  public:
    virtual ~TextEnhancer() = default;

    virtual core::Task<std::string> enhance(std::string text) = 0;
};

}  // namespace dovren
