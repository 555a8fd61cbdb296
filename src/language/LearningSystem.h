#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Scheduler.h"
#include "core/Task.h"
#include "core/Uuid.h"
#include "language/LearningRecords.h"
#include "language/LogSink.h"
#include "language/NGramModel.h"
#include "records/EnhancementContext.h"
#include "records/TranscriptionSegment.h"

namespace dovren {

// What the user's dictation has taught the application: learned corrections, statistics of
// recurring word groups and a word n-gram model, each kept in memory and in one JSON file of the
// learning folder ("corrections.json", "phrases.json", "ngram_model.json").
//
// An actor: every operation runs alone under the store's lock and the caller awaits it. The files
// are read once, before the first operation touches the tables, so no save can come before the
// load. A file that exists but cannot be read is kept aside as "<name>.corrupt" before anything
// replaces it; when even that is impossible the file is never written over. Writes are atomic.
class LearningSystem {
  public:
    using Prediction = NGramModel::Prediction;

    static constexpr std::int64_t minOccurrencesForAutoCorrect = 3;
    static constexpr float confidenceThreshold = 0.7f;
    static constexpr const char* correctionsFile = "corrections.json";
    static constexpr const char* phrasesFile = "phrases.json";
    static constexpr const char* ngramFile = "ngram_model.json";

    // storageFolder: the learning folder (created when missing); nullopt when there is no data
    // folder, and then nothing is read or written. With a scheduler the files are read on one of
    // its workers right away, else by the first operation; the scheduler's pending work must not
    // outlive the store.
    explicit LearningSystem(std::optional<std::filesystem::path> storageFolder,
                            WallClock clock = systemWallClock(),
                            core::Scheduler* backgroundLoader = nullptr);
    ~LearningSystem();
    LearningSystem(const LearningSystem&) = delete;
    LearningSystem& operator=(const LearningSystem&) = delete;

    // The process-wide store on $XDG_DATA_HOME/Dovrena/learning, made on first use.
    static LearningSystem& shared();
    // Makes the process-wide store with a scheduler that reads its files in the background; for
    // the composition root, before anything uses shared().
    static LearningSystem& makeShared(core::Scheduler& backgroundLoader);
    // "learning" in the data folder; nullopt without a home folder.
    static std::optional<std::filesystem::path> defaultStorageFolder();

    // Learning.
    core::Task<void> learnFromCorrection(std::string original, std::string corrected);
    core::Task<void> learnFromAlternativeSelection(std::string original, std::string selected);
    core::Task<void> learnFromSegment(TranscriptionSegment segment, EnhancementContext context);
    core::Task<void> saveSessionData(core::Uuid sessionId,
                                     std::vector<TranscriptionSegment> segments);

    // Queries.
    // The learned replacement of the whole text, when it has been seen often and confidently
    // enough and replaces one long, uncommon word by another.
    core::Task<std::optional<std::string>> getCorrection(std::string text);
    core::Task<std::vector<Prediction>> getPredictions(std::vector<std::string> context, int topK);
    // Phrases seen at least minFrequency times, most frequent first, at most limit of them.
    core::Task<std::vector<std::string>> getFrequentPhrases(int minFrequency, int limit);
    core::Task<CorrectionTable> getAllCorrections();

    // The whole store.
    core::Task<void> clearAllData();
    // The export document's bytes (compact JSON); nullopt when it cannot be encoded.
    core::Task<std::optional<std::string>> exportData();
    // Merges an export document into the tables and saves them; false (nothing changed) when the
    // bytes are no export document.
    core::Task<bool> importData(std::string bytes);

    // The guard of automatic corrections: both texts a single word of at least 5 characters and
    // neither a common English word.
    static bool shouldApplyAutoCorrection(std::string_view original, std::string_view corrected);

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace dovren
