// The layout the chunk writer gives records: tags, big-endian lengths that count the data only,
// zero pad bytes after odd data, values without codes, line ends as LF.

#include "RecordChunkTestSupport.h"

#include "document/LChunkWriter.h"
#include "document/RecordChunkWriter.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"

#include <gtest/gtest.h>

#include <string>

using namespace chunktest;

namespace {

// Writes small records and chunks into memory and compares the result byte by byte with an
// expectation put together by hand from Chunk, Cat, Text and Word. The first two tests drive the
// chunk writer directly, and the later ones go through the record functions built on it. A child
// chunk has to be ended before its parent takes more data, and the top chunk is ended last. The
// tests delete the records they make.
class RecordChunkWriter : public ChunkFixture {};

// Copies the buffer's whole size, so bytes left over behind the expected chunk make the comparison
// fail too.
Bytes Written(LByteBuf& buffer)
{
    return Bytes(buffer.Data(), buffer.Data() + buffer.Size());
}

TEST_F(RecordChunkWriter, LengthCountsTheDataOnlyAndOddDataIsPaddedWithZero)
{
    LByteBuf buffer;
    {
        LBufStream stream;
        stream.InitOnHandle(buffer);
        LChunkWriter top;
        top.BeginTop(stream, FourCC("TOP "));
        LChunkWriter child;
        child.Begin(top, FourCC("ODD "));
        child.WriteBytes("abcde", 5);
        child.End();
        // This goes straight into the parent, behind the ended child. The parent's data is then 14
        // + 1 = 15 bytes: the child's header and pad byte count for the parent, though the pad
        // does not count in the child's own length of 5.
        top.WriteU8(0x7F);
        top.End();
        EXPECT_FALSE(stream.HasError());
    }
    Bytes inner = Chunk(FourCC("ODD "), Text("abcde"));
    ASSERT_EQ(inner.size(), 14u) << "8 header bytes, 5 data bytes, 1 pad byte";
    EXPECT_EQ(Written(buffer), Chunk(FourCC("TOP "), Cat({inner, {0x7F}})));
}

TEST_F(RecordChunkWriter, StringsAreWrittenWithEveryCrAndCrLfAsOneLf)
{
    // A CR takes a directly following LF with it, but not one before it. So "\n\r" gives two line
    // ends, and in "\r\r\n" the first CR stands alone while the second pairs with the LF.
    const struct {
        const char* mText;
        const char* mWritten;
    } kCases[] = {
        {"a\rb", "a\nb"},    {"a\r\nb", "a\nb"}, {"a\n\rb", "a\n\nb"},
        {"\r\r\n", "\n\n"},  {"a\nb", "a\nb"},   {"", ""},
        {"end\r", "end\n"},
    };
    for (const auto& c : kCases) {
        LByteBuf buffer;
        {
            LBufStream stream;
            stream.InitOnHandle(buffer);
            LChunkWriter chunk;
            chunk.BeginTop(stream, FourCC("TEXT"));
            chunk.WriteString(c.mText);
            chunk.End();
        }
        Bytes expected = Text(c.mWritten);
        // The string's closing zero is part of the data and is counted in the length, so even the
        // empty string gives one data byte.
        expected.push_back(0);
        EXPECT_EQ(Written(buffer), Chunk(FourCC("TEXT"), expected)) << c.mText;
    }
}

TEST_F(RecordChunkWriter, PartIsWrittenWithItsValuesAndPositionOnly)
{
    // The empty input list and the null parameters get no chunk at all, which is why only values
    // and position are expected below.
    CRecord* part = Part(5, FourCC("VCO0"), "a\r\nb", {10, 20}, {}, nullptr);
    SetU8Field(part, nullptr, kPartSelected, 1, false); // unnamed: not saved
    Bytes expected = Chunk(
        kFamilyYTVX,
        Cat({Text("PART"),
             Chunk(kChunkValues, Cat({Word(5), Text("VCO0"), Text("a\nb"), {0}})),
             Chunk(kChunkArray, Cat({Text("ptps"), Word(10), Word(20)}))}));
    EXPECT_EQ(WriteBytes(part), expected);
    DeleteRecord(part);
}

TEST_F(RecordChunkWriter, NullRecordIsTheNullChunk)
{
    EXPECT_EQ(WriteBytes(nullptr), Chunk(kFamilyYUND, Text("UDNL")));
    CRecord* list = New(kFamilyYUND, kKindCMAR);
    // A null item keeps its place in the list as a null chunk instead of being left out.
    Append(list, 5, nullptr);
    Bytes expected = Chunk(
        kFamilyYUND,
        Cat({Text("CMAR"),
             Chunk(kChunkList, Cat({Text("uary"), Chunk(kFamilyYUND, Text("UDNL"))}))}));
    EXPECT_EQ(WriteBytes(list), expected);
    DeleteRecord(list);
}

TEST_F(RecordChunkWriter, RecordStreamEndsTheStreamAfterTheRecord)
{
    CRecord* unit = IoUnit(1, 2, 3);
    Bytes record = WriteBytes(unit);
    LByteBuf buffer;
    {
        LBufStream stream;
        stream.InitOnHandle(buffer);
        Bytes old(200, 0xAA);
        stream.Write(old.data(), old.size());
        stream.Seek(4);
        EXPECT_TRUE(WriteRecordStream(stream, unit));
    }
    // The four bytes before the position stay; the old, longer contents after it are cut.
    Bytes expected = Cat({Bytes(4, 0xAA), record});
    EXPECT_EQ(Written(buffer), expected);
    DeleteRecord(unit);
}

TEST_F(RecordChunkWriter, RecordStreamReportsAStreamTooSmall)
{
    CRecord* unit = IoUnit(1, 2, 3);
    // The record's chunk header and kind take 12 of these 16 bytes, so the header of a further
    // chunk no longer fits.
    u8 room[16];
    LBufStream stream;
    stream.InitOnBuffer(room, sizeof room);
    EXPECT_FALSE(WriteRecordStream(stream, unit));
    EXPECT_EQ(stream.Error(), kStreamErrWrite);
    DeleteRecord(unit);
}

} // namespace
