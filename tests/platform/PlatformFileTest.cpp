// File access by offset and the result codes its failures map to.

#include "platform/PlatformFile.h"

#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each row opens a fresh PlatformFile and checks two things: the result code, and that the file is
// open exactly when that code is kPlatformFileOk.
TEST(PlatformFile, FailuresMapToTheSmallResultCodes)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.IsValid());
    std::string file = dir.File("f");
    ScratchDir::Put(file, {1, 2, 3});
    struct Case {
        const char* mName;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        int32_t (*mOpen)(PlatformFile&, const std::string&);
        std::string mPath;
        int32_t mExpected;
    };
    auto readOnly = [](PlatformFile& f, const std::string& p) { return f.OpenReadOnly(p.c_str()); };
    auto readWrite = [](PlatformFile& f, const std::string& p) { return f.OpenReadWrite(p.c_str()); };
    auto exclusive = [](PlatformFile& f, const std::string& p) { return f.Create(p.c_str(), true); };
    auto create = [](PlatformFile& f, const std::string& p) { return f.Create(p.c_str(), false); };
    // The rows share one folder and run in order, so a row that creates a file must use a name no
    // earlier row has made. Linux itself opens a folder read-only without an error, so the code
    // under test has to notice the folder to give kPlatformFileOther.
    const Case cases[] = {
        {"missing file", readOnly, dir.File("none"), kPlatformFileBadPath},
        {"missing folder", create, dir.File("none/f"), kPlatformFileBadPath},
        {"a file used as a folder", readWrite, file + "/x", kPlatformFileBadPath},
        {"empty path", readOnly, "", kPlatformFileBadPath},
        {"exclusive create of an existing file", exclusive, file, kPlatformFileExists},
        {"folder opened read-only", readOnly, dir.File(""), kPlatformFileOther},
        {"folder opened read-write", readWrite, dir.File(""), kPlatformFileOther},
        {"existing file", readWrite, file, kPlatformFileOk},
        {"create of an existing file", create, file, kPlatformFileOk},
        {"exclusive create of a new file", exclusive, dir.File("new"), kPlatformFileOk},
    };
    for (const Case& c : cases) {
        PlatformFile f;
        EXPECT_EQ(c.mOpen(f, c.mPath), c.mExpected) << c.mName;
        EXPECT_EQ(f.IsOpen(), c.mExpected == kPlatformFileOk) << c.mName;
    }
    EXPECT_EQ(ScratchDir::Get(file).size(), 3u); // create never truncates
}

TEST(PlatformFile, ReadsAndWritesByOffsetAndSetsTheLength)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.IsValid());
    PlatformFile f;
    ASSERT_EQ(f.Create(dir.File("g").c_str(), true, 0600), kPlatformFileOk);
    uint64_t done = 0;
    // Four bytes at offset 4 of an empty file make it 8 long; the gap before them reads as zeros.
    EXPECT_EQ(f.PWrite(4, "abcd", 4, done), kPlatformFileOk);
    EXPECT_EQ(done, 4u);
    uint64_t size = 0;
    EXPECT_EQ(f.Size(size), kPlatformFileOk);
    EXPECT_EQ(size, 8u);
    char out[16] = {};
    // Asks for 16 bytes from offset 2, where 6 are left: two zeros of the gap, then "abcd".
    EXPECT_EQ(f.PRead(2, out, 16, done), kPlatformFileOk);
    EXPECT_EQ(done, 6u); // short at the end of the file, not an error
    EXPECT_EQ(std::memcmp(out, "\0\0abcd", 6), 0);
    EXPECT_EQ(f.Truncate(5), kPlatformFileOk);
    EXPECT_EQ(f.Size(size), kPlatformFileOk);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(f.Sync(), kPlatformFileOk);
    // An offset of 2^63 is one more than a signed 64-bit file offset can hold, so it must be
    // refused and not turn negative.
    EXPECT_EQ(f.PRead(uint64_t(1) << 63, out, 1, done), kPlatformFileOther);
    EXPECT_EQ(f.Close(), kPlatformFileOk);
    // Closing a closed file succeeds, while reading from it is an error.
    EXPECT_EQ(f.Close(), kPlatformFileOk);
    EXPECT_EQ(f.PRead(0, out, 1, done), kPlatformFileOther);
}

// Linux opens /dev/full normally but fails each write to it as if the disk were full.
TEST(PlatformFile, AFullDeviceFailsTheWrite)
{
    PlatformFile f;
    if (f.OpenReadWrite("/dev/full") != kPlatformFileOk)
        GTEST_SKIP() << "/dev/full is not available";
    // Starts at 7 to show that a failed write sets the count to 0.
    uint64_t done = 7;
    EXPECT_EQ(f.PWrite(0, "x", 1, done), kPlatformFileOther);
    EXPECT_EQ(done, 0u);
}

} // namespace
