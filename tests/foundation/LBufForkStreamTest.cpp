/*
 * Tests a buffered file stream on real files in a scratch directory, with positions chosen around
 * its 512-byte blocks. A test puts known bytes in a file, works on it through a stream and
 * compares both what the stream returns and what the file holds. The file is read back after the
 * stream has been destroyed, since by then buffered bytes must have reached it. The last test runs
 * long random sequences of operations against a byte vector that follows the same rules for gaps,
 * flushes and the file's end.
 */
#include "foundation/LBufForkStream.h"

#include "foundation/LStr.h"
#include "foundation/VolumeUrl.h"

#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

// The step of 7 is odd, so 256 bytes in a row are all different and a read that is off by a few
// bytes does not match. The seed sets the first byte.
Bytes Pattern(size_t n, u8 seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = u8(seed + i * 7);
    return b;
}

class LBufForkStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a scratch directory the setup stops here, and the test body does not run.
        ASSERT_TRUE(mDir.IsValid());
        mFile = mDir.File("data");
    }

    ScratchDir mDir;
    std::string mFile;
};

TEST_F(LBufForkStreamTest, BytesWrittenAcrossABlockBoundaryReadBackAndReachTheFile)
{
    // The empty file must be there first, because the writable mode does not create one.
    ScratchDir::Put(mFile, {});
    const Bytes three{0x11, 0x22, 0x33};
    {
        LBufForkStream s(LPosixPath(mFile.c_str()), kStreamWritable);
        // Bytes 510 and 511 end the first block and byte 512 starts the second, so three bytes
        // take part in two blocks.
        s.Seek(510);
        s.Write(three.data(), 3);
        s.Seek(510);
        Bytes out(3);
        // The count goes in as the number of bytes wanted and comes back as the number read.
        u64 n = 3;
        s.Read(out.data(), n);
        EXPECT_EQ(n, 3u);
        EXPECT_EQ(out, three);
        EXPECT_EQ(s.Error(), kStreamErrNone);
    }
    Bytes file = ScratchDir::Get(mFile);
    ASSERT_EQ(file.size(), 513u);
    EXPECT_EQ(Bytes(file.begin() + 510, file.end()), three);
    // The 510 bytes skipped by the first seek were never written and must be zeros in the file.
    EXPECT_EQ(std::count(file.begin(), file.begin() + 510, 0), 510);
}

TEST_F(LBufForkStreamTest, GapAfterSeekingPastTheEndReadsAsZerosNotAsAnEarlierBlock)
{
    ScratchDir::Put(mFile, {});
    {
        LBufForkStream s(LPosixPath(mFile.c_str()), kStreamWritable);
        Bytes full(515, 0xAB); // leaves 0xAB in the whole block buffer
        s.Seek(3);
        s.Write(full.data(), full.size());
        // The data ends at 3 + 515 = 518, so 518 to 1999 is a gap. Position 2000 lies in the block
        // from 1536 to 2047, and so does 1600, read below: old buffer bytes left in that block
        // would show up as 0xAB.
        s.Seek(2000);
        s.Write("z", 1);
        s.Seek(1600);
        u8 gap[8];
        u64 n = sizeof gap;
        s.Read(gap, n);
        ASSERT_EQ(n, sizeof gap);
        EXPECT_EQ(std::count(gap, gap + 8, 0), 8);
    }
    Bytes file = ScratchDir::Get(mFile);
    ASSERT_EQ(file.size(), 2001u);
    EXPECT_EQ(std::count(file.begin() + 518, file.begin() + 2000, 0), 2000 - 518);
    EXPECT_EQ(file[2000], 'z');
}

TEST_F(LBufForkStreamTest, ReadingPastTheEndInventsNoBytes)
{
    ScratchDir::Put(mFile, Pattern(100, 1));
    LBufForkStream s(LPosixPath(mFile.c_str()), kStreamWritable);
    u8 out[10];
    u64 n = sizeof out;
    // The file's 100 bytes and all three positions lie within the first 512-byte block, so the
    // limit on a read has to come from the file's length and not from the block.
    s.Seek(300);
    s.Read(out, n);
    EXPECT_EQ(n, 0u);
    s.Seek(150);
    n = sizeof out;
    s.Read(out, n);
    EXPECT_EQ(n, 0u);
    // Five bytes are left from 95 to the end at 100, and a short read is not an error.
    s.Seek(95);
    n = sizeof out;
    s.Read(out, n);
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(s.Error(), kStreamErrNone);
}

TEST_F(LBufForkStreamTest, FlushAndSeekToEndFollowTheFileEnd)
{
    ScratchDir::Put(mFile, Pattern(1000, 3));
    {
        LBufForkStream s(LPosixPath(mFile.c_str()), kStreamWritable);
        s.SeekToEnd();
        EXPECT_EQ(s.Position(), 1000u);
        s.Seek(700);
        s.Write("x", 1);
        s.Flush(); // the file now ends at 701
        s.SeekToEnd();
        EXPECT_EQ(s.Position(), 701u);
        // The seek alone changes no length; the flush that follows moves the end of the file to
        // the position.
        s.Seek(1200);
        s.Flush(); // and now at 1200, extended with zeros
        EXPECT_EQ(s.Error(), kStreamErrNone);
    }
    Bytes file = ScratchDir::Get(mFile);
    ASSERT_EQ(file.size(), 1200u);
    EXPECT_EQ(file[700], 'x');
    EXPECT_EQ(file[699], Pattern(1000, 3)[699]);
    // The first flush cut away the old bytes 701 to 999. They must not come back when the second
    // one extends the file over the same range.
    EXPECT_EQ(std::count(file.begin() + 701, file.end(), 0), 1200 - 701);
}

TEST_F(LBufForkStreamTest, ReadOnlyStreamRefusesWriteAndFlush)
{
    ScratchDir::Put(mFile, Pattern(10, 0));
    for (int op = 0; op < 2; ++op) {
        // Each operation gets a new stream, so the error seen can only come from that operation.
        LBufForkStream s(LPosixPath(mFile.c_str()), kStreamReadOnly);
        EXPECT_EQ(s.Error(), kStreamErrNone);
        if (op == 0)
            s.Write("a", 1);
        else
            s.Flush();
        EXPECT_EQ(s.Error(), kStreamErrNotWritable);
    }
    EXPECT_EQ(ScratchDir::Get(mFile), Pattern(10, 0));
}

TEST_F(LBufForkStreamTest, WriteModeNeedsAnExistingFile)
{
    LBufForkStream s(LPosixPath(mDir.File("missing").c_str()), kStreamWritable);
    EXPECT_EQ(s.Error(), kStreamErrOpen);
    EXPECT_FALSE(s.IsOpen());
}

TEST_F(LBufForkStreamTest, OpensTheFileAVolumeUrlNames)
{
    ScratchDir::Put(mFile, Pattern(4, 9));
    // Turns the path into a URL, which the stream then has to resolve back to the same file.
    LStr url = PosixPathToVolumeUrl(mFile.c_str());
    ASSERT_FALSE(url.IsEmpty());
    {
        LBufForkStream s(url.CStr(), kStreamWritable);
        ASSERT_EQ(s.Error(), kStreamErrNone);
        s.SeekToEnd();
        s.Write("!", 1);
    }
    Bytes expected = Pattern(4, 9);
    expected.push_back('!');
    EXPECT_EQ(ScratchDir::Get(mFile), expected);

    // An empty string, a volume that is not there and text that is no URL all end in the same open
    // error.
    for (const char* bad : {"", "file:///NoSuchVolume/x", "not a url"}) {
        LBufForkStream s(bad, kStreamReadOnly);
        EXPECT_EQ(s.Error(), kStreamErrOpen) << bad;
    }
}

// Random sequences of seeks, reads, writes, flushes and reopenings against a byte vector.
// Sizes and positions cluster around the block size so that block boundaries, aligned
// direct transfers and partial blocks all come up.
TEST_F(LBufForkStreamTest, BehavesLikeAByteVectorUnderRandomOperations)
{
    const u64 kSizes[] = {1, 2, 3, 100, 510, 511, 512, 513, 1023, 1024, 1025, 1536, 1537, 2048};
    for (u32 seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A fixed seed per round makes a failing sequence repeatable from the seed in the trace.
        std::mt19937 random(seed);
        auto pick = [&](u64 bound) { return u64(random() % bound); };
        // One draw in four is a number below 3000, which can be 0; the others come from the list
        // above.
        auto size = [&]() {
            return pick(4) == 0 ? pick(3000) : kSizes[pick(std::size(kSizes))];
        };

        Bytes model = Pattern(pick(3) == 0 ? 0 : size() + size(), u8(seed));
        ScratchDir::Put(mFile, model);
        u64 position = 0;
        auto stream = std::make_unique<LBufForkStream>(LPosixPath(mFile.c_str()), kStreamWritable);
        ASSERT_EQ(stream->Error(), kStreamErrNone);

        for (int step = 0; step < 120; ++step) {
            u32 op = u32(pick(100));
            if (op < 25) {
                // Half of the targets range up to 699 bytes past the end, so that later writes and
                // flushes leave gaps.
                u64 to = pick(2) ? size() : pick(model.size() + 700);
                u64 boundary = (to / 512) * 512;
                // Moves a third of the seeks to one byte before, on or after a block boundary: 700
                // becomes 511, 512 or 513. In the first block, boundary - 1 would wrap below zero,
                // so the choice there is 0 or 1.
                if (pick(3) == 0)
                    to = boundary == 0 ? pick(2) : boundary - 1 + pick(3);
                stream->Seek(to);
                position = to;
            } else if (op < 55) {
                u64 n = size();
                Bytes got(n, 0xCD);
                u64 count = n;
                stream->Read(got.data(), count);
                // A position at or past the end yields nothing; testing for it first also keeps
                // the subtraction from wrapping.
                u64 expect = position < model.size() ? std::min<u64>(n, model.size() - position) : 0;
                ASSERT_EQ(count, expect) << "read " << n << " at " << position;
                if (count > 0) {
                    ASSERT_TRUE(std::equal(got.begin(), got.begin() + count, model.begin() + position))
                        << "read " << n << " at " << position;
                }
                position += count;
            } else if (op < 88) {
                Bytes data = Pattern(size(), u8(random()));
                stream->Write(data.data(), data.size());
                // Resizing fills the gap between the old end and the position with zeros, as the
                // stream must.
                if (model.size() < position + data.size())
                    model.resize(position + data.size(), 0);
                std::copy(data.begin(), data.end(), model.begin() + position);
                position += data.size();
            } else if (op < 93) {
                stream->Flush();
                // A flush makes the position the new end, so the model may shrink or grow here.
                model.resize(position, 0);
            } else if (op < 97) {
                stream->SeekToEnd();
                position = model.size();
            } else {
                // Destroying the stream has to bring the file up to date before it is compared.
                // The new stream starts at position 0.
                stream.reset();
                ASSERT_EQ(ScratchDir::Get(mFile), model) << "after reopening at step " << step;
                stream = std::make_unique<LBufForkStream>(LPosixPath(mFile.c_str()), kStreamWritable);
                position = 0;
            }
            ASSERT_EQ(stream->Position(), position) << "step " << step << " op " << op;
            ASSERT_EQ(stream->Error(), kStreamErrNone) << "step " << step;
        }
        stream.reset();
        ASSERT_EQ(ScratchDir::Get(mFile), model);
    }
}

} // namespace
