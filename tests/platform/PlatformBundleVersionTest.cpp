/*
 * Sets the application version of the test process and checks that it is reported for the running
 * executable and its folder, but for no other path.
 */
#include "platform/PlatformBundleVersion.h"

#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(PlatformBundleVersion, TheRunningProgramIsItsOwnBundle)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    std::string program = fs::read_symlink("/proc/self/exe").string();
    // Starts with text that no call should leave behind, so a result that was not written shows
    // up.
    std::string version = "stale";
    EXPECT_TRUE(PlatformBundleVersion(program.c_str(), version));
    EXPECT_EQ(version, "1.2.3");
    EXPECT_TRUE(PlatformBundleVersion(fs::path(program).parent_path().string().c_str(), version));
    EXPECT_EQ(version, "1.2.3");

    ScratchDir scratch;
    ASSERT_TRUE(scratch.IsValid());
    // "x" is never created; its path only serves to get the scratch folder.
    std::string folder = fs::path(scratch.File("x")).parent_path().string();
    EXPECT_FALSE(PlatformBundleVersion(folder.c_str(), version));
    // A failed call also clears the version left by the one before.
    EXPECT_EQ(version, "");
    EXPECT_FALSE(PlatformBundleVersion("/no/such/thing", version));
    EXPECT_FALSE(PlatformBundleVersion(nullptr, version));

    // No version set: none to give.
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_FALSE(PlatformBundleVersion(program.c_str(), version));
}
