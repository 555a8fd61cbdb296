/*
 * Builds the learning records and turns them into JSON and back. Each record type has an encoder
 * and a decoder that must agree on member names, and the table functions apply them to every value
 * of a map. The export document nests the same forms that the single files use. Decoders fill a
 * local object and hand it out only if the reader accepted all of its members, so a caller never
 * sees a half-read record.
 */
#include "language/LearningRecords.h"

#include "core/JsonDate.h"
#include "core/JsonRead.h"
#include "language/JsonValues.h"

namespace dovren {

// Inside the parentheses the names mean the parameters, not the members. Occurrences and
// confidence are not listed and so keep the defaults of their declarations.
LearningEntry::LearningEntry(std::string original, std::string corrected,
                             std::optional<std::string> context, core::WallTime now)
    : original(std::move(original)),
      corrected(std::move(corrected)),
      context(std::move(context)),
      timestamp(now) {}

PhraseLearning::PhraseLearning(std::string phrase, std::optional<std::string> context,
                               core::WallTime now)
    : phrase(std::move(phrase)), firstSeen(now), lastSeen(now) {
    // Without a context the list stays empty instead of holding an empty string.
    if (context) {
        contexts.push_back(std::move(*context));
    }
}

namespace {

nlohmann::json encodeEntry(const LearningEntry& entry) {
    nlohmann::json json = {
        {"original", entry.original},
        {"corrected", entry.corrected},
        {"timestamp", core::dateToJson(entry.timestamp)},
        {"occurrences", entry.occurrences},
        {"confidence", json_values::encodeFloat(entry.confidence)},
    };
    // An absent context is left out rather than written as null; decodeEntry reads it as optional,
    // so the entry survives the round trip.
    if (entry.context) {
        json["context"] = *entry.context;
    }
    return json;
}

// The members are read in one chain and judged once by ok() at the end; the partly filled entry is
// dropped if one of them was refused.
std::optional<LearningEntry> decodeEntry(const nlohmann::json& json) {
    LearningEntry entry;
    core::JsonObjectReader reader(json);
    reader.required("original", entry.original)
        .required("corrected", entry.corrected)
        .optional("context", entry.context, json_values::decodeOptionalString)
        .required("timestamp", entry.timestamp)
        .required("occurrences", entry.occurrences)
        .required("confidence", entry.confidence, json_values::decodeFiniteFloat);
    return reader.ok() ? std::optional(std::move(entry)) : std::nullopt;
}

nlohmann::json encodePhrase(const PhraseLearning& phrase) {
    // Every inner pair starts with a string, which is what makes the JSON library build an object
    // here and not an array. The contexts are written even when empty, because decodePhrase
    // requires the member.
    return {
        {"phrase", phrase.phrase},
        {"frequency", phrase.frequency},
        {"contexts", phrase.contexts},
        {"firstSeen", core::dateToJson(phrase.firstSeen)},
        {"lastSeen", core::dateToJson(phrase.lastSeen)},
    };
}

std::optional<PhraseLearning> decodePhrase(const nlohmann::json& json) {
    PhraseLearning phrase;
    core::JsonObjectReader reader(json);
    reader.required("phrase", phrase.phrase)
        .required("frequency", phrase.frequency)
        .required("contexts", phrase.contexts)
        .required("firstSeen", phrase.firstSeen)
        .required("lastSeen", phrase.lastSeen);
    return reader.ok() ? std::optional(std::move(phrase)) : std::nullopt;
}

// A JSON object whose every member decodes with `decode`.
template <class T, class Decode>
std::optional<std::map<std::string, T>> decodeTable(const nlohmann::json& json, Decode decode) {
    // items() also walks arrays, using the index as key, so without this check an array of entries
    // would pass as a table with the keys "0", "1" and so on.
    if (!json.is_object()) {
        return std::nullopt;
    }
    std::map<std::string, T> table;
    for (const auto& [key, value] : json.items()) {
        auto decoded = decode(value);
        if (!decoded) {
            // One bad value gives up the whole table, including the values already decoded.
            return std::nullopt;
        }
        // The key is taken as it stands in the document; it is not derived again from the text
        // inside the record.
        table.emplace(key, std::move(*decoded));
    }
    return table;
}

template <class T, class Encode>
nlohmann::json encodeTable(const std::map<std::string, T>& table, Encode encode) {
    // Starts as an object because a default JSON value is null: an empty table would then be
    // written as null, which decodeTable refuses.
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : table) {
        json[key] = encode(value);
    }
    return json;
}

}  // namespace

nlohmann::json encodeCorrections(const CorrectionTable& corrections) {
    return encodeTable(corrections, encodeEntry);
}

std::optional<CorrectionTable> decodeCorrections(const nlohmann::json& json) {
    // The record type is named because it cannot be deduced from the decoder passed in.
    return decodeTable<LearningEntry>(json, decodeEntry);
}

nlohmann::json encodePhrases(const PhraseTable& phrases) {
    return encodeTable(phrases, encodePhrase);
}

std::optional<PhraseTable> decodePhrases(const nlohmann::json& json) {
    return decodeTable<PhraseLearning>(json, decodePhrase);
}

nlohmann::json encodeNGramModel(const NGramModel& model) {
    return {
        {"unigrams", model.unigrams},
        {"bigrams", model.bigrams},
        {"trigrams", model.trigrams},
    };
}

// All three tables are required, so a document with only unigrams and bigrams is refused.
std::optional<NGramModel> decodeNGramModel(const nlohmann::json& json) {
    NGramModel model;
    core::JsonObjectReader reader(json);
    reader.required("unigrams", model.unigrams)
        .required("bigrams", model.bigrams)
        .required("trigrams", model.trigrams);
    return reader.ok() ? std::optional(std::move(model)) : std::nullopt;
}

nlohmann::json encodeExportData(const ExportData& data) {
    return {
        {"corrections", encodeCorrections(data.corrections)},
        {"phrases", encodePhrases(data.phrases)},
        {"ngramModel", encodeNGramModel(data.ngramModel)},
        {"exportDate", core::dateToJson(data.exportDate)},
    };
}

std::optional<ExportData> decodeExportData(const nlohmann::json& json) {
    ExportData data;
    core::JsonObjectReader reader(json);
    // The nested decoders are the ones used for the single files; a nullopt from one of them fails
    // the member and with it the whole import document.
    reader.required("corrections", data.corrections, decodeCorrections)
        .required("phrases", data.phrases, decodePhrases)
        .required("ngramModel", data.ngramModel, decodeNGramModel)
        .required("exportDate", data.exportDate);
    return reader.ok() ? std::optional(std::move(data)) : std::nullopt;
}

}  // namespace dovren
