#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Scheduler.h"
#include "core/Uuid.h"
#include "records/RecordRepair.h"

namespace dovren::core {
class DefaultsStore;
}

namespace dovren {

// One dictation in the history.
struct DictationEntry {
    static constexpr const char* kStorageKey = "DovrenaHistory";

    core::Uuid id;
    std::string text;
    core::WallTime timestamp;
    bool cancelled = false;
    std::int64_t wordCount = 0;

    bool operator==(const DictationEntry&) const = default;

    // A new entry with a fresh identifier, taken at `now`.
    static DictationEntry make(std::string text, bool cancelled, core::WallTime now);

    // Words are the non-empty pieces between U+0020 spaces; tabs and line breaks do not
    // separate words.
    static std::int64_t countWords(std::string_view text);

    nlohmann::json toJson() const;
    // Absent when any of the five keys is missing or has the wrong type.
    static std::optional<DictationEntry> fromJson(const nlohmann::json& value);

    // The stored history, newest first. Absent or unreadable gives the empty list; a list keeps
    // every entry that holds a text, its other fields repaired where they do not read. A stored
    // value that did not read whole is kept aside, and what was read stored over it. What was
    // lost goes to repair when given.
    static std::vector<DictationEntry> loadHistory(core::DefaultsStore& defaults,
                                                   RecordRepair* repair = nullptr);
    static void saveHistory(core::DefaultsStore& defaults,
                            const std::vector<DictationEntry>& history);
};

}  // namespace dovren

template <>
struct std::hash<dovren::DictationEntry> {
    std::size_t operator()(const dovren::DictationEntry& entry) const noexcept;
};

// Lets the strict JSON readers take DictationEntry (and lists of it) as a field.
template <>
struct dovren::core::JsonDecode<dovren::DictationEntry> {
    static std::optional<dovren::DictationEntry> decode(const nlohmann::json& value) {
        return dovren::DictationEntry::fromJson(value);
    }
};
