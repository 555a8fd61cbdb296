#pragma once

#include <string_view>

namespace dovren::pipeline {

// Whether the lower-case word is one the English dictionaries know only as a name ("ellie",
// "leeds", "monday"), never as a common word ("grace", "will", "may"). Said without capitals, it
// is most likely a name: "I love the photos you sent | Ellie looks so grown up".
bool isNameOnlyWord(std::string_view key);

}  // namespace dovren::pipeline
