/*
 * Answers hardware and system queries from public fields, which a test can assign before the code
 * under test asks.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/HardwareInfo.h"

namespace dovren::fakes {

class FakeHardwareInfo final : public platform::HardwareInfo {
  public:
    // 16 GiB, or 17,179,869,184; the ull suffix keeps the shift from overflowing an int.
    std::uint64_t memory = 16ull << 30;
    int processors = 8;
    platform::OperatingSystemVersion version{12, 0, 0};
    std::string systemName = "Debian GNU/Linux 12 (bookworm)";
    bool appleSilicon = false;

    std::uint64_t physicalMemory() const override { return memory; }
    int processorCount() const override { return processors; }
    platform::OperatingSystemVersion operatingSystemVersion() const override { return version; }
    std::string operatingSystemName() const override { return systemName; }
    bool isAppleSilicon() const override { return appleSilicon; }
};

}  // namespace dovren::fakes
