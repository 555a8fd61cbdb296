#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Published.h"
#include "core/Scheduler.h"
#include "core/Uuid.h"

namespace dovren {

// What kind of editing action the command executor performed.
enum class ActionType { textInsert, textDelete, textReplace, formatting, aiTransform };

// "text_insert", "text_delete", "text_replace", "formatting", "ai_transform".
std::string_view toString(ActionType type);
std::optional<ActionType> actionTypeFromString(std::string_view value);
void to_json(nlohmann::json& json, ActionType type);
void from_json(const nlohmann::json& json, ActionType& type);

// One executed editing action.
struct ActionRecord {
    core::Uuid id;
    ActionType type = ActionType::textInsert;
    std::string originalText;
    std::string newText;
    core::WallTime timestamp;
    std::string commandName;

    // A new record with a fresh identifier, taken at `now`.
    static ActionRecord make(ActionType type, std::string originalText, std::string newText,
                             std::string commandName, core::WallTime now);
};

// The in-memory undo history of the last executed editing actions, newest first. Main thread
// only.
class ActionHistory {
  public:
    static constexpr std::size_t maxHistorySize = 10;

    ActionHistory() = default;
    ActionHistory(const ActionHistory&) = delete;
    ActionHistory& operator=(const ActionHistory&) = delete;

    static ActionHistory& shared();

    // Newest first. Subscribe here; change it only through the operations below.
    core::Published<std::vector<ActionRecord>>& actions() { return actions_; }
    const core::Published<std::vector<ActionRecord>>& actions() const { return actions_; }

    // Adds the record as the newest and drops the oldest beyond maxHistorySize.
    void recordAction(ActionRecord record);
    std::optional<ActionRecord> getLastAction() const;
    // Removes the newest record; nothing (and no notification) when the history is empty.
    void removeLastAction();

  private:
    core::Published<std::vector<ActionRecord>> actions_;
};

}  // namespace dovren
