// The reader's rules: records are matched by place and class and reused, fields by code;
// what the file lacks goes back to its default; classes come from the holder or the registry;
// nesting is bounded.

#include "RecordChunkTestSupport.h"

#include "document/CRecordReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace chunktest;
using rectest::Holder;
using rectest::NoticeLog;

namespace {

class RecordReader : public ChunkFixture {};

CRecord* ProgramList(std::vector<CRecord*> programs)
{
    CRecord* list = New(kFamilyYTVX, kKindPRGS);
    for (CRecord* p : programs)
        Append(list, kProgListItems, p);
    return list;
}

// A document whose program list is the given one (taken over).
CRecord* DocumentWith(CRecord* programs)
{
    CRecord* root = NewDsgnRecord();
    SetSubRecord(root, nullptr, kDsgnPrograms, programs);
    return root;
}

std::vector<std::string> ProgramNames(const CRecord* list)
{
    std::vector<std::string> names;
    for (u32 i = 0; i < GetListCount(list, kProgListItems); ++i) {
        const CRecord* p = GetListItem(list, kProgListItems, i);
        names.push_back(p ? GetStringField(p, kProgName).CStr() : "<null>");
    }
    return names;
}

CRecordReadResult ReadInto(const Bytes& bytes, CRecord* record, bool reset)
{
    MemStream stream(bytes);
    return ReadRecordInto(stream, record, reset);
}

TEST_F(RecordReader, ListOfThreeReadIntoFiveReusesTheFirstThreeAndDeletesTheRest)
{
    CRecord* file = DocumentWith(ProgramList(
        {Program("one", {{1, 1}}), Program("two", {}), Program("three", {{7, 9}})}));
    Bytes bytes = WriteBytes(file);
    DeleteRecord(file);

    Holder holder(DocumentWith(ProgramList({Program("a", {}), Program("b", {}), Program("c", {}),
                                            Program("d", {}), Program("e", {})})));
    ASSERT_EQ(ReadRoot(bytes, holder), kRecordReadComplete);
    // ResetRecord emptied the list first, so nothing can be reused from a document open.
    EXPECT_EQ(ProgramNames(GetSubRecord(holder.Root(), kDsgnPrograms)),
              (std::vector<std::string>{"one", "two", "three"}));

    // Reading into a record without reset keeps the records of the same class in place.
    CRecord* device = ProgramList({Program("a", {{5, 5}}), Program("b", {}), Program("c", {}),
                                   Program("d", {}), Program("e", {})});
    std::vector<const CRecord*> items;
    for (u32 i = 0; i < 3; ++i)
        items.push_back(GetListItem(device, kProgListItems, i));
    CRecord* source = ProgramList(
        {Program("one", {{1, 1}}), Program("two", {}), Program("three", {{7, 9}})});
    ASSERT_EQ(ReadInto(WriteBytes(source), device, false), kRecordReadComplete);
    DeleteRecord(source);
    EXPECT_EQ(ProgramNames(device), (std::vector<std::string>{"one", "two", "three"}));
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(GetListItem(device, kProgListItems, i), items[i]) << i;
    const CRecord* first = GetListItem(device, kProgListItems, 0);
    ASSERT_EQ(GetListCount(first, kProgValues), 1u);
    EXPECT_EQ(GetU32Field(GetListItem(first, kProgValues, 0), kProgValuePart), 1u);
    EXPECT_EQ(GetListCount(GetListItem(device, kProgListItems, 1), kProgValues), 0u)
        << "a list the file does not hold is emptied";
    DeleteRecord(device);
}

TEST_F(RecordReader, NullItemFollowsTheClassChooserAndTheListFlags)
{
    // The writer saves a null item as the 'YUND' 'UDNL' chunk.
    CRecord* programs = ProgramList({Program("a", {}), nullptr, Program("b", {})});
    CRecord* document = DocumentWith(programs);
    Bytes documentBytes = WriteBytes(document);
    Bytes listBytes = WriteBytes(programs);
    DeleteRecord(document);

    // The holder's chooser gives a fixed-class list its declared class: a default program.
    Holder holder(NewDsgnRecord());
    ASSERT_EQ(ReadRoot(documentBytes, holder), kRecordReadComplete);
    EXPECT_EQ(ProgramNames(GetSubRecord(holder.Root(), kDsgnPrograms)),
              (std::vector<std::string>{"a", "", "b"}));

    // Without a chooser the unknown class is skipped.
    CRecord* list = New(kFamilyYTVX, kKindPRGS);
    ASSERT_EQ(ReadInto(listBytes, list, true), kRecordReadComplete);
    EXPECT_EQ(ProgramNames(list), (std::vector<std::string>{"a", "b"}));
    DeleteRecord(list);

    // An optional list of any class keeps it as a null item.
    CRecord* values = New(kFamilyYUND, kKindCMAR);
    Append(values, 5, Value(kKindCMSI, 1));
    Append(values, 5, nullptr);
    Bytes valueBytes = WriteBytes(values);
    DeleteRecord(values);
    CRecord* read = New(kFamilyYUND, kKindCMAR);
    ASSERT_EQ(ReadInto(valueBytes, read, true), kRecordReadComplete);
    ASSERT_EQ(GetListCount(read, 5), 2u);
    EXPECT_NE(GetListItem(read, 5, 0), nullptr);
    EXPECT_EQ(GetListItem(read, 5, 1), nullptr);
    DeleteRecord(read);
}

// A fixed-class list takes only records of its class, with the document's chooser and
// without one: a wire among the parts is no part.
TEST_F(RecordReader, AFixedClassListSkipsRecordsOfAnotherClass)
{
    CRecord* document = NewDsgnRecord();
    CRecord* set = GetSubRecord(document, kDsgnSet);
    Append(set, kSetParts, Part(11, FourCC("VCO0"), "", {}, {}, nullptr));
    Append(set, kSetParts, Part(12, FourCC("LPF0"), "", {}, {}, nullptr));
    Append(set, kSetConnections, Wire(11, 0, 12, 0));
    ChunkNode top = ChunkNode::Parse(WriteBytes(document));
    DeleteRecord(document);
    // The wire's record chunk also stands between the two parts.
    ChunkNode* parts = top.Find(kChunkList, FourCC("prts"));
    ChunkNode* wires = top.Find(kChunkList, FourCC("cons"));
    ASSERT_TRUE(parts && wires);
    parts->mKids.insert(parts->mKids.begin() + 1, wires->mKids[0]);
    Bytes bytes = top.Write();

    auto check = [](const CRecord* read) {
        ASSERT_EQ(GetListCount(read, kSetParts), 2u);
        for (u32 i = 0; i < 2; ++i) {
            const CRecord* part = GetListItem(read, kSetParts, i);
            EXPECT_EQ(part->mClass->Kind(), kKindPART);
            EXPECT_EQ(GetU32Field(part, kPartId), 11u + i);
        }
        EXPECT_EQ(GetListCount(read, kSetConnections), 1u);
    };
    Holder holder(NewDsgnRecord());
    ASSERT_EQ(ReadRoot(bytes, holder), kRecordReadComplete);
    check(GetSubRecord(holder.Root(), kDsgnSet));

    ChunkNode* setChunk = top.Find(kFamilyYTVX, kKindTVXS);
    ASSERT_NE(setChunk, nullptr);
    CRecord* device = New(kFamilyYTVX, kKindTVXS);
    ASSERT_EQ(ReadInto(setChunk->Write(), device, true), kRecordReadComplete);
    check(device);
    DeleteRecord(device);
}

TEST_F(RecordReader, SubRecordOfAnotherClassLoadsOnlyWhereAnyClassIsAllowed)
{
    CRecord* set = New(kFamilyYTVX, kKindTVXS);
    SetSubRecord(set, nullptr, kSetMisc, Value(kKindCMSI, 42));
    Append(set, kSetParts, Part(1, FourCC("VCO0"), "", {}, {}, Value(kKindCMSI, 42)));
    Bytes bytes = WriteBytes(set);
    DeleteRecord(set);

    CRecord* read = New(kFamilyYTVX, kKindTVXS);
    CRecord* misc = GetSubRecord(read, kSetMisc);
    Append(misc, kParamsItems, Param("keep", "me"));
    ASSERT_EQ(ReadInto(bytes, read, false), kRecordReadComplete);
    // 'misc' is a fixed PRMS: it keeps its record and counts as read.
    EXPECT_EQ(GetSubRecord(read, kSetMisc), misc);
    EXPECT_EQ(GetListCount(misc, kParamsItems), 1u);
    // A part's parameters may be of any class.
    const CRecord* params = GetSubRecord(GetListItem(read, kSetParts, 0), kPartParams);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->mClass->Kind(), kKindCMSI);
    EXPECT_EQ(GetI32Field(params, 0), 42);
    DeleteRecord(read);
}

TEST_F(RecordReader, FieldsTheFileLacksGoBackToTheirDefaults)
{
    // A part chunk with ptid only and no arrays, as an older or smaller writer might save it.
    Bytes bytes = Chunk(kFamilyYTVX, Cat({Text("PART"), Chunk(kChunkValues, Word(77))}));
    CRecord* part = Part(1, FourCC("VCO0"), "memo", {1, 2}, {"10k"},
                         Params({Param("ins", "2")}));
    SetU8Field(part, nullptr, kPartSelected, 1, false);
    ASSERT_EQ(ReadInto(bytes, part, false), kRecordReadComplete);
    EXPECT_EQ(GetU32Field(part, kPartId), 77u);
    EXPECT_EQ(GetU32Field(part, kPartType), 0u);
    EXPECT_STREQ(GetStringField(part, kPartMemo).CStr(), "");
    EXPECT_EQ(GetArrayLength(part, kPartPosition), 0u);
    EXPECT_EQ(GetArrayLength(part, kPartInputs), 0u);
    EXPECT_EQ(GetSubRecord(part, kPartParams), nullptr) << "an optional sub-record is dropped";
    EXPECT_EQ(GetU8Field(part, kPartSelected), 1) << "unnamed fields are the program's own";
    DeleteRecord(part);
}

TEST_F(RecordReader, ReadingABoundTreeNotifiesAndMarksTheHolder)
{
    CRecord* file = DocumentWith(ProgramList({Program("one", {{1, 1}})}));
    Bytes bytes = WriteBytes(file);
    DeleteRecord(file);
    Holder holder(NewDsgnRecord());
    NoticeLog log(&holder);
    ASSERT_EQ(ReadRoot(bytes, holder), kRecordReadComplete);
    EXPECT_TRUE(holder.IsModified());
    bool attached = false;
    for (const auto& n : log.mNotices)
        attached |= n.mKind == CRecordChange::kTreeAttached;
    EXPECT_TRUE(attached) << "the new program is announced";
}

TEST_F(RecordReader, FloatTextsBeyondTheFloatRangeBecomeInfinities)
{
    // Decimal text and the float it reads as (IEEE rounding of the double strtod gives).
    const struct {
        const char* mText;
        f32 mValue;
    } kCases[] = {
        {"1e39", std::numeric_limits<f32>::infinity()},
        {"-1e300", -std::numeric_limits<f32>::infinity()},
        {"3.4028235e38", std::numeric_limits<f32>::max()}, // above the largest, rounds down
        {"3.4028236e38", std::numeric_limits<f32>::infinity()},
        {"0.5", 0.5f},
        {"junk", 0.0f},
    };
    for (const auto& c : kCases) {
        Bytes text = Text(c.mText);
        text.push_back(0);
        Bytes bytes = Chunk(kFamilyYUND, Cat({Text("CMRL"), Chunk(kChunkValues, text)}));
        CRecord* value = New(kFamilyYUND, kKindCMRL);
        EXPECT_EQ(ReadInto(bytes, value, true), kRecordReadComplete) << c.mText;
        EXPECT_EQ(GetFloatField(value, 0), c.mValue) << c.mText;
        DeleteRecord(value);
    }
}

u32 Depth(const CRecord* record)
{
    u32 depth = 0;
    for (; record; record = GetListItem(record, 5, 0))
        ++depth;
    return depth;
}

TEST_F(RecordReader, RecordsNestedDeeperThanTheBoundAreDamage)
{
    for (u32 depth : {kRecordMaxDepth, kRecordMaxDepth + 1}) {
        CRecord* read = New(kFamilyYUND, kKindCMAR);
        CRecordReadResult result = ReadInto(ChainBytes(depth), read, true);
        EXPECT_EQ(result, depth <= kRecordMaxDepth ? kRecordReadComplete : kRecordReadDamaged)
            << depth;
        EXPECT_EQ(Depth(read), std::min(depth, kRecordMaxDepth)) << depth;
        DeleteRecord(read);
    }
}

// Read into a record that is not the top of its tree, the bound counts from the tree's top:
// what does not fit there is not taken.
TEST_F(RecordReader, RecordsThatWouldMakeTheTreeTooDeepAreNotTaken)
{
    CRecord* top = New(kFamilyYUND, kKindCMAR);
    CRecord* inner = New(kFamilyYUND, kKindCMAR);
    Append(top, 5, inner);
    EXPECT_EQ(ReadInto(ChainBytes(kRecordMaxDepth - 1), inner, true), kRecordReadComplete);
    EXPECT_EQ(Depth(top), kRecordMaxDepth);
    EXPECT_EQ(ReadInto(ChainBytes(kRecordMaxDepth), inner, true), kRecordReadDamaged);
    EXPECT_LE(Depth(top), kRecordMaxDepth);
    DeleteRecord(top);
}

TEST_F(RecordReader, AHugelyDeepFileIsDamageNotAStackOverflow)
{
    // 200000 levels, about 5 MB.
    CRecord* read = New(kFamilyYUND, kKindCMAR);
    EXPECT_EQ(ReadInto(ChainBytes(200000), read, true), kRecordReadDamaged);
    EXPECT_EQ(Depth(read), kRecordMaxDepth);
    DeleteRecord(read);
}

} // namespace
