#pragma once

#include "platform/HardwareInfo.h"

namespace dovren::desktop {

// Machine facts from sysconf, the process's CPU affinity, /etc/os-release and uname, read
// once at construction.
class HardwareInfoLinux final : public platform::HardwareInfo {
  public:
    HardwareInfoLinux();

    std::uint64_t physicalMemory() const override { return memory_; }
    int processorCount() const override { return processors_; }
    platform::OperatingSystemVersion operatingSystemVersion() const override { return version_; }
    std::string operatingSystemName() const override { return name_; }
    bool isAppleSilicon() const override { return false; }

    // The leading dotted numbers of a release text: "22.04" gives 22.4.0, "6.1.0-18-amd64"
    // gives 6.1.0.
    static platform::OperatingSystemVersion parseVersion(const std::string& release);
    // The value of one key of an os-release document, without its quotes; empty when absent.
    static std::string osReleaseValue(const std::string& osRelease, const std::string& key);

  private:
    std::uint64_t memory_ = 0;
    int processors_ = 1;
    platform::OperatingSystemVersion version_;
    std::string name_;
};

}  // namespace dovren::desktop
