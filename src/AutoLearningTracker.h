#pragma once

#include <string>
#include <utility>

#include "app/InsertionTracker.h"
#include "language/AutoLearningDictionary.h"

namespace dovren {

// The auto-learning dictionary as the text inserter's record of inserted texts.
class AutoLearningTracker final : public InsertionTracker {
  public:
    explicit AutoLearningTracker(AutoLearningDictionary& dictionary) : dictionary_(dictionary) {}
    core::Task<void> trackInsertion(std::string text) override {
        return dictionary_.trackInsertion(std::move(text));
    }

  private:
    AutoLearningDictionary& dictionary_;
};

}  // namespace dovren
