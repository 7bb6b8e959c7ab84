/*
 * Checks two chunk readers that work on a shared stream: one for nested chunks with the tag before
 * the length, and one for PNG chunks. Byte vectors are built by small helpers, opened through a
 * reader, and the tag, data end and next position are compared with hand-computed offsets. The
 * main rule under test is that a reader stays inside its chunk and a child inside its parent. To
 * prove it, a test sets a limit on the memory stream, which counts each read that would cross it.
 * The last nested-chunk test repeats this over 400 seeded inputs.
 */
#include "foundation/LChunkReader.h"

#include "foundation/LBufStream.h"
#include "foundation/LByteStream.h"
#include "foundation/LPngChunkReader.h"
#include "foundation/LStr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

void PutU32(Bytes& out, u32 v)
{
    // Highest byte first: 0x12345678 is appended as 12 34 56 78.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(u8(v >> shift));
}

// A chunk with its header and, for an odd length, a pad byte.
Bytes Chunk(u32 tag, const Bytes& data)
{
    Bytes out;
    PutU32(out, tag);
    PutU32(out, u32(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // The pad byte is not included in the length field. Its value 0xEE is not zero, so it cannot
    // pass for the end of a text.
    if (data.size() & 1)
        out.push_back(0xEE);
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A memory stream that counts every read reaching past the limit the test sets.
class CheckedStream final : public LByteStream {
public:
    // The bytes are copied into the stream, so a test may pass a temporary.
    explicit CheckedStream(const Bytes& bytes) : LByteStream(kStreamReadOnly), mBytes(bytes) {}
    void Seek(u64 position) override { mPosition = position; }
    void Flush() override {}
    void Write(const void*, u64) override { SetError(kStreamErrNotWritable); }
    void Read(void* destination, u64& count) override
    {
        // Testing count first keeps mLimit - count from wrapping, and subtracting avoids an
        // overflow in mPosition + count. The requested count is judged, not the bytes delivered,
        // so a request past the limit counts even where the data has run out.
        if (count > mLimit || mPosition > mLimit - count)
            ++mViolations;
        // A read at or past the end delivers 0 bytes and sets no error; the caller learns of a
        // short read only through count.
        u64 k = mPosition < mBytes.size() ? std::min<u64>(count, mBytes.size() - mPosition) : 0;
        if (k)
            std::memcpy(destination, mBytes.data() + mPosition, size_t(k));
        mPosition += k;
        count = k;
    }

    // The default lets everything pass, so headers can be read before a test narrows the limit.
    u64 mLimit = ~u64(0);
    int mViolations = 0;

private:
    Bytes mBytes;
};

struct Opened {
    u32 mTag;
    u64 mDataEnd;
    u64 mNext;
};

TEST(LChunkReaderTest, HeaderGivesTagDataEndAndTheEvenNextPosition)
{
    struct Case {
        const char* mName;
        Bytes mBytes;
        Opened mExpected;
    };
    // Positions count from the start of the stream, with 8 bytes of header. Five data bytes end at
    // 13 and the pad moves the next chunk to 14. The truncated chunk claims 0x100 bytes, so its
    // end is 8 + 256 = 264 although only one data byte exists.
    const Case cases[] = {
        {"odd length is padded", Chunk(0x41424344, Bytes(5, 1)), {0x41424344, 13, 14}},
        {"even length", Chunk(7, Bytes(6, 1)), {7, 14, 14}},
        {"empty chunk", Chunk(9, {}), {9, 8, 8}},
        {"truncated data keeps the claimed length", {0, 0, 0, 1, 0, 0, 1, 0, 5}, {1, 264, 264}},
        {"truncated header", {0, 0, 0, 1, 0}, {0, 0, 0}},
        {"nothing", {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        CheckedStream s(c.mBytes);
        LChunkReader r(s);
        EXPECT_EQ(r.Tag(), c.mExpected.mTag);
        EXPECT_EQ(r.DataEnd(), c.mExpected.mDataEnd);
        EXPECT_EQ(r.Next(), c.mExpected.mNext);
    }
}

TEST(LChunkReaderTest, ValuesAreBigEndianAndNeverStraddleTheDataEnd)
{
    CheckedStream s(Cat({Chunk(1, {0x12, 0x34, 0x56, 0x78, 0xAB, 1, 2, 3}), Chunk(2, {})}));
    LChunkReader r(s);
    u32 word = 0;
    u8 byte = 0;
    ASSERT_TRUE(r.ReadU32(word));
    EXPECT_EQ(word, 0x12345678u);
    ASSERT_TRUE(r.ReadU8(byte));
    EXPECT_EQ(byte, 0xAB);
    // A marker value: a failed read must leave the caller's variable alone.
    word = 5;
    EXPECT_FALSE(r.ReadU32(word)); // 3 bytes left
    EXPECT_EQ(word, 5u);
    // Five of the 8 data bytes were consumed, so the failed read started at 13 and still moved the
    // stream to the data end at 16. That is why the single-byte read below fails too.
    EXPECT_EQ(s.Position(), r.DataEnd());
    EXPECT_FALSE(r.ReadU8(byte));
    r.Skip();
    LChunkReader next(s);
    EXPECT_EQ(next.Tag(), 2u);
}

TEST(LChunkReaderTest, ReadCStrNormalisesLineEndsAndNeedsItsZeroByte)
{
    struct Case {
        const char* mName;
        std::string mData; // the chunk's data
        bool mOk;
        std::string mText;
    };
    // Texts with a zero byte are given an explicit length, because building a std::string from a
    // plain literal would stop at the first zero.
    const Case cases[] = {
        {"CR", std::string("a\rb\0", 4), true, "a\nb"},
        {"CR LF and LF CR", std::string("x\r\ny\n\rz\0", 8), true, "x\ny\nz"},
        {"empty text", std::string("\0", 1), true, ""},
        {"longer than the first room", std::string(300, 'w') + std::string("\0", 1), true,
         std::string(300, 'w')},
        {"no zero byte before the data end", "abc", false, "unchanged"},
        {"empty chunk", "", false, "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        Bytes data(c.mData.begin(), c.mData.end());
        CheckedStream s(Cat({Chunk(1, data), Bytes(4, 'q')}));
        LChunkReader r(s);
        // Set only after the constructor has read the header. The limit excludes the pad byte, so
        // even reading that one ahead counts as a violation.
        s.mLimit = r.DataEnd();
        LStr text("unchanged");
        EXPECT_EQ(r.ReadCStr(text), c.mOk);
        EXPECT_EQ(std::string(text.CStr()), c.mText);
        EXPECT_EQ(s.mViolations, 0);
    }
}

TEST(LChunkReaderTest, ChildrenAreClampedToTheirParent)
{
    // Parent of 20 data bytes: a child of 4 bytes, then a child claiming 100 bytes.
    Bytes inner = Cat({Chunk(2, {1, 2, 3, 4}), Bytes{0, 0, 0, 3, 0, 0, 0, 100}});
    // Offsets in the stream: parent header 0 to 7, first child 8 to 19, second child's header 20
    // to 27. The parent ends at 28, so the claimed 100 bytes are clamped to none.
    Bytes parentData = inner;
    parentData.resize(20, 0x55);
    CheckedStream s(Cat({Chunk(1, parentData), Chunk(9, Bytes(200, 7))}));
    LChunkReader parent(s);
    LChunkReader child(s, parent);
    EXPECT_EQ(child.Tag(), 2u);
    child.Skip();
    child.OpenSub(parent);
    EXPECT_EQ(child.Tag(), 3u);
    EXPECT_EQ(child.DataEnd(), parent.DataEnd());
    EXPECT_EQ(child.Next(), parent.DataEnd());
    s.mLimit = parent.DataEnd();
    u32 word;
    while (child.ReadU32(word)) {
    }
    EXPECT_EQ(s.mViolations, 0);
    child.Skip();
    child.OpenSub(parent); // nothing is left of the parent
    EXPECT_EQ(child.Tag(), 0u);
}

TEST(LChunkReaderTest, ChildHeaderThatDoesNotFitInTheParentGivesTagZero)
{
    // Parent data: a 4-byte child (12 bytes), then 4 bytes that look like the start of a header.
    Bytes data = Cat({Chunk(2, {1, 2, 3, 4}), Bytes{0, 0, 0, 5}});
    // Without the check against the parent, the header read at 20 would take these zeros as a
    // length and yield a believable empty chunk with tag 5.
    CheckedStream s(Cat({Chunk(1, data), Bytes{0, 0, 0, 0, 0, 0, 0, 0}}));
    LChunkReader parent(s);
    LChunkReader child(s, parent);
    ASSERT_EQ(child.Tag(), 2u);
    child.Skip();
    s.mLimit = parent.DataEnd();
    child.OpenSub(parent);
    EXPECT_EQ(child.Tag(), 0u);
    // The parent ends at 24; a child that could not be opened reports the position where it was
    // tried, 20, as its data end.
    EXPECT_EQ(child.DataEnd(), parent.DataEnd() - 4);
    EXPECT_EQ(s.mViolations, 0);
}

// Reads a chunk's contents at random, recursing into children, and checks that no read and
// no child reaches past the chunk. Returns the number of chunks visited.
int Walk(CheckedStream& s, const LChunkReader& parent, std::mt19937& random, int depth)
{
    int visited = 0;
    s.mLimit = parent.DataEnd();
    LChunkReader child(s, parent);
    // A zero tag ends the walk, whether no header fitted or the data really holds one. Each chunk
    // visited uses up at least its 8-byte header, so the loop finishes.
    while (child.Tag() != 0) {
        ++visited;
        EXPECT_LE(child.DataEnd(), parent.DataEnd());
        EXPECT_LE(child.Next(), parent.DataEnd());
        EXPECT_LE(child.DataEnd(), child.Next());
        for (int op = 0; op < 4; ++op) {
            // Set again for each operation, since a nested Walk leaves its own limits behind.
            s.mLimit = child.DataEnd();
            u32 word;
            u8 byte;
            LStr text;
            switch (random() % 4) {
            case 0: child.ReadU32(word); break;
            case 1: child.ReadU8(byte); break;
            case 2: child.ReadCStr(text); break;
            default:
                // The nested walk starts wherever the earlier reads left the stream, so children
                // are also parsed from the middle of other data.
                if (depth < 8)
                    visited += Walk(s, child, random, depth + 1);
                break;
            }
            EXPECT_LE(s.Position(), child.DataEnd());
        }
        child.Skip();
        // The next header lies beyond this child's data, so the limit must widen to the parent
        // before it is read.
        s.mLimit = parent.DataEnd();
        child.OpenSub(parent);
    }
    return visited;
}

// A random tree of chunks whose data holds more chunks, words and texts.
Bytes RandomTree(std::mt19937& random, int depth)
{
    Bytes data;
    int items = int(random() % 5);
    for (int i = 0; i < items; ++i) {
        switch (random() % 3) {
        case 0:
            if (depth < 5) {
                Bytes child = RandomTree(random, depth + 1);
                data.insert(data.end(), child.begin(), child.end());
            }
            break;
        case 1: PutU32(data, u32(random())); break;
        default:
            for (u32 n = random() % 6; n > 0; --n)
                data.push_back(u8("ab\r\n\0z"[random() % 6]));
            break;
        }
    }
    // The tag ranges from 1 to 0xFFFF and is never 0, which would stop Walk early.
    return Chunk(1 + random() % 0xFFFF, data);
}

TEST(LChunkReaderTest, ChildrenNeverReadPastTheirParentOnTruncatedOrRandomInput)
{
    for (u32 seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // One generator drives both the input and the walk, so the seed in the trace is enough to
        // repeat a failure.
        std::mt19937 random(seed);
        Bytes input;
        if (seed % 3 == 0) {
            input.resize(random() % 200);
            for (u8& b : input) // small numbers make plausible lengths
                b = random() % 2 ? u8(random() % 24) : u8(random());
        } else {
            input = RandomTree(random, 0);
            // A third of the seeds cut the tree at a random length, possibly to nothing; another
            // third keep it whole. Both then get up to two bytes overwritten.
            if (seed % 3 == 1)
                input.resize(random() % (input.size() + 1));
            for (u32 flips = random() % 3; flips > 0 && !input.empty(); --flips)
                input[random() % input.size()] = u8(random());
        }
        // One outer chunk over all of it, and bytes after it that no child may reach.
        Bytes wrapped{0, 0, 0, 1};
        PutU32(wrapped, u32(input.size()));
        wrapped.insert(wrapped.end(), input.begin(), input.end());
        wrapped.insert(wrapped.end(), 16, 0xFF);

        CheckedStream s(wrapped);
        LChunkReader outer(s);
        ASSERT_EQ(outer.DataEnd(), 8 + input.size());
        Walk(s, outer, random, 0);
        EXPECT_EQ(s.mViolations, 0);
    }
}

TEST(LPngChunkReaderTest, VisitsTheChunksInOrderUpToTheEndChunk)
{
    const Bytes signature{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    auto pngChunk = [](const char* type, const Bytes& data) {
        Bytes out;
        // PNG puts the length before the type, the reverse of Chunk(), and counts only the data,
        // not the type or the CRC.
        PutU32(out, u32(data.size()));
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        PutU32(out, 0xC0FFEE00); // the CRC is not checked
        return out;
    };
    Bytes image = Cat({signature, pngChunk("IHDR", Bytes(13, 0)), pngChunk("hsPT", {0, 3, 0, 9}),
                       pngChunk("IEND", {})});
    LBufStream s;
    s.InitOnBuffer(image.data(), image.size());
    LPngChunkReader r(s);
    ASSERT_TRUE(r.Next());
    EXPECT_EQ(r.Type(), FourCC("IHDR"));
    EXPECT_EQ(r.Length(), 13u);
    ASSERT_TRUE(r.Next());
    EXPECT_EQ(r.Type(), FourCC("hsPT"));
    u8 hotSpot[4];
    u64 n = 4;
    // Reading the data moves the shared stream. The following Next() must still find IEND, just as
    // it found hsPT with the 13 bytes of IHDR unread.
    s.Read(hotSpot, n);
    EXPECT_EQ(hotSpot[1], 3);
    EXPECT_EQ(hotSpot[3], 9);
    ASSERT_TRUE(r.Next());
    EXPECT_EQ(r.Type(), FourCC("IEND"));
    EXPECT_FALSE(r.Next());
    EXPECT_FALSE(r.Next());
}

TEST(LPngChunkReaderTest, DataWithoutTheSignatureHasNoChunks)
{
    // Only the eighth byte differs from the signature. A plausible IEND header follows, so the
    // signature alone decides the result.
    Bytes notPng{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0B, 0, 0, 0, 0, 'I', 'E', 'N', 'D'};
    LBufStream s;
    s.InitOnBuffer(notPng.data(), notPng.size());
    LPngChunkReader r(s);
    EXPECT_TRUE(r.HasError());
    EXPECT_FALSE(r.Next());
}

} // namespace
