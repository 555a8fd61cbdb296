#include "app/ProcessProbe.h"

#include <signal.h>

#include <cerrno>

namespace dovren {

bool isProcessRunning(std::int32_t processIdentifier) {
    // kill() with 0 and -1 would address process groups: only a positive identifier is asked.
    if (processIdentifier <= 0) {
        return false;
    }
    // Signal 0 only checks; EPERM means the process exists but belongs to someone else.
    return ::kill(processIdentifier, 0) == 0 || errno == EPERM;
}

}  // namespace dovren
