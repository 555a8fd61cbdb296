#pragma once

#include <cstdint>
#include <string>

namespace dovren::platform {

struct OperatingSystemVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;

    bool operator==(const OperatingSystemVersion&) const = default;
};

// Facts about the machine, fixed for the life of the process.
class HardwareInfo {
  public:
    virtual ~HardwareInfo() = default;

    virtual std::uint64_t physicalMemory() const = 0;  // bytes
    virtual int processorCount() const = 0;            // processors this process may run on
    virtual OperatingSystemVersion operatingSystemVersion() const = 0;
    // A readable name and version of the system, for example "Debian GNU/Linux 12 (bookworm)".
    virtual std::string operatingSystemName() const = 0;
    virtual bool isAppleSilicon() const = 0;
};

}  // namespace dovren::platform
