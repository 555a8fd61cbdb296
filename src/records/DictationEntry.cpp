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

namespace {

// A stored entry read field by field: absent when it is no object or holds no text. A field that
// does not read is worked out again (the word count) or takes a default (a new identifier, not
// cancelled); a date that does not read is left for the caller to fill.
struct RepairedEntry {
    DictationEntry entry;
    bool repaired = false;
    bool dateMissing = false;
};

std::optional<RepairedEntry> repairedFromJson(const nlohmann::json& value) {
    const auto text = core::readOptional<std::string>(value, "text");
    if (!text.isPresent()) {
        return std::nullopt;
    }
    RepairedEntry read;
    auto& entry = read.entry;
    entry.text = text.value();
    const auto id = core::readOptional<core::Uuid>(value, "id");
    const auto timestamp = core::readOptional<core::WallTime>(value, "timestamp");
    const auto cancelled = core::readOptional<bool>(value, "cancelled");
    const auto wordCount = core::readOptional<std::int64_t>(value, "wordCount");
    entry.id = id.isPresent() ? id.value() : core::Uuid::random();
    entry.cancelled = cancelled.valueOr(false);
    entry.wordCount =
        wordCount.isPresent() ? wordCount.value() : DictationEntry::countWords(entry.text);
    if (timestamp.isPresent()) {
        entry.timestamp = timestamp.value();
    }
    read.dateMissing = !timestamp.isPresent();
    read.repaired =
        !id.isPresent() || !cancelled.isPresent() || !wordCount.isPresent() || read.dateMissing;
    return read;
}

// An entry whose date did not read takes the date of the nearest older entry that has one, else
// of the nearest newer one, so that the list stays in order.
void fillMissingDates(std::vector<RepairedEntry>& entries) {
    const auto fill = [](auto begin, auto end) {
        std::optional<core::WallTime> known;
        for (auto it = begin; it != end; ++it) {
            if (!it->dateMissing) {
                known = it->entry.timestamp;
            } else if (known) {
                it->entry.timestamp = *known;
                it->dateMissing = false;
            }
        }
    };
    fill(entries.rbegin(), entries.rend());
    fill(entries.begin(), entries.end());
}

}  // namespace

std::vector<DictationEntry> DictationEntry::loadHistory(core::DefaultsStore& defaults,
                                                        RecordRepair* repair) {
    const auto stored = defaults.get(kStorageKey);
    RecordRepair lost;
    lost.found = stored.has_value();
    lost.unreadable = stored && !stored->is_array();
    std::vector<RepairedEntry> read;
    if (stored && stored->is_array()) {
        for (const auto& value : *stored) {
            if (auto entry = repairedFromJson(value)) {
                lost.repairedEntries += entry->repaired ? 1 : 0;
                read.push_back(std::move(*entry));
            } else {
                ++lost.droppedEntries;
            }
        }
        fillMissingDates(read);
    }
    std::vector<DictationEntry> history;
    history.reserve(read.size());
    for (auto& entry : read) {
        history.push_back(std::move(entry.entry));
    }
    if (lost.lostSomething()) {
        // The stored value is kept where the user can still find it, and what was read
        // replaces it, so that the loss is found (and told) once.
        lost.keptAs = defaults.keepAside(kStorageKey).value_or("");
        saveHistory(defaults, history);
        std::cerr << "DictationEntry: Stored history ";
        if (lost.unreadable) {
            std::cerr << "is unreadable; starting empty";
        } else {
            std::cerr << "of " << stored->size() << " entries had " << lost.droppedEntries
                      << " without a text, left out, and " << lost.repairedEntries
                      << " with details worked out again";
        }
        std::cerr << "; kept the stored value as '" << lost.keptAs.string() << "'\n";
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
