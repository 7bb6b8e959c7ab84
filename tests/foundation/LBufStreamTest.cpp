/*
 * Tests a stream over memory with three kinds of target: a fixed block, a byte buffer and an array
 * of bytes. A fixed block counts as full-length content from the start and cannot grow. The two
 * growable targets start as empty streams, whatever they held before, and are cut to the stream's
 * length when it is flushed or destroyed. Their contents are therefore compared after one of these
 * has happened.
 */
#include "foundation/LBufStream.h"

#include "foundation/LArray.h"
#include "foundation/LByteBuf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

Bytes Contents(const LByteBuf& buffer)
{
    return Bytes(buffer.Data(), buffer.Data() + buffer.Size());
}

// Count is in elements, so this covers the contents only for an element size of 1, which the
// arrays here have.
Bytes Contents(const LArray& array)
{
    return Bytes(array.Data(), array.Data() + array.Count());
}

TEST(LBufStreamTest, FixedBlockTakesWhatFitsAndRejectsAWriteThatDoesNotFitWhole)
{
    u8 block[10] = {};
    LBufStream s;
    s.InitOnBuffer(block, sizeof block);
    const u8 ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    s.Write(ten, 10);
    EXPECT_EQ(s.Error(), kStreamErrNone);
    // Three bytes at 8 would end at 11, one past the block. The two that would fit are not stored
    // either.
    s.Seek(8);
    const u8 three[3] = {0xA, 0xB, 0xC};
    s.Write(three, 3);
    EXPECT_EQ(s.Error(), kStreamErrWrite);
    EXPECT_EQ(block[8], 9); // nothing of the failed write is stored
    EXPECT_EQ(block[9], 10);
    EXPECT_EQ(s.Position(), 8u);
}

TEST(LBufStreamTest, FixedBlockReadsItsWholeSizeAndNothingBeyond)
{
    u8 block[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    LBufStream s;
    s.InitOnBuffer(block, sizeof block);
    u8 out[8] = {};
    u64 n = 4;
    s.Read(out, n);
    EXPECT_EQ(n, 4u);
    // Two of the eight bytes asked for are left; the count reports them and no error is set.
    n = 8;
    s.Read(out + 4, n);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(std::memcmp(out, "abcdef", 6), 0);
    // Seeking past the end is allowed. The read there returns nothing and leaves the position
    // where it is.
    s.Seek(100);
    n = 8;
    s.Read(out, n);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(s.Error(), kStreamErrNone);
    EXPECT_EQ(s.Position(), 100u);
}

TEST(LBufStreamTest, NullFixedBlockHasNoRoom)
{
    LBufStream s;
    // The size of 10 given with a null block is ignored, so even one byte is refused.
    s.InitOnBuffer(nullptr, 10);
    EXPECT_EQ(s.Capacity(), 0u);
    EXPECT_EQ(s.Length(), 0u);
    const u8 byte = 1;
    s.Write(&byte, 1);
    EXPECT_EQ(s.Error(), kStreamErrWrite);
}

TEST(LBufStreamTest, BufferEndsHoldingExactlyTheWrittenBytes)
{
    LByteBuf buffer;
    {
        LBufStream s;
        s.InitOnHandle(buffer);
        s.Write("abc", 3);
        EXPECT_EQ(buffer.Size(), 6u); // grows to twice the need
        s.Seek(1);                    // the destructor flushes at the length, not here
    }
    EXPECT_EQ(Contents(buffer), (Bytes{'a', 'b', 'c'}));
}

TEST(LBufStreamTest, FlushCutsTheTargetAtThePosition)
{
    LByteBuf buffer;
    LArray array(1);
    LBufStream onBuffer;
    onBuffer.InitOnHandle(buffer);
    LBufStream onArray;
    onArray.InitOnArray(array);
    // Both growable targets go through the same steps and must behave alike.
    for (LBufStream* s : {&onBuffer, &onArray}) {
        s->Write("abcdefgh", 8);
        s->Seek(3);
        s->Flush();
        EXPECT_EQ(s->Length(), 3u);
        EXPECT_EQ(s->Error(), kStreamErrNone);
        // Asks for more than remains, to show that the five cut bytes can no longer be read.
        u64 n = 10;
        u8 out[10];
        s->Seek(0);
        s->Read(out, n);
        EXPECT_EQ(n, 3u);
    }
    EXPECT_EQ(Contents(buffer), (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(Contents(array), (Bytes{'a', 'b', 'c'}));
}

TEST(LBufStreamTest, ArrayTargetOverwritesAndGrows)
{
    LArray array(1);
    {
        LBufStream s;
        s.InitOnArray(array);
        s.Write("hello", 5);
        // "p!" overwrites the "lo" of "hello", and "?" then goes one past the old length of 5, so
        // the array has to grow.
        s.Seek(3);
        s.Write("p!", 2);
        s.Write("?", 1);
        u8 out[6];
        u64 n = 6;
        s.Seek(0);
        s.Read(out, n);
        ASSERT_EQ(n, 6u);
        EXPECT_EQ(std::memcmp(out, "help!?", 6), 0);
    }
    EXPECT_EQ(Contents(array), (Bytes{'h', 'e', 'l', 'p', '!', '?'}));
}

TEST(LBufStreamTest, GapLeftBySeekingPastTheLengthReadsAsZeros)
{
    // Both targets come with stale bytes in their spare room, which must not leak.
    LByteBuf buffer(16);
    std::memset(buffer.Data(), 0xEE, buffer.Size());
    LArray array(1, 16);
    const u8 stale[16] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                          0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    array.Append(stale, 16);
    // Sets the count back but keeps the storage, so the 0xEE bytes stay in the room that the
    // stream will write into.
    array.SetCount(0);
    {
        LBufStream onBuffer;
        onBuffer.InitOnHandle(buffer);
        LBufStream onArray;
        onArray.InitOnArray(array);
        for (LBufStream* s : {&onBuffer, &onArray}) {
            // "a" goes to 0 and "b" to 4, so 1 to 3 is a gap made by a write and 5 to 7 one made
            // by the flush at 8.
            s->Write("a", 1);
            s->Seek(4);
            s->Write("b", 1);
            s->Seek(8); // a flush past the length extends with zeros too
            s->Flush();
        }
    }
    const Bytes expected{'a', 0, 0, 0, 'b', 0, 0, 0};
    EXPECT_EQ(Contents(buffer), expected);
    EXPECT_EQ(Contents(array), expected);
}

TEST(LBufStreamTest, OldContentsOfAGrowableTargetAreNotPartOfTheStream)
{
    LByteBuf buffer(4);
    std::memcpy(buffer.Data(), "wxyz", 4);
    {
        LBufStream s;
        s.InitOnHandle(buffer);
        u8 out[4];
        u64 n = 4;
        // The stream's length is 0 although the buffer holds four bytes, so nothing is read. After
        // the one-byte write the destructor cuts the buffer to "q".
        s.Read(out, n);
        EXPECT_EQ(n, 0u);
        s.Write("q", 1);
    }
    EXPECT_EQ(Contents(buffer), (Bytes{'q'}));
}

} // namespace
