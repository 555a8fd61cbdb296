#include "records/DictationEntry.h"

#include <iostream>

#include "core/DefaultsStore.h"
#include "core/JsonDate.h"
#include "core/JsonRead.h"
#include "records/HashCombine.h"

namespace dovren {

DictationEntry DictationEntry::make(std::string text, bool cancelled, core::WallTime now) {
    DictationEntry entry;
    entry.id = core::Uuid::random();
    entry.wordCount = countWords(text);
    entry.text = std::move(text);
    entry.timestamp = now;
    entry.cancelled = cancelled;
    return entry;
}

std::int64_t DictationEntry::countWords(std::string_view text) {
    std::int64_t count = 0;
    bool inWord = false;
    for (const char c : text) {
        if (c == ' ') {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++count;
        }
    }
    return count;
}

nlohmann::json DictationEntry::toJson() const {
    return {{"id", id},
            {"text", text},
            {"timestamp", core::dateToJson(timestamp)},
            {"cancelled", cancelled},
            {"wordCount", wordCount}};
}

std::optional<DictationEntry> DictationEntry::fromJson(const nlohmann::json& value) {
    DictationEntry entry;
    core::JsonObjectReader reader(value);
    reader.required("id", entry.id)
        .required("text", entry.text)
        .required("timestamp", entry.timestamp)
        .required("cancelled", entry.cancelled)
        .required("wordCount", entry.wordCount);
    if (!reader.ok()) {
        return std::nullopt;
    }
    return entry;
}

std::vector<DictationEntry> DictationEntry::loadHistory(core::DefaultsStore& defaults,
                                                        RecordRepair* repair) {
    const auto stored = defaults.get(kStorageKey);
    RecordRepair lost;
    lost.found = stored.has_value();
    std::vector<DictationEntry> history;
    bool complete = !stored;
    if (stored) {
        auto salvaged = core::JsonSalvage<std::vector<DictationEntry>>::decode(*stored, complete);
        lost.unreadable = !salvaged;
        if (salvaged) {
            history = std::move(*salvaged);
            lost.droppedEntries = stored->size() - history.size();
        }
        if (!complete) {
            // The stored value is kept where the user can still find it, and what was read
            // replaces it, so that the loss is found (and told) once.
            lost.keptUnder = defaults.keepAside(kStorageKey).value_or("");
            saveHistory(defaults, history);
        }
    }
    if (lost.droppedEntries > 0) {
        std::cerr << "DictationEntry: " << lost.droppedEntries << " of " << stored->size()
                  << " stored history entries are unreadable; kept the others, and the stored "
                     "value under '"
                  << lost.keptUnder << "'\n";
    } else if (lost.unreadable) {
        std::cerr << "DictationEntry: Stored history is unreadable; starting empty, kept the "
                     "stored value under '"
                  << lost.keptUnder << "'\n";
    }
    if (repair) {
        *repair = std::move(lost);
    }
    return history;
}

void DictationEntry::saveHistory(core::DefaultsStore& defaults,
                                 const std::vector<DictationEntry>& history) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& entry : history) {
        list.push_back(entry.toJson());
    }
    defaults.set(kStorageKey, std::move(list));
}

}  // namespace dovren

std::size_t std::hash<dovren::DictationEntry>::operator()(
    const dovren::DictationEntry& entry) const noexcept {
    std::size_t seed = std::hash<dovren::core::Uuid>{}(entry.id);
    const auto mix = [&seed](std::size_t value) { dovren::hashCombine(seed, value); };
    mix(std::hash<std::string>{}(entry.text));
    mix(std::hash<dovren::core::WallTime::rep>{}(entry.timestamp.time_since_epoch().count()));
    mix(std::hash<bool>{}(entry.cancelled));
    mix(std::hash<std::int64_t>{}(entry.wordCount));
    return seed;
}
