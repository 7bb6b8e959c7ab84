/*
 * Token streams are built bit by bit with a test encoder and decoded through a buffer stream, then
 * compared with the expected bytes. A reader gets the stream, a start offset and an end offset,
 * and keeps its place in an unfinished match between reads, so the same input is decoded with
 * several read sizes. Data ends at the end offset or at an end marker, and later reads then
 * deliver nothing. The last two tests drive the bit reader directly, where the order of the reads
 * matters because fields follow one another without gaps.
 */
#include "foundation/LLzssReader.h"

#include "foundation/LBitReader.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"
#include "foundation/LStrBuilder.h"
#include "tests/support/LzssTestEncoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using lzsstest::BitWriter;
using lzsstest::Encode;
using Bytes = std::vector<u8>;

// Decodes all of input (end offset = its size) with reads of the given size.
Bytes Decode(const Bytes& input, u32 readSize = 1000)
{
    // The loop ends only on a read that comes back short, so readSize must be above 0. Output that
    // fills the last chunk exactly costs one more read, which returns 0: one decoded byte with
    // readSize 1 takes two reads.
    LBufStream s;
    s.InitOnBuffer(const_cast<u8*>(input.data()), input.size());
    LLzssReader r(s, 0, input.size());
    Bytes out;
    Bytes chunk(readSize);
    for (;;) {
        u32 got = r.Read(chunk.data(), readSize);
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
        if (got < readSize)
            break;
    }
    return out;
}

Bytes Repeat(u8 byte, size_t n)
{
    return Bytes(n, byte);
}

TEST(LLzssReaderTest, HandAssembledStreamsDecode)
{
    struct Case {
        const char* mName;
        void (*mBuild)(BitWriter&);
        Bytes mExpected;
    };
    // A literal is a 1 bit and 8 value bits. A match is a 0 bit, 13 distance bits and then a
    // length code of length minus 3, so a match of 5 bytes carries code 2. The truncated cases
    // write these fields by hand with Put(value, bits) and stop partway through a token.
    const Case cases[] = {
        {"literal then end marker", [](BitWriter& w) { w.Literal(0x41); w.End(); }, {0x41}},
        {"literal, match of distance 1 and length code 2",
         [](BitWriter& w) { w.Literal(0x41); w.Match(1, 5); }, Repeat(0x41, 6)},
        {"distance 1 overlaps the bytes it produces",
         [](BitWriter& w) { w.Literal('x'); w.Match(1, 18); w.End(); }, Repeat('x', 19)},
        {"distance 2 overlaps a pair",
         [](BitWriter& w) { w.Literal('a'); w.Literal('b'); w.Match(2, 6); },
         {'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'}},
        {"plain back reference",
         [](BitWriter& w) { for (u8 c : {'a', 'b', 'c', 'd'}) w.Literal(c); w.Match(4, 3); },
         {'a', 'b', 'c', 'd', 'a', 'b', 'c'}},
        {"the window starts as zeros", [](BitWriter& w) { w.Match(100, 4); }, {0, 0, 0, 0}},
        {"empty input", [](BitWriter&) {}, {}},
        {"a literal cut short is dropped", [](BitWriter& w) { w.Literal('k'); w.Put(1, 1); w.Put(5, 4); },
         {'k'}},
        {"a match cut before its length bits is dropped",
         [](BitWriter& w) { w.Literal('k'); w.Put(0, 1); w.Put(1, 13); }, {'k'}},
        {"tokens after the end marker are not decoded",
         [](BitWriter& w) { w.Literal('a'); w.End(); w.Literal('b'); w.Literal('c'); }, {'a'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        BitWriter w;
        c.mBuild(w);
        EXPECT_EQ(Decode(w.Data()), c.mExpected);
        // Reads of one byte interrupt a match after each byte it produces, so the result must not
        // depend on where a read stops.
        EXPECT_EQ(Decode(w.Data(), 1), c.mExpected);
    }
}

TEST(LLzssReaderTest, Distance8191ReachesAcrossTheWrappedRing)
{
    std::mt19937 random(7);
    // With 8200 literals, distance 8191 points at index 9, and the 18 copied bytes are literals 9
    // to 26. In a ring of 8192 bytes that source lies one slot ahead of the write position, so a
    // slot is read just before it is overwritten.
    Bytes literals(8200);
    BitWriter w;
    for (u8& b : literals) {
        b = u8(random());
        w.Literal(b);
    }
    w.Match(8191, 18); // the ring position has wrapped past 8192 already
    Bytes expected = literals;
    // The vector grows with each push, so the fixed distance moves the source forward by one byte
    // per step.
    for (size_t i = 0; i < 18; ++i)
        expected.push_back(expected[expected.size() - 8191]);
    EXPECT_EQ(Decode(w.Data()), expected);
}

TEST(LLzssReaderTest, MatchIsDeliveredAcrossTwoReads)
{
    BitWriter w;
    w.Literal('a');
    w.Literal('b');
    w.Match(2, 9);
    LBufStream s;
    s.InitOnBuffer(const_cast<u8*>(w.Data().data()), w.Data().size());
    LLzssReader r(s, 0, w.Data().size());
    u8 out[16] = {};
    // The first read takes both literals and one byte of the 9-byte match. The other 8 must come
    // from the pending match on the next read, starting with 'b', although no new token is decoded
    // for them.
    ASSERT_EQ(r.Read(out, 3), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "aba");
    ASSERT_EQ(r.Read(out, 16), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), "babababa");
    EXPECT_EQ(r.Read(out, 16), 0u);
}

TEST(LLzssReaderTest, BytesAfterTheEndOffsetAreNeverDecoded)
{
    BitWriter w;
    w.Literal('o');
    w.Literal('k');
    Bytes input = w.Data();
    // The end is taken before the trailer is added, so it marks the last byte of the real tokens.
    // Two literals of 9 bits fill 18 bits, which leaves 6 spare bits in the third byte, too few
    // for another literal.
    const u64 end = input.size();
    // A trailer that reads as literals 0xFF if the decoder ran on into it.
    input.insert(input.end(), 8, 0xFF);
    LBufStream s;
    s.InitOnBuffer(input.data(), input.size());
    LLzssReader r(s, 0, end);
    u8 out[16];
    EXPECT_EQ(r.Read(out, 16), 2u);
    // A byte read at the end gives 0, the same value as a real zero byte, so the return value
    // alone does not tell the two apart.
    EXPECT_EQ(r.ReadByte(), 0);
    EXPECT_LE(s.Position(), end);
}

TEST(LLzssReaderTest, StreamStaysEndedAfterTheEndMarker)
{
    BitWriter w;
    w.Literal('a');
    w.End();
    // These literals lie inside the end offset, so only the remembered end marker can keep the
    // calls below from decoding them.
    w.Literal('b');
    w.Literal('c');
    LBufStream s;
    s.InitOnBuffer(const_cast<u8*>(w.Data().data()), w.Data().size());
    LLzssReader r(s, 0, w.Data().size());
    u8 out[4];
    EXPECT_EQ(r.Read(out, 4), 1u);
    EXPECT_TRUE(r.IsEnded());
    EXPECT_EQ(r.Read(out, 4), 0u);
    EXPECT_EQ(r.ReadByte(), 0);
    LStrBuilder text;
    r.ReadCStr(text);
    EXPECT_EQ(text.Length(), 0u);
}

TEST(LLzssReaderTest, ReadByteDeliversTheLastMatchAfterTheInputIsConsumed)
{
    BitWriter w;
    // One literal and a match of 3 give four bytes. The second ReadByte has to read the whole
    // match token, which uses up the input while two copies are still pending, so an exhausted
    // stream must not be taken for the end of the output.
    w.Literal('q');
    w.Match(1, 3);
    LBufStream s;
    s.InitOnBuffer(const_cast<u8*>(w.Data().data()), w.Data().size());
    LLzssReader r(s, 0, w.Data().size());
    EXPECT_EQ(r.ReadByte(), 'q');
    EXPECT_EQ(r.ReadByte(), 'q');
    EXPECT_EQ(s.Position(), w.Data().size()); // all input read, two bytes still to come
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(r.ReadByte(), 'q') << i;
    EXPECT_EQ(r.LastByte(), 'q');
    EXPECT_EQ(r.ReadByte(), 0);
    // LastByte follows the most recent ReadByte, including the 0 that was returned at the end.
    EXPECT_EQ(r.LastByte(), 0);
}

TEST(LLzssReaderTest, ReadCStrStopsAtTheZeroByteAndTheEnd)
{
    BitWriter w;
    for (u8 c : {'h', 'i', '\0', 't', 'h'})
        w.Literal(c);
    w.Match(2, 3); // "hth"
    LBufStream s;
    s.InitOnBuffer(const_cast<u8*>(w.Data().data()), w.Data().size());
    LLzssReader r(s, 0, w.Data().size());
    LStrBuilder first;
    r.ReadCStr(first);
    EXPECT_STREQ(first.CStr(), "hi");
    // The first call consumed the zero byte without storing it, so this one starts at the literals
    // t and h. The match then copies t, h and t from two bytes back, and the string ends with the
    // input instead of a zero byte.
    LStrBuilder second;
    r.ReadCStr(second);
    EXPECT_STREQ(second.CStr(), "ththt");
}

TEST(LLzssReaderTest, RoundTripThroughTheTestEncoder)
{
    std::mt19937 random(11);
    std::vector<Bytes> inputs;
    inputs.push_back({});
    inputs.push_back(Repeat('z', 5000));
    Bytes text;
    const std::string words[] = {"patch ", "module ", "oscillator ", "filter ", "gain ", "\n"};
    while (text.size() < 30000) {
        const std::string& word = words[random() % 6];
        text.insert(text.end(), word.begin(), word.end());
    }
    inputs.push_back(text);
    Bytes noise(20000);
    // After index 9000 about three bytes in four are copied from 8189 to 8191 positions back,
    // close to the longest distance tested above. The guard also keeps the index valid: the first
    // copy, at 9001, reads from 810 or later.
    for (size_t i = 0; i < noise.size(); ++i) // random runs with repeats far apart
        noise[i] = i > 9000 && random() % 4 ? noise[i - 8191 + random() % 3] : u8(random());
    inputs.push_back(noise);

    for (size_t k = 0; k < inputs.size(); ++k) {
        SCOPED_TRACE("input " + std::to_string(k));
        Bytes packed = Encode(inputs[k]);
        // A read of 17 is one byte short of an 18-byte match, so long matches get split at
        // shifting places.
        for (u32 readSize : {1u, 17u, 4096u})
            EXPECT_EQ(Decode(packed, readSize), inputs[k]) << "reads of " << readSize;

        LBufStream in;
        in.InitOnBuffer(packed.data(), packed.size());
        LLzssReader r(in, 0, packed.size());
        LByteBuf buffer;
        {
            // The inner scope destroys the output stream before the buffer's contents are
            // compared.
            LBufStream out;
            out.InitOnHandle(buffer);
            r.ReadAll(out);
        }
        EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + buffer.Size()), inputs[k]);

        // Rewind starts over; the input references only what it produced itself.
        r.Rewind();
        EXPECT_FALSE(r.IsEnded());
        // The spare byte lets the read ask for more than there is, so extra output would show up
        // in the returned count. It is dropped again before the comparison.
        Bytes again(inputs[k].size() + 1);
        EXPECT_EQ(r.Read(again.data(), u32(again.size())), inputs[k].size());
        again.pop_back();
        EXPECT_EQ(again, inputs[k]);
    }
}

TEST(LBitReaderTest, FieldsSpanBytesMostSignificantBitFirst)
{
    u8 data[] = {0b10110011, 0b01011100, 0xDE, 0xAD, 0xBE, 0xEF, 0x80};
    LBufStream s;
    s.InitOnBuffer(data, sizeof data);
    LBitReader bits;
    bits.Init(&s);
    u32 v = 99;
    // A field of zero bits succeeds, consumes nothing and overwrites the 99 with 0.
    ASSERT_TRUE(bits.ReadBits(0, v));
    EXPECT_EQ(v, 0u);
    ASSERT_TRUE(bits.ReadBits(1, v));
    EXPECT_EQ(v, 1u);
    ASSERT_TRUE(bits.ReadBits(3, v));
    EXPECT_EQ(v, 0b011u);
    ASSERT_TRUE(bits.ReadBits(10, v)); // 0011 from the first byte, 010111 from the second
    EXPECT_EQ(v, 0b0011010111u);
    ASSERT_TRUE(bits.ReadBits(2, v));
    EXPECT_EQ(v, 0u);
    // The fields so far add up to 1 + 3 + 10 + 2 = 16 bits, so this one starts on a byte boundary
    // and takes four whole bytes.
    ASSERT_TRUE(bits.ReadBits(32, v));
    EXPECT_EQ(v, 0xDEADBEEFu);
    ASSERT_TRUE(bits.ReadBits(1, v));
    EXPECT_EQ(v, 1u);
    // A nonzero start value shows that a failed read clears the result instead of leaving it alone
    // or returning the 7 bits it found.
    v = 5;
    EXPECT_FALSE(bits.ReadBits(8, v)); // 7 bits left, then the input ends
    EXPECT_EQ(v, 0u);
}

TEST(LBitReaderTest, LimitEndsTheBitsBeforeTheStreamEnds)
{
    u8 data[] = {0xFF, 0xFF, 0xFF};
    LBufStream s;
    s.InitOnBuffer(data, sizeof data);
    LBitReader bits;
    // The limit counts bytes: 2 allows 16 bits, and the third byte stays unread in the stream.
    bits.Init(&s, 2);
    u32 v = 0;
    EXPECT_TRUE(bits.ReadBits(16, v));
    EXPECT_EQ(v, 0xFFFFu);
    EXPECT_FALSE(bits.ReadBits(1, v));
    EXPECT_EQ(s.Position(), 2u);
}

} // namespace
