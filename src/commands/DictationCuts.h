#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where an erase command cuts the dictated text that stands just before the caret. Words are
// separated by white space; a cut also takes the blanks before the first word it removes, but
// never a line break, so what is said next starts on the line the user asked for.
namespace dovren::commands {

// The number of words in the text.
std::size_t dictatedWordCount(std::string_view text);
// How many bytes of the text stay when its last `count` words go; 0 when that is all of them.
std::size_t keptBeforeLastWords(std::string_view text, std::size_t count);
// How many bytes of the text stay when its last sentence goes; 0 when it has only one.
std::size_t keptBeforeLastSentence(std::string_view text);
// Whether the spoken command counts words ("erase the last three words", "delete that word"),
// unlike an interjection ("oops", "never mind"), whose count only stands for what was just said.
bool countsWords(std::string_view commandText);

}  // namespace dovren::commands
