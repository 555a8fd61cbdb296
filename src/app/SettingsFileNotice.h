#pragma once

#include <cstddef>
#include <optional>

#include "core/DefaultsStore.h"
#include "records/RecordRepair.h"
#include "records/UserNotice.h"

namespace dovren {

// What the user is told when the stored settings and history could not all be used as they were
// at start: what was read or left out, where the original is, and what to do. Nothing when all
// of it was read.
std::optional<UserNotice> settingsFileNotice(
    const std::optional<core::DefaultsStore::LoadProblem>& problem, const RecordRepair& settings,
    const RecordRepair& history, std::size_t historyEntries);

}  // namespace dovren
