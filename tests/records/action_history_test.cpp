#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "records/ActionHistory.h"

using dovren::ActionHistory;
using dovren::ActionRecord;
using dovren::ActionType;

namespace {

ActionRecord record(const std::string& name, ActionType type = ActionType::textDelete) {
    return ActionRecord::make(type, "before " + name, "after " + name, name,
                              dovren::core::WallTime{});
}

std::vector<std::string> names(const ActionHistory& history) {
    std::vector<std::string> result;
    for (const auto& action : history.actions().get()) {
        result.push_back(action.commandName);
    }
    return result;
}

class ActionHistoryTest : public ::testing::Test {
  protected:
    ActionHistory history;
    int notifications = 0;
    dovren::core::Subscription watch =
        history.actions().onChange([this](const auto&) { ++notifications; });
};

}  // namespace

TEST(ActionType, StringValuesRoundTrip) {
    const std::vector<std::pair<ActionType, std::string>> cases = {
        {ActionType::textInsert, "text_insert"},   {ActionType::textDelete, "text_delete"},
        {ActionType::textReplace, "text_replace"}, {ActionType::formatting, "formatting"},
        {ActionType::aiTransform, "ai_transform"},
    };
    for (const auto& [type, value] : cases) {
        EXPECT_EQ(toString(type), value);
        EXPECT_EQ(nlohmann::json(type), value);
        EXPECT_EQ(nlohmann::json(value).get<ActionType>(), type);
    }
    EXPECT_FALSE(dovren::actionTypeFromString("textInsert"));
    EXPECT_THROW(nlohmann::json("bold").get<ActionType>(), nlohmann::json::exception);
}

TEST_F(ActionHistoryTest, KeepsTheTenNewestNewestFirst) {
    ::testing::internal::CaptureStderr();
    for (int i = 1; i <= 11; ++i) {
        history.recordAction(record("cmd" + std::to_string(i)));
    }
    const std::string log = ::testing::internal::GetCapturedStderr();

    const std::vector<std::string> expected = {"cmd11", "cmd10", "cmd9", "cmd8", "cmd7",
                                               "cmd6",  "cmd5",  "cmd4", "cmd3", "cmd2"};
    EXPECT_EQ(names(history), expected);
    EXPECT_EQ(notifications, 11);
    EXPECT_NE(log.find("ActionHistory: Recorded action (5 characters) - type=text_delete\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("cmd11"), std::string::npos) << "the system log must not quote commands";
}

TEST_F(ActionHistoryTest, LastActionAndRemoval) {
    EXPECT_FALSE(history.getLastAction());
    history.removeLastAction();
    EXPECT_EQ(notifications, 0);

    ::testing::internal::CaptureStderr();
    history.recordAction(record("A", ActionType::textInsert));
    history.recordAction(record("B", ActionType::aiTransform));
    ::testing::internal::GetCapturedStderr();

    ASSERT_TRUE(history.getLastAction());
    EXPECT_EQ(history.getLastAction()->commandName, "B");
    EXPECT_EQ(history.getLastAction()->type, ActionType::aiTransform);
    EXPECT_EQ(history.getLastAction()->originalText, "before B");
    history.removeLastAction();
    EXPECT_EQ(history.getLastAction()->commandName, "A");
    history.removeLastAction();
    EXPECT_FALSE(history.getLastAction());
    EXPECT_EQ(notifications, 4);
}

TEST(ActionHistoryShared, IsOneInstance) {
    EXPECT_EQ(&ActionHistory::shared(), &ActionHistory::shared());
    EXPECT_NE(record("x").id, record("x").id);
}
