#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Scheduler.h"
#include "language/NGramModel.h"

namespace dovren {

// One learned correction: a text as it was heard and the text it should become.
struct LearningEntry {
    LearningEntry() = default;
    // A first sighting: 1 occurrence, confidence 0.5, stamped `now`.
    LearningEntry(std::string original, std::string corrected, std::optional<std::string> context,
                  core::WallTime now);

    std::string original;
    std::string corrected;
    std::optional<std::string> context;
    core::WallTime timestamp;
    std::int64_t occurrences = 1;
    float confidence = 0.5f;

    bool operator==(const LearningEntry&) const = default;
};

// How often one phrase (lower case, words joined by one blank) was seen, and in which domains.
struct PhraseLearning {
    PhraseLearning() = default;
    // A first sighting: frequency 1, the context (when given) as the only one, both dates `now`.
    PhraseLearning(std::string phrase, std::optional<std::string> context, core::WallTime now);

    std::string phrase;
    std::int64_t frequency = 1;
    std::vector<std::string> contexts;
    core::WallTime firstSeen;
    core::WallTime lastSeen;

    bool operator==(const PhraseLearning&) const = default;
};

using CorrectionTable = std::map<std::string, LearningEntry>;
using PhraseTable = std::map<std::string, PhraseLearning>;

// The learning store's whole content as one document.
struct ExportData {
    CorrectionTable corrections;
    PhraseTable phrases;
    NGramModel ngramModel;
    core::WallTime exportDate;

    bool operator==(const ExportData&) const = default;
};

// The JSON forms of the learning files ("corrections.json", "phrases.json", "ngram_model.json")
// and of the export document. Dates are seconds since 2001-01-01. Decoding is all or nothing:
// a missing required member, a wrong type or a confidence that is not a finite 32-bit number
// makes the whole document unreadable (nullopt); unknown members are ignored, and an absent or
// null "context" is absent.
nlohmann::json encodeCorrections(const CorrectionTable& corrections);
std::optional<CorrectionTable> decodeCorrections(const nlohmann::json& json);
nlohmann::json encodePhrases(const PhraseTable& phrases);
std::optional<PhraseTable> decodePhrases(const nlohmann::json& json);
nlohmann::json encodeNGramModel(const NGramModel& model);
std::optional<NGramModel> decodeNGramModel(const nlohmann::json& json);
nlohmann::json encodeExportData(const ExportData& data);
std::optional<ExportData> decodeExportData(const nlohmann::json& json);

}  // namespace dovren
