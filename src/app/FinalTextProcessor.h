#pragma once

#include <string>

#include "core/Task.h"

namespace dovren {

// The settings-driven clean-up that a finished dictation goes through before insertion
// (spelling, fillers, snippets, custom dictionary, punctuation, capitals, trimming). Never
// fails; the result is empty when everything was removed.
class FinalTextProcessor {
  public:
    virtual ~FinalTextProcessor() = default;
    virtual core::Task<std::string> processText(std::string text) = 0;
};

}  // namespace dovren
