// Record buffers: records in memory as one outer chunk {tag 1, type 1, record chunks}, read
// back as new detached records in order, null rows included; damaged buffers stop yielding
// records.

#include "RecordChunkTestSupport.h"

#include "document/CRecordBuf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace chunktest;

namespace {

// Writes records through the buffer and clip writers, compares the bytes with chunks built by
// hand, and reads buffers back as text dumps. Buffer closes its writer before the bytes are taken.
// ReadAll drains a reader and after each Get asks for damage first, because a null result also
// stands for a null row. The caller owns the records it is given and deletes them. Damaged input
// comes from cutting a good buffer short or nesting a record too deep.
class RecordBuf : public ChunkFixture {};

Bytes Buffer(const std::vector<const CRecord*>& records)
{
    LByteBuf bytes;
    {
        // The block ends the writer's life before the bytes are copied out, so nothing it does on
        // destruction can come later.
        CRecordBufWriter writer(kRecordBufTag, kRecordBufType, bytes);
        for (const CRecord* r : records)
            writer.Put(r);
        EXPECT_TRUE(writer.Close());
    }
    return Bytes(bytes.Data(), bytes.Data() + bytes.Size());
}

// Every row the reader yields, as text ("null" for none), until its end; a damaged row ends
// the rows.
std::vector<std::string> ReadAll(const Bytes& bytes, bool* damaged = nullptr)
{
    CRecordBufReader reader(bytes.data(), u32(bytes.size()));
    std::vector<std::string> out;
    while (!reader.AtEnd()) {
        CRecord* r = reader.Get();
        // Must follow Get and precede any use of the row: null alone does not tell a damaged row
        // from an empty one.
        if (reader.IsDamaged()) {
            EXPECT_EQ(r, nullptr);
            break;
        }
        if (r) {
            EXPECT_EQ(r->mParent, nullptr);
            EXPECT_EQ(GetRecordRoot(r), nullptr) << "a new detached record";
        }
        out.push_back(rectest::Dump(r));
        DeleteRecord(r);
    }
    // Also reached after the break above, so a damaged reader must keep returning null when asked
    // again.
    EXPECT_EQ(reader.Get(), nullptr) << "nothing after the end";
    if (damaged)
        *damaged = reader.IsDamaged();
    return out;
}

TEST_F(RecordBuf, RecordsComeBackInOrderAfterTheBufferHeader)
{
    CRecord* a = Program("a", {{1, 2}});
    CRecord* group = SwitchGroup("g", 1, 0, {4});
    CRecord* b = Program("b", {});
    Bytes bytes = Buffer({a, group, b});
    // The body is the type word and then the record chunks back to back, with no row count.
    Bytes expected = Chunk(kRecordBufTag, Cat({Word(kRecordBufType), WriteBytes(a),
                                               WriteBytes(group), WriteBytes(b)}));
    EXPECT_EQ(bytes, expected);
    // Starts as the opposite of the expected value, so the check fails if ReadAll does not set it.
    bool damaged = true;
    EXPECT_EQ(ReadAll(bytes, &damaged),
              (std::vector<std::string>{rectest::Dump(a), rectest::Dump(group), rectest::Dump(b)}));
    EXPECT_FALSE(damaged);
    DeleteRecord(a);
    DeleteRecord(group);
    DeleteRecord(b);
}

// A null row is the null chunk; it and a record of an unknown class come back as null rows,
// and the rows after them are read.
TEST_F(RecordBuf, NullAndUnknownRowsComeBackAsNullAndTheRestIsRead)
{
    CRecord* a = Program("a", {});
    CRecord* b = Program("b", {{1, 2}});
    Bytes bytes = Buffer({a, nullptr, b});
    const Bytes null = Chunk(kFamilyYUND, Text("UDNL"));
    EXPECT_EQ(bytes,
              Chunk(kRecordBufTag, Cat({Word(kRecordBufType), WriteBytes(a), null, WriteBytes(b)})));
    const Bytes unknown = Chunk(kFamilyYUND, Cat({Text("ZZZZ"), Chunk(kChunkValues, Word(1))}));
    // Puts an unknown record right beside a null chunk: five chunks must give five rows, with
    // neither dropped nor joined.
    Bytes mixed = Chunk(kRecordBufTag, Cat({Word(kRecordBufType), null, WriteBytes(a), unknown,
                                            null, WriteBytes(b)}));
    bool damaged = true;
    EXPECT_EQ(ReadAll(mixed, &damaged),
              (std::vector<std::string>{"null", rectest::Dump(a), "null", "null",
                                        rectest::Dump(b)}));
    EXPECT_FALSE(damaged);
    DeleteRecord(a);
    DeleteRecord(b);
}

TEST_F(RecordBuf, ClipWriterHoldsExactlyTheBufferBytes)
{
    CRecord* a = Program("a", {{1, 2}});
    CRecordClipWriter clip;
    clip.Put(a);
    // Putting the same record twice shows that Put does not take it over; the test still deletes
    // it once.
    clip.Put(a);
    ASSERT_TRUE(clip.Close());
    EXPECT_EQ(Bytes(clip.Data(), clip.Data() + clip.Size()), Buffer({a, a}));
    DeleteRecord(a);
}

TEST_F(RecordBuf, BufferCutShortYieldsNoRecord)
{
    CRecord* a = Program("first", {{1, 2}});
    CRecord* b = Program("second", {{3, 4}});
    Bytes whole = Buffer({a, b});
    DeleteRecord(a);
    DeleteRecord(b);
    // Even a cut of the last byte alone yields nothing, not even the first record, which is still
    // complete: the outer chunk has to be whole before a row is handed out.
    for (size_t n = 8; n < whole.size(); ++n) {
        bool damaged = false;
        Bytes cut(whole.begin(), whole.begin() + n);
        EXPECT_TRUE(ReadAll(cut, &damaged).empty()) << n;
        EXPECT_TRUE(damaged) << n;
    }
}

TEST_F(RecordBuf, DamagedRecordEndsTheRecords)
{
    // The second record nests one level beyond the bound.
    CRecord* a = Program("first", {{1, 2}});
    // The first record is still delivered, while the sound one behind the damaged one is not
    // reached.
    Bytes bytes = Chunk(kRecordBufTag, Cat({Word(kRecordBufType), WriteBytes(a),
                                            ChainBytes(kRecordMaxDepth + 1), WriteBytes(a)}));
    bool damaged = false;
    EXPECT_EQ(ReadAll(bytes, &damaged), (std::vector<std::string>{rectest::Dump(a)}));
    EXPECT_TRUE(damaged);
    DeleteRecord(a);
}

TEST_F(RecordBuf, BytesThatAreNoBufferYieldNothing)
{
    const Bytes kCases[] = {{}, Text("abc"), Chunk(kRecordBufTag, {}), Text("garbage garbage")};
    // Only the absence of rows is checked; whether such input counts as damaged is left open here.
    for (const Bytes& bytes : kCases)
        EXPECT_TRUE(ReadAll(bytes).empty());
    CRecordBufReader none(nullptr, 0);
    EXPECT_TRUE(none.AtEnd());
    EXPECT_EQ(none.Get(), nullptr);
}

} // namespace
