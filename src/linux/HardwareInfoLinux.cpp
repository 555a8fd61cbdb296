/*
 * Gathers memory size, processor count, system name and version during construction and keeps them
 * in fields that are not written again. A source that fails hands over to the next one or to the
 * field's default, so construction ends with usable values either way. The two static parsers work
 * only on the text they are given and touch no object state.
 */
#include "linux/HardwareInfoLinux.h"

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace dovren::desktop {

namespace {

// A file that can't be opened gives an empty string, which is what sends the constructor to its
// second os-release path.
std::string readFile(const char* path) {
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string unquote(std::string value) {
    // The size test keeps a lone quote, which is both front and back, from being cut as a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The backslash is dropped and the character after it kept; a backslash at the very end
        // stays.
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
        }
        result += value[i];
    }
    return result;
}

}  // namespace

HardwareInfoLinux::HardwareInfoLinux() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf reports failure as -1, which must not reach the unsigned product. Widening comes
    // first: 4194304 pages of 4096 bytes give 17179869184.
    if (pages > 0 && pageSize > 0) {
        memory_ = std::uint64_t(pages) * std::uint64_t(pageSize);
    }

    cpu_set_t affinity;
    // A process pinned to 2 of 8 processors reports 2; the online count is asked for only when the
    // mask can't be read.
    if (sched_getaffinity(0, sizeof(affinity), &affinity) == 0 && CPU_COUNT(&affinity) > 0) {
        processors_ = CPU_COUNT(&affinity);
    } else if (const long online = sysconf(_SC_NPROCESSORS_ONLN); online > 0) {
        processors_ = int(online);
    }

    std::string osRelease = readFile("/etc/os-release");
    if (osRelease.empty()) {
        osRelease = readFile("/usr/lib/os-release");
    }
    name_ = osReleaseValue(osRelease, "PRETTY_NAME");
    if (name_.empty()) {
        name_ = osReleaseValue(osRelease, "NAME");
    }
    // The distribution's release ("12", "22.04"); rolling distributions have none, and the
    // kernel's release stands in.
    const auto versionId = osReleaseValue(osRelease, "VERSION_ID");
    utsname system{};
    const bool haveUname = uname(&system) == 0;
    version_ = parseVersion(!versionId.empty() ? versionId : haveUname ? system.release : "");
    if (name_.empty() && haveUname) {
        name_ = std::string(system.sysname) + " " + system.release;
    }
}

platform::OperatingSystemVersion HardwareInfoLinux::parseVersion(const std::string& release) {
    int parts[3] = {0, 0, 0};
    std::size_t i = 0;
    for (int part = 0; part < 3; ++part) {
        // A missing number ends the loop and leaves zeros: "12" gives 12.0.0, "5.x" gives 5.0.0
        // and an empty text 0.0.0.
        if (i >= release.size() || release[i] < '0' || release[i] > '9') {
            break;
        }
        while (i < release.size() && release[i] >= '0' && release[i] <= '9') {
            parts[part] = parts[part] * 10 + (release[i] - '0');
            ++i;
        }
        if (i >= release.size() || release[i] != '.') {
            break;
        }
        ++i;
    }
    return {parts[0], parts[1], parts[2]};
}

std::string HardwareInfoLinux::osReleaseValue(const std::string& osRelease,
                                              const std::string& key) {
    std::istringstream lines(osRelease);
    // With "=" in the prefix, VERSION can't match a VERSION_ID line.
    const auto prefix = key + "=";
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(prefix)) {
            return unquote(line.substr(prefix.size()));
        }
    }
    return {};
}

}  // namespace dovren::desktop
