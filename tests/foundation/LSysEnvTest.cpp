/*
 * Checks how a system version is packed into hexadecimal digits and how GatherSysEnv fills the
 * global gSysEnv. The packing is tested with a table of versions; gathering is compared with the
 * release text the kernel publishes. As gSysEnv is shared by the whole process, each gathering
 * test resets it before the call.
 */
#include "foundation/LSysEnv.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <string>

TEST(LSysEnv, VersionsGiveTheirBcdForm)
{
    struct Case {
        uint32_t major, minor, patch;
        // Two digits for major, one each for minor and patch, each capped at 9: 5.15.146 gives 05,
        // 9, 9.
        int32_t bcd;
    } cases[] = {
        {10, 6, 8, 0x1068},   // older than 10.7 (0x106F)
        {10, 9, 5, 0x1095},
        {10, 14, 6, 0x1096},  // minor capped: 10.14 cannot be told from 10.9
        {10, 15, 7, 0x1097},
        {11, 2, 3, 0x1123},
        {12, 6, 1, 0x1261},
        {6, 1, 0, 0x0610},    // a Linux kernel release
        {5, 15, 146, 0x0599},
        {0, 0, 0, 0x0000},
        {123, 0, 0, 0x9900},  // major capped at 99 so the order of versions is kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(SysVersionBcd(c.major, c.minor, c.patch), c.bcd)
            << c.major << "." << c.minor << "." << c.patch;
}

TEST(LSysEnv, GatherDoesNothingWhenQueriesAreNotAllowed)
{
    gSysEnv = LSysEnv{};
    // Must be set after the reset above, which would overwrite it.
    gSysEnv.mAllowQuery = 0;
    GatherSysEnv();
    EXPECT_EQ(gSysEnv.mSysVersion, 0);
    EXPECT_EQ(gSysEnv.mMajor, 0);
    EXPECT_EQ(gSysEnv.mAliasAnswer, 0);
    gSysEnv = LSysEnv{};
}

TEST(LSysEnv, GatherTakesTheKernelReleaseAndSetsTheAliasBit)
{
    // The kernel publishes the same release text that uname reports.
    std::ifstream file("/proc/sys/kernel/osrelease");
    std::string release;
    if (!std::getline(file, release))
        GTEST_SKIP() << "/proc/sys/kernel/osrelease is not readable";
    unsigned major = 0, minor = 0;
    const char* end = release.data() + release.size();
    auto r = std::from_chars(release.data(), end, major);
    // Parsing stops at the first character that is no digit, which must be the point before the
    // minor number.
    ASSERT_EQ(r.ec, std::errc()) << release;
    ASSERT_EQ(*r.ptr, '.') << release;
    ASSERT_EQ(std::from_chars(r.ptr + 1, end, minor).ec, std::errc()) << release;

    gSysEnv = LSysEnv{};
    GatherSysEnv();
    EXPECT_EQ(gSysEnv.mMajor, major) << release;
    EXPECT_EQ(gSysEnv.mMinor, minor) << release;
    // The shift drops the patch digit, which this test does not parse.
    EXPECT_EQ(gSysEnv.mSysVersion >> 4, SysVersionBcd(major, minor, 0) >> 4) << release;
    EXPECT_EQ(gSysEnv.mAliasAnswer & 1, 1) << "Linux resolves symbolic links";
}
