/*
 * Checks which addresses may be handed to the desktop's opener and that an accepted one arrives
 * there unchanged. The second test puts its own xdg-open first on PATH, calls PlatformOpenUrl and
 * compares what the script wrote with the address.
 */
#include "platform/PlatformOpenUrl.h"

#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

TEST(PlatformOpenUrl, OnlyWebAndMailAddressesArePassedOn)
{
    // The scheme must match as a whole and in any case of letters: "HTTPS:" passes, "httpx:" and a
    // bare "http" do not. Control characters such as a line feed or 0x7f refuse the whole address.
    struct Case {
        const char* url;
        bool openable;
    } cases[] = {
        {"http://example.org/", true},
        {"https://example.org/a?b=c#d", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"mailto:someone@example.org", true},
        {"file:///etc/passwd", false},
        {"/etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"-h", false},
        {"--help http://example.org/", false},
        {"httpx://example.org/", false},
        {"http", false},
        {"http://example.org/\n--help", false},
        {"http://example.org/\x7f", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformIsOpenableUrl(c.url), c.openable) << (c.url ? c.url : "(null)");
}

TEST(PlatformOpenUrl, TheAddressReachesTheOpenerAsOneArgument)
{
    // A stand-in xdg-open, found first on PATH, writes its argument count and arguments.
    ScratchDir scratch;
    ASSERT_TRUE(scratch.IsValid());
    std::string bin = scratch.File("bin");
    fs::create_directory(bin);
    std::string out = scratch.File("args");
    {
        // The inner block closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream script(bin + "/xdg-open");
        // The script writes to a ".part" file and renames it, so once the awaited file exists it
        // is complete.
        script << "#!/bin/sh\n"
               << "{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > '" << out
               << ".part'\nmv '" << out << ".part' '" << out << "'\n";
    }
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);

    // Quotes, blanks and shell syntax that a shell would act on.
    const char* url = "https://example.org/a b?q='1';$(touch x)&r=\"2\"|`id`";
    EXPECT_FALSE(PlatformOpenUrl("file:///etc/passwd"));
    bool started = PlatformOpenUrl(url);
    // PATH is restored before the ASSERT, so a failure does not leave it changed for later tests.
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(started);

    // Failsafe against a hang, not a time measurement: the child normally ends at once.
    for (int i = 0; i < 1000 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // A count of 1 shows that the blanks did not split the address.
    EXPECT_EQ(text.str(), std::string("1\n[") + url + "]\n");
    // A shell that acted on "$(touch x)" would have created this file.
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}
