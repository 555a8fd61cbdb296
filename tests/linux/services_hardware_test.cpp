/*
 * Checks HardwareInfoLinux in two ways: the first test compares a live instance with what sysconf
 * reports on the machine running it, while the other two feed fixed strings to its static parsers,
 * so their expected values do not depend on the host.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "linux/HardwareInfoLinux.h"

namespace dovren::desktop {
namespace {

TEST(HardwareInfoLinux, ReportsThisMachine) {
    HardwareInfoLinux info;
    const auto pages = sysconf(_SC_PHYS_PAGES);
    EXPECT_EQ(info.physicalMemory(), std::uint64_t(pages) * std::uint64_t(sysconf(_SC_PAGESIZE)));
    EXPECT_GE(info.processorCount(), 1);
    // The bound is the configured count, which includes processors that are offline, so a lower
    // answer still passes.
    EXPECT_LE(info.processorCount(), sysconf(_SC_NPROCESSORS_CONF));
    EXPECT_FALSE(info.isAppleSilicon());
    EXPECT_FALSE(info.operatingSystemName().empty());
    EXPECT_GT(info.operatingSystemVersion().major, 0);
}

TEST(HardwareInfoLinux, ParsesVersions) {
    using V = platform::OperatingSystemVersion;
    EXPECT_EQ(HardwareInfoLinux::parseVersion("12"), (V{12, 0, 0}));
    EXPECT_EQ(HardwareInfoLinux::parseVersion("22.04"), (V{22, 4, 0}));
    // Anything after the third number or a dash is dropped, and a missing part counts as 0.
    EXPECT_EQ(HardwareInfoLinux::parseVersion("6.1.0-18-amd64"), (V{6, 1, 0}));
    EXPECT_EQ(HardwareInfoLinux::parseVersion("5.15.90.1-microsoft"), (V{5, 15, 90}));
    EXPECT_EQ(HardwareInfoLinux::parseVersion("rolling"), (V{0, 0, 0}));
    EXPECT_EQ(HardwareInfoLinux::parseVersion(""), (V{0, 0, 0}));
}

TEST(HardwareInfoLinux, ReadsOsReleaseValues) {
    const std::string osRelease =
        "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME='Debian 12 "
        "\\\"x\\\"'\nID=debian\n";
    EXPECT_EQ(HardwareInfoLinux::osReleaseValue(osRelease, "NAME"), "Debian GNU/Linux");
    EXPECT_EQ(HardwareInfoLinux::osReleaseValue(osRelease, "VERSION_ID"), "12");
    EXPECT_EQ(HardwareInfoLinux::osReleaseValue(osRelease, "PRETTY_NAME"), "Debian 12 \"x\"");
    EXPECT_EQ(HardwareInfoLinux::osReleaseValue(osRelease, "ID"), "debian");
    // VERSION is only the start of the VERSION_ID key, so it must count as absent.
    EXPECT_EQ(HardwareInfoLinux::osReleaseValue(osRelease, "VERSION"), "");
}

}  // namespace
}  // namespace dovren::desktop
