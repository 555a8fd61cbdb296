/*
 * Keeps a short in-memory history of inserted texts and reads the learned corrections from the
 * user defaults, two stores that do not feed each other here. Each operation is a coroutine that
 * holds the one mutex for its whole body and does not suspend while holding it.
 */
#include "language/AutoLearningDictionary.h"

#include "core/JsonRead.h"
#include "core/TextGraphemes.h"
#include "language/LanguageText.h"

namespace dovren {

AutoLearningDictionary::AutoLearningDictionary(core::DefaultsStore& defaults, WallClock clock,
                                               LogSink log)
    : defaults_(defaults), clock_(std::move(clock)), log_(std::move(log)) {}

AutoLearningDictionary& AutoLearningDictionary::shared() {
    static AutoLearningDictionary dictionary(core::DefaultsStore::standard());
    return dictionary;
}

core::Task<void> AutoLearningDictionary::trackInsertion(std::string text) {
    std::lock_guard lock(mutex_);
    auto words = language_text::splitAtNonAlphanumericScalars(text);
    if (words.empty()) {
        co_return;
    }
    // Both counts are taken before the push below moves the text and its words away, since the log
    // line still needs them.
    const std::size_t wordCount = words.size();
    const std::size_t length = core::graphemeCount(text);
    // Dropping the front keeps the list oldest first: the eleventh insertion pushes out the first.
    if (recentInsertions_.size() >= maxTrackedInsertions) {
        recentInsertions_.erase(recentInsertions_.begin());
    }
    recentInsertions_.push_back({std::move(text), clock_(), std::move(words)});
    log_("AutoLearningDictionary: Tracking insertion of " + std::to_string(length) +
         " characters (" + std::to_string(wordCount) + " words)");
}

core::Task<std::map<std::string, std::string>> AutoLearningDictionary::getLearnedCorrections() {
    std::lock_guard lock(mutex_);
    // A correction that cannot be read costs only itself.
    const auto stored = defaults_.get(storageKey);
    bool complete = false;
    auto corrections =
        stored ? core::JsonSalvage<std::map<std::string, std::string>>::decode(*stored, complete)
               : std::nullopt;
    // Absent or undecodable data ends as an empty map, so callers need no separate check.
    co_return corrections.value_or(std::map<std::string, std::string>{});
}

core::Task<std::vector<AutoLearningDictionary::TrackedInsertion>>
AutoLearningDictionary::recentInsertions() {
    std::lock_guard lock(mutex_);
    // Hands out a copy, which the caller can read without the lock.
    co_return recentInsertions_;
}

}  // namespace dovren
