#pragma once

#include <string>

#include "core/Task.h"

namespace dovren {

// The learned-corrections tracker's record of inserted texts.
class InsertionTracker {
  public:
    virtual ~InsertionTracker() = default;
    virtual core::Task<void> trackInsertion(std::string text) = 0;
};

}  // namespace dovren
