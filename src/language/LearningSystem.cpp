/*
 * Learns from corrections, chosen alternatives and finished segments, and answers with
 * corrections, predictions and frequent phrases. Everything lives in one State: each public
 * operation takes its mutex, makes sure the files have been loaded, and then works on the tables
 * in memory. The correction, phrase and n-gram tables are written together when a session is
 * saved, on import, on clearing, and when the correction table reaches certain sizes; other
 * changes wait in memory for the next such save.
 */
#include "language/LearningSystem.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <set>
#include <utility>

#include "core/AtomicFile.h"
#include "core/JsonText.h"
#include "core/Paths.h"
#include "core/TextCase.h"
#include "core/TextGraphemes.h"
#include "core/TextSearch.h"
#include "core/TextTrim.h"
#include "language/CommonWords.h"
#include "language/LanguageText.h"
#include "language/SaturatingCount.h"

namespace dovren {

namespace fs = std::filesystem;

namespace {

// The key of a text in the corrections table: lower-cased, canonically composed.
std::string keyOf(std::string_view text) {
    // Entries are filed and looked up through this one function, so "Café" finds its entry in any
    // letter case and whether its accent is precomposed or combining.
    return language_text::canonical(core::toLower(text));
}

// Blank-split pieces with the empty ones dropped.
std::vector<std::string> wordsOf(std::string_view text) {
    auto pieces = language_text::splitAtBlanks(text);
    std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
    return pieces;
}

// The caller must keep from + count within words.size(), as nothing is checked here. A count of 0
// gives an empty string, which is what a session without segments relies on.
std::string join(const std::vector<std::string>& words, std::size_t from, std::size_t count) {
    std::string joined;
    for (std::size_t i = from; i < from + count; ++i) {
        if (i > from) {
            joined.push_back(' ');
        }
        joined += words[i];
    }
    return joined;
}

// The count saturates and the confidence stops at 1.0. A new entry at 0.5 that is strengthened
// twice by (1, 0.1) ends with 3 occurrences and a confidence of about 0.7.
void strengthen(LearningEntry& entry, std::int64_t occurrences, float confidenceStep) {
    entry.occurrences = saturatingAdd(entry.occurrences, occurrences);
    entry.confidence = std::min(entry.confidence + confidenceStep, 1.0f);
}

// Guards only the creation of the shared instance; the data inside it has the mutex of its State.
std::mutex sharedSystemMutex;
std::unique_ptr<LearningSystem> sharedStore;

}  // namespace

// The methods here expect the caller to hold the mutex and do not lock it themselves: std::mutex
// is not recursive, so locking again from inside would be undefined. The State is held by
// shared_ptr so that a background load can outlast the LearningSystem that started it.
struct LearningSystem::State {
    std::mutex mutex;
    WallClock clock;
    std::optional<fs::path> folder;
    bool loaded = false;
    CorrectionTable corrections;
    PhraseTable phrases;
    NGramModel ngramModel;
    // Segments handed over per session; kept in memory only.
    std::map<core::Uuid, std::vector<TranscriptionSegment>> sessionData;
    // Files that could neither be read nor kept aside: never written over.
    std::set<std::string> untouchableFiles;

    // Reads one file into its table; a file that exists but does not decode is kept aside.
    template <class T, class Decode>
    void loadFile(const char* name, T& table, Decode decode) {
        // Needs a folder; ensureLoaded returns before coming here when there is none.
        const fs::path file = *folder / name;
        const auto read = core::AtomicFile::read(file);
        // The normal case on a first start: the table stays as it is and nothing is reported.
        if (read.status == core::AtomicFile::ReadStatus::missing) {
            return;
        }
        if (read.status == core::AtomicFile::ReadStatus::ok) {
            const auto json = core::parseJson(read.contents);
            // The table is replaced only after the whole document has decoded. Invalid JSON, a
            // document of the wrong form and a failed read all fall through to the code that keeps
            // the file aside.
            if (auto decoded = json ? decode(*json) : std::nullopt) {
                table = std::move(*decoded);
                return;
            }
        }
        if (const auto copy = core::AtomicFile::keepAside(file)) {
            std::cerr << "LearningSystem: " << file.string() << " could not be read; kept it as "
                      << copy->string() << " and started it afresh\n";
        } else {
            // saveFile skips this name from now on, so the unreadable original is not replaced by
            // a table that started empty.
            untouchableFiles.insert(name);
            std::cerr << "LearningSystem: " << file.string()
                      << " could not be read nor copied aside; changes are kept in memory only\n";
        }
    }

    void ensureLoaded() {
        if (loaded) {
            return;
        }
        // Set before any reading, so loading is attempted once only. A second load would replace
        // what has been learned in memory since the first.
        loaded = true;
        if (!folder) {
            return;
        }
        // The three files load independently: an unreadable phrase file does not cost the
        // corrections.
        loadFile(correctionsFile, corrections, decodeCorrections);
        loadFile(phrasesFile, phrases, decodePhrases);
        loadFile(ngramFile, ngramModel, decodeNGramModel);
    }

    void saveFile(const char* name, const nlohmann::json& json) {
        if (untouchableFiles.contains(name)) {
            return;
        }
        // If the tables cannot be encoded there is no text, and the file keeps its previous
        // contents.
        if (const auto text = core::encodeJsonCompact(json)) {
            core::AtomicFile::write(*folder / name, *text);
        }
    }

    void save() {
        if (!folder) {
            return;
        }
        // The folder may have been removed since the constructor created it.
        core::Paths::ensureDirectory(*folder);
        saveFile(correctionsFile, encodeCorrections(corrections));
        saveFile(phrasesFile, encodePhrases(phrases));
        saveFile(ngramFile, encodeNGramModel(ngramModel));
    }

    void learnFromCorrection(std::string original, std::string corrected) {
        // Malformed bytes are replaced before the key is built, since both texts end up in JSON,
        // which has to be valid UTF-8.
        original = language_text::wellFormed(std::move(original));
        corrected = language_text::wellFormed(std::move(corrected));
        const std::string key = keyOf(original);
        if (auto entry = corrections.find(key); entry != corrections.end()) {
            strengthen(entry->second, 1, 0.1f);
        } else {
            corrections.emplace(key, LearningEntry(original, corrected, std::nullopt, clock()));
        }

        const auto originalPieces = language_text::splitAtBlanks(core::toLower(original));
        const auto correctedPieces = language_text::splitAtBlanks(core::toLower(corrected));
        // Words are paired by position, so the counts must agree; otherwise only the whole text is
        // learned. From "meet jon smyth" to "meet john smith" there are 3 pieces on each side:
        // "meet" is skipped, and "jon" to "john" and "smyth" to "smith" are learned as well. Empty
        // pieces from double blanks count as positions too.
        if (originalPieces.size() == correctedPieces.size()) {
            for (std::size_t i = 0; i < originalPieces.size(); ++i) {
                if (originalPieces[i] == correctedPieces[i]) {
                    continue;
                }
                const std::string wordKey = language_text::canonical(originalPieces[i]);
                if (auto entry = corrections.find(wordKey); entry != corrections.end()) {
                    // Half the step of a whole text: a pair first learned at 0.5 stands at about
                    // 0.6 after two more sightings inside longer sentences.
                    strengthen(entry->second, 1, 0.05f);
                } else {
                    corrections.emplace(
                        wordKey, LearningEntry(originalPieces[i], correctedPieces[i], std::nullopt,
                                               clock()));
                }
            }
        }
        // Goes by the number of entries, not by the number of calls, and saves all three tables.
        // The table cannot be empty here, as the code above has found or added at least one entry.
        if (corrections.size() % 10 == 0) {
            save();
        }
    }

    // The phrase must arrive in lower case; only its composition is normalised here. The same
    // string serves as the key and as the stored phrase.
    void updatePhrase(const std::string& phrase, const std::string& context) {
        const std::string key = language_text::canonical(phrase);
        if (auto known = phrases.find(key); known != phrases.end()) {
            auto& record = known->second;
            record.frequency = saturatingAdd(record.frequency, 1);
            record.lastSeen = clock();
            // A domain is appended only when it is not yet listed, so repeated sightings in one
            // domain do not lengthen the list.
            if (std::ranges::find(record.contexts, context) == record.contexts.end()) {
                record.contexts.push_back(context);
            }
        } else {
            phrases.emplace(key, PhraseLearning(key, context, clock()));
        }
    }

    void trackPhrases(std::string_view text, const EnhancementContext& context) {
        std::vector<std::string> words;
        for (const auto& piece :
             language_text::splitAtBlanks(language_text::wellFormed(std::string(text)))) {
            // Punctuation goes before the words are joined, so "Hello, world" and "hello world"
            // count as one phrase. A piece made of punctuation alone is dropped, which makes its
            // neighbours adjacent.
            const auto word = core::trimPunctuation(piece);
            if (!word.empty()) {
                words.emplace_back(word);
            }
        }
        const std::string domain(toString(context.domainContext.primaryDomain));
        // Counts every run of 2, 3 and 4 words: four words such as "we ship on friday" give 3 + 2
        // + 1 = 6 phrases. The bound is written as i + length so that a text shorter than the run
        // gives none, where a subtraction of unsigned sizes would wrap around.
        for (std::size_t length = 2; length <= 4; ++length) {
            for (std::size_t i = 0; i + length <= words.size(); ++i) {
                updatePhrase(core::toLower(join(words, i, length)), domain);
            }
        }
    }

    void processSessionLearning(const std::vector<TranscriptionSegment>& segments) {
        std::vector<std::string> finalTexts;
        for (const auto& segment : segments) {
            finalTexts.push_back(language_text::wellFormed(segment.finalText));
        }
        // The final texts are joined first, so word sequences also run across the border between
        // two segments.
        ngramModel.addSequence(wordsOf(join(finalTexts, 0, finalTexts.size())));

        // Starts at 1 because each segment is read as a possible correction of the one before it.
        for (std::size_t i = 1; i < segments.size(); ++i) {
            const auto& segment = segments[i];
            const std::string lower = core::toLower(segment.finalText);
            // Only a segment whose raw and enhanced texts are equal and which opens with one of
            // the two phrases counts as the speaker correcting the previous segment. After "Meet
            // on Monday", the segment "Actually Tuesday" teaches "Tuesday" for the whole earlier
            // text; with 3 pieces against 1, no single words are learned.
            if (segment.rawText != segment.enhancedText ||
                !(lower.starts_with("actually") || lower.starts_with("i mean"))) {
                continue;
            }
            std::string corrected =
                core::replaceAllCaseInsensitive(segment.finalText, "actually ", "");
            corrected = core::replaceAllCaseInsensitive(corrected, "i mean ", "");
            learnFromCorrection(segments[i - 1].finalText, corrected);
        }
    }
};

LearningSystem::LearningSystem(std::optional<fs::path> storageFolder, WallClock clock,
                               core::Scheduler* backgroundLoader)
    : state_(std::make_shared<State>()) {
    state_->clock = std::move(clock);
    state_->folder = std::move(storageFolder);
    if (state_->folder) {
        core::Paths::ensureDirectory(*state_->folder);
    }
    if (backgroundLoader) {
        // The weak pointer lets a system that is destroyed before the worker runs go away without
        // a load. While loading, the worker holds its own reference, and as the lock is declared
        // after it, the mutex is released before the State can be destroyed. Whichever comes
        // first, this job or an operation, does the loading; the other finds it done.
        backgroundLoader->runOnWorker([weak = std::weak_ptr(state_)] {
            if (const auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                state->ensureLoaded();
            }
        });
    }
}

LearningSystem::~LearningSystem() = default;

std::optional<fs::path> LearningSystem::defaultStorageFolder() {
    return core::Paths::applicationSupportSubfolder("learning");
}

// An instance made here has no background loader, so its files are read during the first operation
// called on it.
LearningSystem& LearningSystem::shared() {
    std::lock_guard lock(sharedSystemMutex);
    if (!sharedStore) {
        sharedStore = std::make_unique<LearningSystem>(defaultStorageFolder());
    }
    return *sharedStore;
}

LearningSystem& LearningSystem::makeShared(core::Scheduler& backgroundLoader) {
    std::lock_guard lock(sharedSystemMutex);
    // The loader matters only if no shared instance exists yet; after an earlier call to shared()
    // it is ignored and the existing instance is returned. Call this first to have the files read
    // in the background.
    if (!sharedStore) {
        sharedStore = std::make_unique<LearningSystem>(defaultStorageFolder(), systemWallClock(),
                                                       &backgroundLoader);
    }
    return *sharedStore;
}

core::Task<void> LearningSystem::learnFromCorrection(std::string original, std::string corrected) {
    // The body never awaits anything, so the coroutine is not suspended inside it while holding
    // the lock. The parameters are taken by value so that the coroutine has its own copies.
    std::lock_guard lock(state_->mutex);
    state_->ensureLoaded();
    state_->learnFromCorrection(original, corrected);
    // This statement is what makes the function a coroutine; without it the body would have to
    // return a Task itself.
    co_return;
}

core::Task<void> LearningSystem::learnFromAlternativeSelection(std::string original,
                                                               std::string selected) {
    std::lock_guard lock(state_->mutex);
    state_->ensureLoaded();
    original = language_text::wellFormed(std::move(original));
    const std::string key = keyOf(original);
    if (auto entry = state_->corrections.find(key); entry != state_->corrections.end()) {
        // An explicit choice weighs twice as much as a correction: 2 occurrences and 0.2. A new
        // entry starts at 0.7 instead of 0.5, still with 1 occurrence. Nothing is split into words
        // or saved here.
        strengthen(entry->second, 2, 0.2f);
    } else {
        LearningEntry chosen(original, language_text::wellFormed(std::move(selected)), std::nullopt,
                             state_->clock());
        chosen.confidence = 0.7f;
        state_->corrections.emplace(key, std::move(chosen));
    }
    co_return;
}

core::Task<void> LearningSystem::learnFromSegment(TranscriptionSegment segment,
                                                  EnhancementContext context) {
    std::lock_guard lock(state_->mutex);
    state_->ensureLoaded();
    state_->ngramModel.addSequence(wordsOf(language_text::wellFormed(segment.finalText)));
    state_->trackPhrases(segment.finalText, context);
    // A change made by the enhancement is learned as a correction of the raw text; equal texts add
    // only to the n-grams and phrases.
    if (segment.rawText != segment.enhancedText) {
        state_->learnFromCorrection(segment.rawText, segment.enhancedText);
    }
    co_return;
}

core::Task<void> LearningSystem::saveSessionData(core::Uuid sessionId,
                                                 std::vector<TranscriptionSegment> segments) {
    std::lock_guard lock(state_->mutex);
    state_->ensureLoaded();
    // A second call for the same session replaces the segments held for it. They are copied
    // because the learning below still reads them.
    state_->sessionData.insert_or_assign(sessionId, segments);
    state_->processSessionLearning(segments);
    state_->save();
    co_return;
}

core::Task<std::optional<std::string>> LearningSystem::getCorrection(std::string text) {
    std::lock_guard lock(state_->mutex);
    state_->ensureLoaded();
    const auto entry = state_->corrections.find(keyOf(text));
    // The entry must have been seen often enough, be trusted enough and have a form that suits
    // automatic replacement. Writing the confidence test as a negated >= also turns away a NaN,
    // for which every ordered comparison is false.
    if (entry == state_->corrections.end() ||
        entry->second.occurrences < minOccurrencesForAutoCorrect ||
        !(entry->second.confidence >= confidenceThreshold) ||
        !shouldApplyAutoCorrection(entry->second.original, entry->second.corrected)) {
        co_return std::nullopt;
    }
    co_return entry->second.corrected;
}

core::Task<std::vector<LearningSystem::Prediction>> LearningSystem::getPredictions(
    std::vector<std::string> context, int topK) {
    std::lock_guard lock(state_->mutex);
    state_->ensureLoaded();
    co_return state_->ngramModel.predict(context, topK);
}

core::Task<std::vector<std::string>> LearningSystem::getFrequentPhrases(int minFrequency,
                                                                        int limit) {
    std::lock_guard lock(state_->mutex);
    state_->ensureLoaded();
    // The pointers refer to records inside the map; they stay valid because the lock is held and
    // nothing here changes the map.
    std::vector<const PhraseLearning*> frequent;
    for (const auto& [key, record] : state_->phrases) {
        if (record.frequency >= minFrequency) {
            frequent.push_back(&record);
        }
    }
    // The sort is stable, so phrases of equal frequency stay in the key order of the map and the
    // result is the same on every call.
    std::ranges::stable_sort(frequent, std::ranges::greater{}, &PhraseLearning::frequency);
    std::vector<std::string> result;
    // std::cmp_less compares the signed limit by value: a limit of -1 gives an empty result, where
    // a plain comparison would turn it into a huge unsigned number.
    for (std::size_t i = 0; i < frequent.size() && std::cmp_less(i, limit); ++i) {
        result.push_back(frequent[i]->phrase);
    }
    co_return result;
}

core::Task<CorrectionTable> LearningSystem::getAllCorrections() {
    std::lock_guard lock(state_->mutex);
    state_->ensureLoaded();
    // The result is a copy made before the lock is released, so the caller can read it while
    // learning goes on.
    co_return state_->corrections;
}

core::Task<void> LearningSystem::clearAllData() {
    std::lock_guard lock(state_->mutex);
    // Loading comes first even though everything is dropped, because it finds out which files must
    // not be written over before save() writes the empty tables.
    state_->ensureLoaded();
    state_->corrections.clear();
    state_->phrases.clear();
    state_->ngramModel = NGramModel();
    state_->sessionData.clear();
    state_->save();
    co_return;
}

core::Task<std::optional<std::string>> LearningSystem::exportData() {
    std::lock_guard lock(state_->mutex);
    state_->ensureLoaded();
    // A snapshot of the three tables under one lock, so they belong together. The segments held
    // per session are not part of it.
    const ExportData data{state_->corrections, state_->phrases, state_->ngramModel,
                          state_->clock()};
    co_return core::encodeJsonCompact(encodeExportData(data));
}

core::Task<bool> LearningSystem::importData(std::string bytes) {
    std::lock_guard lock(state_->mutex);
    state_->ensureLoaded();
    const auto json = core::parseJson(bytes);
    const auto data = json ? decodeExportData(*json) : std::nullopt;
    // The document is decoded completely before a table is touched, so a refused import leaves
    // everything as it was.
    if (!data) {
        co_return false;
    }
    for (const auto& [key, entry] : data->corrections) {
        // try_emplace adds an unknown key or returns the entry already held. For a known key the
        // counts add up and the higher confidence wins: 3 occurrences at 0.6 and an imported 2 at
        // 0.9 become 5 at 0.9.
        auto [held, inserted] = state_->corrections.try_emplace(key, entry);
        if (!inserted) {
            held->second.occurrences = saturatingAdd(held->second.occurrences, entry.occurrences);
            held->second.confidence = std::max(held->second.confidence, entry.confidence);
        }
    }
    for (const auto& [key, record] : data->phrases) {
        auto [held, inserted] = state_->phrases.try_emplace(key, record);
        if (!inserted) {
            auto& phrase = held->second;
            phrase.frequency = saturatingAdd(phrase.frequency, record.frequency);
            phrase.contexts.insert(phrase.contexts.end(), record.contexts.begin(),
                                   record.contexts.end());
            phrase.lastSeen = std::max(phrase.lastSeen, record.lastSeen);
        }
    }
    state_->ngramModel.merge(data->ngramModel);
    state_->save();
    co_return true;
}

bool LearningSystem::shouldApplyAutoCorrection(std::string_view original,
                                               std::string_view corrected) {
    const auto originalTokens = language_text::alphanumericRuns(original);
    const auto correctedTokens = language_text::alphanumericRuns(corrected);
    // Only one word for one word qualifies. "new york" has two runs and is refused, and so is an
    // empty text or one of punctuation alone, which has none.
    if (originalTokens.size() != 1 || correctedTokens.size() != 1) {
        return false;
    }
    for (const auto* token : {&originalTokens[0], &correctedTokens[0]}) {
        // Both words must pass. Length is counted in user-perceived characters, so "Chloé" with a
        // combining accent has 5 and is long enough although it takes 7 bytes, while "jon" is
        // refused with 3.
        if (core::graphemeCount(*token) < 5 || isCommonEnglishWord(core::toLower(*token))) {
            return false;
        }
    }
    return true;
}

}  // namespace dovren
