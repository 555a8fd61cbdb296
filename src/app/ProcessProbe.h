#pragma once

#include <cstdint>

namespace dovren {

// Whether a process with this identifier exists. Identifiers of 0 and below name no single
// process and give false.
bool isProcessRunning(std::int32_t processIdentifier);

}  // namespace dovren
