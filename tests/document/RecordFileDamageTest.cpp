// Hand-made damage to the golden set file: every truncation, lengths that claim too much,
// chunks the reader does not know, foreign top chunks. The reader never crashes, always gives
// the right result (complete, refused or damaged), skips what it does not know with the
// defaults kept, and leaves the tree untouched when it refuses the file.

#include "RecordChunkTestSupport.h"

#include "document/CRecordReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace chunktest;
using rectest::Holder;

namespace {

// Damages the golden set file in memory, reads it into a document holder and checks both the read
// result and the tree that came out. One test cuts the file at each length, one runs a table of
// single changes, and one offers top chunks that are not a set file. The table's changes either
// patch bytes directly, which leaves lengths that do not fit, or edit a parsed chunk tree and
// write it out again. Damage means that a length, tag or value cannot be followed, while a
// well-formed chunk that merely has no use is skipped and the read still counts as complete.
class RecordFileDamage : public ChunkFixture {};

// The result belongs to the holder's tree, so it can be used only as long as the holder keeps that
// tree.
const CRecord* PartAt(const CRecordRoot& holder, u32 index)
{
    return GetListItem(GetSubRecord(holder.Root(), kDsgnSet), kSetParts, index);
}

u32 PartCount(const CRecordRoot& holder)
{
    return GetListCount(GetSubRecord(holder.Root(), kDsgnSet), kSetParts);
}

TEST_F(RecordFileDamage, EveryTruncationIsDamageOrRefusalNeverComplete)
{
    Bytes golden = GoldenBytes();
    for (size_t n = 0; n < golden.size(); ++n) {
        Bytes cut(golden.begin(), golden.begin() + n);
        // A new holder for each cut keeps parts read from an earlier, shorter cut from hiding what
        // this one yields.
        Holder holder(NewDsgnRecord());
        CRecordReadResult result = ReadRoot(cut, holder);
        // Fewer bytes than a header: not a set file; the root's tag and more: a damaged one.
        ASSERT_EQ(result, n < 8 ? kRecordReadRefused : kRecordReadDamaged) << "cut at " << n;
        // What was read is a consistent tree: it saves and reads back whole.
        Holder again(NewDsgnRecord());
        // Saving must give a well-formed file even when the read stopped in the middle of a
        // record, hence complete is expected here and not damaged.
        ASSERT_EQ(ReadRoot(WriteBytes(holder.Root()), again), kRecordReadComplete)
            << "cut at " << n;
    }
    // Without its last byte the file still yields everything before the cut.
    Holder holder(NewDsgnRecord());
    Bytes cut(golden.begin(), golden.end() - 1);
    EXPECT_EQ(ReadRoot(cut, holder), kRecordReadDamaged);
    EXPECT_EQ(PartCount(holder), 5u);
}

// One hand-made change of the golden file (through its chunk tree or its bytes), the result
// expected, and a look at what was read.
struct Mutation {
    // mCheck may be null when the result alone matters, and the loop over the table then leaves it
    // out. mMutate gets the golden bytes as const and returns a changed copy, so the entries do
    // not build on one another.
    const char* mName;
    std::function<Bytes(const Bytes& golden)> mMutate;
    CRecordReadResult mResult;
    std::function<void(const CRecordRoot& holder)> mCheck;
};

// Writing the whole tree again gives the enclosing chunks lengths that fit the edit. A change that
// needs a wrong length has to patch the bytes instead.
Bytes EditTree(const Bytes& golden, const std::function<void(ChunkNode& top)>& edit)
{
    ChunkNode top = ChunkNode::Parse(golden);
    edit(top);
    return top.Write();
}

// The first part's record chunk.
ChunkNode& FirstPart(ChunkNode& top)
{
    // Find returns a node inside the given tree, so edits through the reference show up when the
    // tree is written.
    ChunkNode* part = top.Find(kFamilyYTVX, kKindPART);
    EXPECT_NE(part, nullptr);
    return *part;
}

// The unknown chunk is put in behind the values, so position, inputs and parameters are found only
// if the reader picks up again exactly where the skipped chunk ends.
void ExpectFirstPartWhole(const CRecordRoot& holder)
{
    const CRecord* osc = PartAt(holder, 0);
    EXPECT_EQ(GetU32Field(osc, kPartId), 100000001u);
    EXPECT_EQ(GetArrayLength(osc, kPartPosition), 2u);
    EXPECT_EQ(GetArrayLength(osc, kPartInputs), 6u);
    EXPECT_NE(GetSubRecord(osc, kPartParams), nullptr);
}

const std::vector<Mutation>& Mutations()
{
    static const std::vector<Mutation> kMutations = {
        {"a value chunk claiming more than its part holds",
         [](const Bytes& g) {
             Bytes b = g;
             // 0x05F5E101 is 100000001, the id of the first part and the first value in its values
             // chunk. The length stands 4 bytes after the tag.
             SetU32(b, FindChunk(b, kChunkValues, 0x05F5E101u) + 4, 0x7FFFFFF0u);
             return b;
         },
         kRecordReadDamaged, nullptr},
        {"a part claiming more than its list holds",
         [](const Bytes& g) {
             Bytes b = g;
             size_t at = FindChunk(b, kFamilyYTVX, kKindPART);
             // Adding to the stored length moves the part's claimed end past the end of its list,
             // while the bytes themselves stay the same.
             SetU32(b, at + 4, GetU32(b, at + 4) + 2000);
             return b;
         },
         kRecordReadDamaged, nullptr},
        {"the top chunk claiming more than the file holds",
         [](const Bytes& g) {
             Bytes b = g;
             // The chunks inside are unchanged, so all five parts can be read before the two
             // claimed bytes turn out to be absent.
             SetU32(b, 4, GetU32(b, 4) + 2);
             return b;
         },
         kRecordReadDamaged,
         [](const CRecordRoot& h) { EXPECT_EQ(PartCount(h), 5u) << "what was read stays"; }},
        {"an unknown chunk in a part",
         [](const Bytes& g) {
             return EditTree(g, [](ChunkNode& top) {
                 auto& kids = FirstPart(top).mKids;
                 // "hello" has an odd length of 5, so the reader must skip the pad byte as well to
                 // find the next tag.
                 kids.insert(kids.begin() + 1, Plain(FourCC("XXXX"), Text("hello")));
             });
         },
         kRecordReadComplete, ExpectFirstPartWhole},
        {"an unknown field code",
         [](const Bytes& g) {
             return EditTree(g, [](ChunkNode& top) {
                 ChunkNode* inputs = FirstPart(top).Find(kChunkArray, FourCC("invs"));
                 // The data of an array chunk starts with its field code, so this turns "invs"
                 // into "znvs", and the inputs keep their default of no elements.
                 inputs->mData[0] = 'z';
             });
         },
         kRecordReadComplete,
         [](const CRecordRoot& h) {
             EXPECT_EQ(GetArrayLength(PartAt(h, 0), kPartInputs), 0u) << "the default";
             EXPECT_EQ(GetArrayLength(PartAt(h, 0), kPartPosition), 2u);
         }},
        {"a sub-record chunk naming an array field",
         [](const Bytes& g) {
             return EditTree(g, [](ChunkNode& top) {
                 ChunkNode* params = FirstPart(top).Find(kChunkSubRecord, FourCC("cnfg"));
                 // The lead of a sub-record chunk is its field code. With the code swapped, the
                 // chunk names a field of another type and is dropped, so the parameters stay null
                 // and the position stays empty.
                 params->mLead = Word(FourCC("ptps"));
                 ChunkNode* position = FirstPart(top).Find(kChunkArray, FourCC("ptps"));
                 position->mData[0] = 'z'; // so that only the mismatched chunk names ptps
             });
         },
         kRecordReadComplete,
         [](const CRecordRoot& h) {
             EXPECT_EQ(GetArrayLength(PartAt(h, 0), kPartPosition), 0u);
             EXPECT_EQ(GetSubRecord(PartAt(h, 0), kPartParams), nullptr);
             EXPECT_EQ(GetArrayLength(PartAt(h, 0), kPartInputs), 6u);
         }},
        {"an array chunk naming a sub-record field",
         [](const Bytes& g) {
             return EditTree(g, [](ChunkNode& top) {
                 auto& kids = FirstPart(top).mKids;
                 // With the real parameters still there, the field would be set by them and the
                 // check for null could not show that the array chunk was ignored.
                 kids.erase(kids.begin() + 3); // the parameters
                 kids.push_back(Plain(kChunkArray, Cat({Text("cnfg"), Word(1)})));
             });
         },
         kRecordReadComplete,
         [](const CRecordRoot& h) {
             EXPECT_EQ(GetSubRecord(PartAt(h, 0), kPartParams), nullptr);
         }},
        // A fixed-class list takes records of its own class only, whatever the chooser says.
        {"a record of an unknown class in the part list",
         [](const Bytes& g) {
             return EditTree(g, [](ChunkNode& top) {
                 ChunkNode* parts = top.Find(kChunkList, FourCC("prts"));
                 // This is a copy of the second part, so apart from the kind it is a well-formed
                 // record. Put at the front, it would move the first part to index 1 if it were
                 // kept, even as a null item.
                 ChunkNode odd = parts->mKids[1];
                 odd.mLead = Word(FourCC("ZZZZ"));
                 parts->mKids.insert(parts->mKids.begin(), odd);
             });
         },
         kRecordReadComplete,
         [](const CRecordRoot& h) {
             ASSERT_EQ(PartCount(h), 5u);
             EXPECT_EQ(GetU32Field(PartAt(h, 0), kPartId), 100000001u);
         }},
        {"fewer values than fields",
         [](const Bytes& g) {
             return EditTree(g, [](ChunkNode& top) {
                 ChunkNode* wire = top.Find(kFamilyYTVX, kKindCONN);
                 // The values have no codes and are matched to fields by order alone. Two 4-byte
                 // values end exactly at 8 bytes, so the fields after them keep their defaults and
                 // the file is still complete.
                 wire->mKids[0].mData.resize(8); // srcp and dstp only
             });
         },
         kRecordReadComplete,
         [](const CRecordRoot& h) {
             const CRecord* wire =
                 GetListItem(GetSubRecord(h.Root(), kDsgnSet), kSetConnections, 0);
             EXPECT_EQ(GetU32Field(wire, kConnDstPart), 2u);
             EXPECT_EQ(GetU8Field(wire, kConnDstInput), 0) << "the default";
         }},
        {"a value cut in the middle",
         [](const Bytes& g) {
             return EditTree(g, [](ChunkNode& top) {
                 ChunkNode* wire = top.Find(kFamilyYTVX, kKindCONN);
                 // Six bytes hold the first value and half of the second. Ending inside a value is
                 // damage, unlike ending between two values.
                 wire->mKids[0].mData.resize(6);
             });
         },
         kRecordReadDamaged, nullptr},
        {"an array element cut in the middle",
         [](const Bytes& g) {
             return EditTree(g, [](ChunkNode& top) {
                 // Ten bytes are the 4-byte field code, one whole element and two bytes of the
                 // next.
                 FirstPart(top).Find(kChunkArray, FourCC("ptps"))->mData.resize(10);
             });
         },
         kRecordReadDamaged, nullptr},
        {"stray bytes after the last chunk of a record",
         [](const Bytes& g) {
             return EditTree(g, [](ChunkNode& top) {
                 ChunkNode* config = top.Find(kFamilyYTVX, kKindCNFG);
                 config->mLead.insert(config->mLead.end(), {0, 0});
             });
         },
         kRecordReadDamaged, nullptr},
        {"a zero tag among the chunks",
         [](const Bytes& g) {
             return EditTree(g, [](ChunkNode& top) {
                 auto& kids = FirstPart(top).mKids;
                 // Zero is not treated as one more unknown tag: this chunk is as well-formed as
                 // the "XXXX" one, yet it makes the file damaged.
                 kids.insert(kids.begin() + 1, Plain(0, Text("zero")));
             });
         },
         kRecordReadDamaged, nullptr},
        {"a field chunk too short for its code",
         [](const Bytes& g) {
             return EditTree(g, [](ChunkNode& top) {
                 // Two bytes cannot hold the 4-byte field code, so there is no code to look up,
                 // and the chunk counts as damage and not as an unknown field.
                 FirstPart(top).mKids.push_back(Plain(kChunkArray, Text("ab")));
             });
         },
         kRecordReadDamaged, nullptr},
    };
    return kMutations;
}

TEST_F(RecordFileDamage, HandMadeChangesGiveTheRightResult)
{
    Bytes golden = GoldenBytes();
    for (const Mutation& m : Mutations()) {
        SCOPED_TRACE(m.mName);
        Bytes bytes = m.mMutate(golden);
        // A change that left the bytes as they were would test nothing.
        ASSERT_NE(bytes, golden);
        Holder holder(NewDsgnRecord());
        EXPECT_EQ(ReadRoot(bytes, holder), m.mResult);
        if (m.mCheck)
            m.mCheck(holder);
    }
}

TEST_F(RecordFileDamage, ForeignTopChunksAreRefusedAndTheTreeIsUntouched)
{
    CRecord* set = New(kFamilyYTVX, kKindTVXS);
    CRecord* prefs = NewPrefRecord();
    // The third case has the right tag and a whole but wrong kind, which is refused; a file cut
    // inside its kind counts as damaged instead. The byte cases are written out here, before the
    // two records are deleted.
    const struct {
        const char* mName;
        Bytes mBytes;
    } kCases[] = {
        {"a set record alone", WriteBytes(set)},
        {"the preferences", WriteBytes(prefs)},
        {"the document family with another kind", Chunk(kFamilyYTXS, Text("PREF"))},
        {"a record buffer", Chunk(kRecordBufTag, Word(kRecordBufType))},
        {"no bytes", {}},
        {"half a header", Text("YTXS")},
    };
    DeleteRecord(set);
    DeleteRecord(prefs);
    Bytes golden = GoldenBytes();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.mName);
        Holder holder(NewDsgnRecord());
        // The holder is filled first, so that a refused read that cleared or replaced the tree
        // would be noticed.
        ASSERT_EQ(ReadRoot(golden, holder), kRecordReadComplete);
        // Clears the flag after loading and takes the count only then, so that what is checked
        // below can come only from the refused read.
        holder.SetModified(false);
        u32 changes = holder.ChangeCount();
        EXPECT_EQ(ReadRoot(c.mBytes, holder), kRecordReadRefused);
        EXPECT_FALSE(holder.IsModified());
        EXPECT_EQ(holder.ChangeCount(), changes);
        EXPECT_EQ(WriteBytes(holder.Root()), golden);
    }
}

} // namespace
