// Raw resources: a copy of the bytes in a buffer of exactly their size.

#include "framework/LResBlob.h"

#include "framework/LResFile.h"
#include "tests/framework/ResTestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads raw resources into blobs through a file source and checks that the buffer outlives the
// file, and that an empty resource and a missing one both give size 0.
const u32 kRaw = FourCC("TRAW");

std::string Bytes(const LResBlob& blob)
{
    return std::string(reinterpret_cast<const char*>(blob.Buffer().Data()), blob.Buffer().Size());
}

using LResBlobTest = ResFileFixture;

TEST_F(LResBlobTest, TheBufferHoldsACopyOfTheBytes)
{
    // The explicit length keeps the zero bytes; 24 counts the literal's own terminator as well.
    const std::string bytes("\0\1\2zero bytes included\0", 24);
    ASSERT_EQ(OpenTestResFile(kSystemResFile, {{"TRAW", 1, "DATA", bytes},
                                               {"TRAW", 2, "NONE", ""}}),
              kResFileOk);
    LResFile source(kSystemResFile);
    LResBlob blob(LResId("DATA"), &source, kRaw);
    CloseResFile(kSystemResFile); // the copy does not depend on the file
    EXPECT_EQ(Bytes(blob), bytes);

    // The reopened file has no "DATA", so the last lookup below misses.
    ASSERT_EQ(OpenTestResFile(kSystemResFile, {{"TRAW", 2, "NONE", ""}}), kResFileOk);
    LResBlob empty(LResId("NONE"), &source, kRaw);
    // The size alone cannot tell an empty resource from a missing one; the result of the request
    // does.
    EXPECT_TRUE(LoadResourceRequest(empty, LResId("NONE"), &source)) << "an empty one is found";
    EXPECT_EQ(empty.Buffer().Size(), 0u);
    LResBlob missing(LResId("DATA"), &source, kRaw);
    EXPECT_EQ(missing.Buffer().Size(), 0u);
}

} // namespace
