/*
 * Turns action types into stored strings and back, and keeps the list of performed actions. One
 * table serves both directions, and the JSON conversions go through it, so a written name reads
 * back as the same type. Recording and removing both edit a copy of the published list and hand it
 * back with a single set, so no half-made change is published.
 */
#include "records/ActionHistory.h"

#include <array>
#include <iostream>
#include <utility>

namespace dovren {
namespace {

constexpr std::array<std::pair<ActionType, std::string_view>, 5> kStoredValues = {{
    {ActionType::textInsert, "text_insert"},
    {ActionType::textDelete, "text_delete"},
    {ActionType::textReplace, "text_replace"},
    {ActionType::formatting, "formatting"},
    {ActionType::aiTransform, "ai_transform"},
}};

}  // namespace

std::string_view toString(ActionType type) {
    for (const auto& [candidate, value] : kStoredValues) {
        if (candidate == type) {
            return value;
        }
    }
    // A type without a table row gives an empty name, which from_json rejects when it is read
    // back.
    return {};
}

std::optional<ActionType> actionTypeFromString(std::string_view value) {
    for (const auto& [type, stored] : kStoredValues) {
        if (stored == value) {
            return type;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, ActionType type) {
    json = toString(type);
}

void from_json(const nlohmann::json& json, ActionType& type) {
    // The string test comes first because get_ref throws on other kinds; non-strings and unknown
    // names thus share the error below, and type stays untouched.
    const auto parsed =
        json.is_string() ? actionTypeFromString(json.get_ref<const std::string&>()) : std::nullopt;
    if (!parsed) {
        throw nlohmann::json::type_error::create(302, "not an action type", &json);
    }
    type = *parsed;
}

ActionRecord ActionRecord::make(ActionType type, std::string originalText, std::string newText,
                                std::string commandName, core::WallTime now) {
    return ActionRecord{core::Uuid::random(), type, std::move(originalText),
                        std::move(newText),   now,  std::move(commandName)};
}

ActionHistory& ActionHistory::shared() {
    static ActionHistory instance;
    return instance;
}

void ActionHistory::recordAction(ActionRecord record) {
    auto actions = actions_.get();
    actions.insert(actions.begin(), std::move(record));
    // With ten records held, an eleventh makes the size 11, and the resize cuts the last one, the
    // oldest.
    if (actions.size() > maxHistorySize) {
        actions.resize(maxHistorySize);
    }
    actions_.set(std::move(actions));
    // The parameter was moved from above, so the log reads the published copy.
    const ActionRecord& recorded = actions_->front();
    // A command name can quote spoken words ("Replace 'x' with 'y'"), which the system log
    // never carries: only its length goes out.
    std::cerr << "ActionHistory: Recorded action (" << recorded.commandName.size()
              << " characters) - type=" << toString(recorded.type) << "\n";
}

std::optional<ActionRecord> ActionHistory::getLastAction() const {
    if (actions_->empty()) {
        return std::nullopt;
    }
    return actions_->front();
}

void ActionHistory::removeLastAction() {
    if (actions_->empty()) {
        return;
    }
    auto actions = actions_.get();
    actions.erase(actions.begin());
    actions_.set(std::move(actions));
}

}  // namespace dovren
