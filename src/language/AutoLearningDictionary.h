#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/DefaultsStore.h"
#include "core/Scheduler.h"
#include "core/Task.h"
#include "language/LogSink.h"

namespace dovren {

// Keeps the texts the application has just inserted into other applications (in memory, the
// last 10) and serves the learned-corrections dictionary of the user defaults. An actor: every
// operation runs alone under its lock and the caller awaits it.
class AutoLearningDictionary {
  public:
    struct TrackedInsertion {
        std::string text;
        core::WallTime timestamp;
        std::vector<std::string> words;
        bool operator==(const TrackedInsertion&) const = default;
    };

    static constexpr std::size_t maxTrackedInsertions = 10;
    static constexpr const char* storageKey = "DovrenaLearnedCorrections";

    AutoLearningDictionary(core::DefaultsStore& defaults, WallClock clock = systemWallClock(),
                           LogSink log = systemLogSink());
    AutoLearningDictionary(const AutoLearningDictionary&) = delete;
    AutoLearningDictionary& operator=(const AutoLearningDictionary&) = delete;

    // The process-wide dictionary on the standard user defaults, made on first use.
    static AutoLearningDictionary& shared();

    // Records a text about to be inserted, with its words; a text without words is ignored. The
    // system log gets the text's length and word count, never the text.
    core::Task<void> trackInsertion(std::string text);
    // The wrong-form-to-correct-form dictionary stored under storageKey, read afresh; empty when
    // it is absent or not an object, without the members that are not strings.
    core::Task<std::map<std::string, std::string>> getLearnedCorrections();
    // The tracked insertions, oldest first.
    core::Task<std::vector<TrackedInsertion>> recentInsertions();

  private:
    std::mutex mutex_;
    core::DefaultsStore& defaults_;
    WallClock clock_;
    LogSink log_;
    std::vector<TrackedInsertion> recentInsertions_;
};

}  // namespace dovren
