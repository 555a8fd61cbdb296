#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace dovren {

// What reading a stored record at start had to leave out, for telling the user.
struct RecordRepair {
    // Whether a value was stored at all.
    bool found = false;
    // The stored value could not be read at all: the record started afresh.
    bool unreadable = false;
    // The fields that could not be read and took their defaults.
    std::vector<std::string> resetFields;
    // The list or dictionary fields that kept only the elements that could be read.
    std::vector<std::string> partlyReadFields;
    // The entries of a list that could not be read and were left out.
    std::size_t droppedEntries = 0;
    // The entries of a list kept with fields that could not be read worked out again or set to
    // their defaults.
    std::size_t repairedEntries = 0;
    // The copy of the stored value beside the settings file, empty when none was made.
    std::filesystem::path keptAs;

    bool lostSomething() const {
        return unreadable || !resetFields.empty() || !partlyReadFields.empty() ||
               droppedEntries > 0 || repairedEntries > 0;
    }
};

}  // namespace dovren
