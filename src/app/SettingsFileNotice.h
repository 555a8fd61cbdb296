#pragma once

#include <cstddef>

#include "core/DefaultsStore.h"
#include "records/UserNotice.h"

namespace dovren {

// What the user is told when the settings file could not be used as it was at start: what
// happened to their settings and history, where the original is, and what to do.
UserNotice settingsFileNotice(const core::DefaultsStore::LoadProblem& problem,
                              std::size_t historyEntries);

}  // namespace dovren
