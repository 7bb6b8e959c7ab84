/*
 * Checks the parser for kernel release texts against a table of good and malformed inputs, then
 * checks that the running system reports a usable version.
 */
#include "platform/PlatformSystemInfo.h"

#include <gtest/gtest.h>

TEST(PlatformSystemInfo, ReleaseTextsGiveTheirLeadingNumbers)
{
    // Release texts of real kernels and the malformed ones a parser must survive.
    struct Case {
        const char* text;
        bool ok;
        int count;
        uint32_t major, minor, patch;
    } cases[] = {
        {"6.1.0-18-amd64", true, 3, 6, 1, 0},
        {"5.15.0-91-generic", true, 3, 5, 15, 0},
        {"5.15.146.1-microsoft-standard-WSL2", true, 3, 5, 15, 146},
        {"6.8", true, 2, 6, 8, 0},
        {"6.8-rc1", true, 2, 6, 8, 0},
        {"4.19.0+", true, 3, 4, 19, 0},
        {"7", true, 1, 7, 0, 0},
        {"6.", true, 1, 6, 0, 0},
        {"6..1", true, 1, 6, 0, 0},
        {"3.99999999999.1", true, 1, 3, 0, 0},  // a number beyond 32 bits ends the scan
        {"", false, 0, 0, 0, 0},
        {"linux", false, 0, 0, 0, 0},
        {"-6.1", false, 0, 0, 0, 0},
        {nullptr, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PlatformVersion v;
        // A stale count shows that a failed parse also resets the result.
        v.mCount = 99;
        EXPECT_EQ(PlatformParseVersionText(c.text, v), c.ok) << (c.text ? c.text : "(null)");
        EXPECT_EQ(v.mCount, c.count) << (c.text ? c.text : "(null)");
        EXPECT_EQ(v.mParts[0], c.major) << (c.text ? c.text : "(null)");
        EXPECT_EQ(v.mParts[1], c.minor) << (c.text ? c.text : "(null)");
        EXPECT_EQ(v.mParts[2], c.patch) << (c.text ? c.text : "(null)");
    }
}

TEST(PlatformSystemInfo, RunningSystemHasAVersion)
{
    PlatformVersion v;
    EXPECT_TRUE(PlatformGetSystemVersion(v));
    // A running kernel must give at least a major and a minor number.
    EXPECT_GE(v.mCount, 2);
}
