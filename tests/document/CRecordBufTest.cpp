// Record buffers: records in memory as one outer chunk {tag 1, type 1, record chunks}, read
// back as new detached records in order; damaged buffers stop yielding records.

#include "RecordChunkTestSupport.h"

#include "document/CRecordBuf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace chunktest;

namespace {

class RecordBuf : public ChunkFixture {};

Bytes Buffer(const std::vector<const CRecord*>& records)
{
    LByteBuf bytes;
    {
        CRecordBufWriter writer(kRecordBufTag, kRecordBufType, bytes);
        for (const CRecord* r : records)
            writer.Put(r);
        EXPECT_TRUE(writer.Close());
    }
    return Bytes(bytes.Data(), bytes.Data() + bytes.Size());
}

// Every record the reader yields, as text, until it yields none.
std::vector<std::string> ReadAll(const Bytes& bytes, bool* damaged = nullptr)
{
    CRecordBufReader reader(bytes.data(), u32(bytes.size()));
    std::vector<std::string> out;
    while (CRecord* r = reader.Get()) {
        EXPECT_EQ(r->mParent, nullptr);
        EXPECT_EQ(GetRecordRoot(r), nullptr) << "a new detached record";
        out.push_back(rectest::Dump(r));
        DeleteRecord(r);
    }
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
    Bytes expected = Chunk(kRecordBufTag, Cat({Word(kRecordBufType), WriteBytes(a),
                                               WriteBytes(group), WriteBytes(b)}));
    EXPECT_EQ(bytes, expected);
    bool damaged = true;
    EXPECT_EQ(ReadAll(bytes, &damaged),
              (std::vector<std::string>{rectest::Dump(a), rectest::Dump(group), rectest::Dump(b)}));
    EXPECT_FALSE(damaged);
    DeleteRecord(a);
    DeleteRecord(group);
    DeleteRecord(b);
}

TEST_F(RecordBuf, NullRecordIsTheNullChunkAndEndsTheRecords)
{
    CRecord* a = Program("a", {});
    Bytes bytes = Buffer({a, nullptr, a});
    EXPECT_EQ(bytes, Chunk(kRecordBufTag, Cat({Word(kRecordBufType), WriteBytes(a),
                                               Chunk(kFamilyYUND, Text("UDNL")), WriteBytes(a)})));
    bool damaged = true;
    EXPECT_EQ(ReadAll(bytes, &damaged).size(), 1u);
    EXPECT_FALSE(damaged);
    DeleteRecord(a);
}

TEST_F(RecordBuf, ClipWriterHoldsExactlyTheBufferBytes)
{
    CRecord* a = Program("a", {{1, 2}});
    CRecordClipWriter clip;
    clip.Put(a);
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
    CRecord* deep = New(kFamilyYUND, kKindCMAR);
    CRecord* at = deep;
    for (u32 level = 1; level <= kRecordMaxDepth; ++level) {
        CRecord* next = New(kFamilyYUND, kKindCMAR);
        Append(at, 5, next);
        at = next;
    }
    bool damaged = false;
    EXPECT_EQ(ReadAll(Buffer({a, deep, a}), &damaged),
              (std::vector<std::string>{rectest::Dump(a)}));
    EXPECT_TRUE(damaged);
    DeleteRecord(deep);
    DeleteRecord(a);
}

TEST_F(RecordBuf, BytesThatAreNoBufferYieldNothing)
{
    const Bytes kCases[] = {{}, Text("abc"), Chunk(kRecordBufTag, {}), Text("garbage garbage")};
    for (const Bytes& bytes : kCases)
        EXPECT_TRUE(ReadAll(bytes).empty());
    CRecordBufReader none(nullptr, 0);
    EXPECT_EQ(none.Get(), nullptr);
}

} // namespace
