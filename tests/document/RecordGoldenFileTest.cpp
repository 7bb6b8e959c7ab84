// The stored golden set file (tests/document/data/golden.txs) is byte for byte what the writer
// makes of the golden set; reading it gives the saved values back and finds every record class
// it names, and writing what was read gives the same bytes again.
//
// After a deliberate change of the format, TAVRIX_UPDATE_GOLDEN=1 rewrites the stored file;
// review the new bytes by hand (tests/document/set_file_walk.py --dump) before keeping them.

#include "RecordChunkTestSupport.h"

#include "document/CRecordReader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace chunktest;
using rectest::Holder;

namespace {

class GoldenFile : public ChunkFixture {};

// A document holder that notes every class the reader asks for and does not get.
class LoggingHolder : public CRecordRoot {
public:
    LoggingHolder() : CRecordRoot(NewDsgnRecord()) {}
    const CRecordClass* ClassFor(u32 family, u32 kind, const CRecord* parent,
                                 u8 field) const override
    {
        const CRecordClass* cls = CRecordRoot::ClassFor(family, kind, parent, field);
        if (!cls)
            mMissing.insert({family, kind});
        return cls;
    }

    mutable std::set<std::pair<u32, u32>> mMissing;
};

std::string Kind(u32 code)
{
    return FourCCToString(code).CStr();
}

void CollectKinds(const ChunkNode& node, std::set<std::string>& kinds)
{
    if (node.mTag == kFamilyYTXS || node.mTag == kFamilyYTVX || node.mTag == kFamilyYUND)
        kinds.insert(Kind(node.Lead()));
    for (const ChunkNode& kid : node.mKids)
        CollectKinds(kid, kinds);
}

std::vector<std::string> Texts(const CRecord* r, u8 field)
{
    std::vector<std::string> out;
    const LStr* texts = static_cast<const LStr*>(GetArrayData(r, field));
    for (u32 i = 0; i < GetArrayLength(r, field); ++i)
        out.push_back(texts[i].CStr());
    return out;
}

template <class T>
std::vector<T> Numbers(const CRecord* r, u8 field)
{
    const T* data = static_cast<const T*>(GetArrayData(r, field));
    return std::vector<T>(data, data + GetArrayLength(r, field));
}

std::string Param(const CRecord* params, const char* name)
{
    for (u32 i = 0; i < GetListCount(params, kParamsItems); ++i) {
        const CRecord* p = GetListItem(params, kParamsItems, i);
        if (std::string(GetStringField(p, kParamName).CStr()) == name)
            return GetStringField(p, kParamValue).CStr();
    }
    return "<absent>";
}

const CRecord* Nested(const CRecord* params, u32 index)
{
    return GetSubRecord(GetListItem(params, kParamsItems, index), kParamNested);
}

TEST_F(GoldenFile, WriterMakesTheStoredBytes)
{
    CRecord* set = BuildGoldenSet();
    Bytes written = WriteBytes(set);
    DeleteRecord(set);
    if (std::getenv("TAVRIX_UPDATE_GOLDEN")) {
        std::ofstream out(SourcePath(kGoldenPath), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(written.data()), std::streamsize(written.size()));
        GTEST_SKIP() << "rewrote " << kGoldenPath;
    }
    EXPECT_EQ(written, GoldenBytes());
}

TEST_F(GoldenFile, ReadingAndWritingAgainGivesTheSameBytes)
{
    Bytes golden = GoldenBytes();
    Holder holder(NewDsgnRecord());
    ASSERT_EQ(ReadRoot(golden, holder), kRecordReadComplete);
    Bytes again = WriteBytes(holder.Root());
    EXPECT_EQ(again, golden);
    // And a third round over the reread tree, into a holder that already holds the set.
    ASSERT_EQ(ReadRoot(again, holder), kRecordReadComplete);
    EXPECT_EQ(WriteBytes(holder.Root()), golden);
}

TEST_F(GoldenFile, EveryRecordClassItNamesIsRegistered)
{
    Bytes golden = GoldenBytes();
    std::set<std::string> kinds;
    CollectKinds(ChunkNode::Parse(golden), kinds);
    // Every class a document saves, the generic values and the null record.
    const std::set<std::string> expected = {
        "DSGN", "TVXS", "CNFG", "PART", "CONN", "IOUN", "SWGP", "PRMS", "PRAM", "PRGS", "PROG",
        "PRPR", "CMSI", "CMUI", "CMUC", "CMRL", "CMST", "CMAR", "UDNL", "XALL"};
    EXPECT_EQ(kinds, expected);

    LoggingHolder holder;
    ASSERT_EQ(ReadRoot(golden, holder), kRecordReadComplete);
    // The null item is the only record whose class is not found (it becomes a null item).
    std::set<std::pair<u32, u32>> nullOnly = {{kFamilyYUND, kKindNullRecord}};
    EXPECT_EQ(holder.mMissing, nullOnly);
}

// Where an unknown chunk can stand among the children of a chunk: the path of child indexes
// from the top chunk to a container, and the position among its children.
struct Place {
    std::vector<size_t> mPath;
    size_t mAt;
};

void CollectPlaces(const ChunkNode& node, std::vector<size_t>& path, std::vector<Place>& out)
{
    if (!ChunkNode::IsContainer(node.mTag))
        return;
    for (size_t at = 0; at <= node.mKids.size(); ++at)
        out.push_back({path, at});
    for (size_t i = 0; i < node.mKids.size(); ++i) {
        path.push_back(i);
        CollectPlaces(node.mKids[i], path, out);
        path.pop_back();
    }
}

// An unknown chunk anywhere among the children of a record, a list or a sub-record is
// skipped: the file loads complete and as if the chunk were not there.
TEST_F(GoldenFile, AnUnknownChunkAtAnyChildPositionIsSkipped)
{
    const Bytes golden = GoldenBytes();
    const ChunkNode top = ChunkNode::Parse(golden);
    std::vector<Place> places;
    std::vector<size_t> path;
    CollectPlaces(top, path, places);
    ASSERT_GT(places.size(), 100u);
    // Odd length (a pad byte), starting with a kind so that it looks like a record's body.
    const ChunkNode unknown = Plain(FourCC("XXXX"), Cat({Text("PART"), Bytes{1, 2, 3}}));
    for (const Place& place : places) {
        ChunkNode edited = top;
        ChunkNode* container = &edited;
        for (size_t i : place.mPath)
            container = &container->mKids[i];
        container->mKids.insert(container->mKids.begin() + std::ptrdiff_t(place.mAt), unknown);
        std::string where = Kind(container->mTag) + " " + Kind(container->Lead()) + " child " +
                            std::to_string(place.mAt);

        Holder holder(NewDsgnRecord());
        ASSERT_EQ(ReadRoot(edited.Write(), holder), kRecordReadComplete) << where;
        ASSERT_EQ(WriteBytes(holder.Root()), golden) << where;
    }
}

TEST_F(GoldenFile, ReadBackHoldsTheSavedValues)
{
    Holder holder(NewDsgnRecord());
    ASSERT_EQ(ReadRoot(GoldenBytes(), holder), kRecordReadComplete);
    const CRecord* set = GetSubRecord(holder.Root(), kDsgnSet);
    const CRecord* config = GetSubRecord(set, kSetConfig);
    EXPECT_EQ(GetU8Field(config, kConfigGraphs), 1);
    EXPECT_EQ(GetU8Field(config, kConfigPtrx), 10);

    ASSERT_EQ(GetListCount(set, kSetParts), 5u);
    const CRecord* osc = GetListItem(set, kSetParts, 0);
    EXPECT_EQ(GetU32Field(osc, kPartId), 100000001u);
    EXPECT_EQ(GetU32Field(osc, kPartType), FourCC("VCO0"));
    // CR LF and a lone CR are saved as LF.
    EXPECT_STREQ(GetStringField(osc, kPartMemo).CStr(),
                 "Lead osc\nsecond line\nthird \xE2\x80\x94 \xC3\xA9 \xC3\xBC \xE9\x9F\xB3");
    EXPECT_EQ(Numbers<i32>(osc, kPartPosition),
              (std::vector<i32>{std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max()}));
    EXPECT_EQ(Texts(osc, kPartInputs),
              (std::vector<std::string>{"440", "10k", "4.7u", "1M", "-2.2m", ""}));
    const CRecord* oscParams = GetSubRecord(osc, kPartParams);
    ASSERT_NE(oscParams, nullptr);
    EXPECT_EQ(Param(oscParams, "ins"), "2");
    EXPECT_EQ(Param(oscParams, "crv"), "0.25");
    EXPECT_EQ(Param(oscParams, "ai"), "");
    EXPECT_EQ(Param(Nested(oscParams, 2), "od"), "3");

    EXPECT_EQ(GetSubRecord(GetListItem(set, kSetParts, 1), kPartParams), nullptr);
    EXPECT_EQ(GetArrayLength(GetListItem(set, kSetParts, 3), kPartPosition), 0u);
    EXPECT_EQ(GetListCount(GetSubRecord(GetListItem(set, kSetParts, 3), kPartParams),
                           kParamsItems),
              0u);

    const CRecord* keyboard = GetListItem(set, kSetParts, 4);
    EXPECT_EQ(GetU8Field(keyboard, kPartSelected), 0) << "unnamed fields are not saved";
    EXPECT_EQ(GetU32Field(keyboard, kPartNumber), 0u);
    const CRecord* values = GetSubRecord(keyboard, kPartParams);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->mClass->Kind(), kKindCMAR);
    // 2.0 and -0.04 with one decimal are saved as "2" and "0".
    EXPECT_EQ(Numbers<f32>(values, 3), (std::vector<f32>{2.0f, 0.0f, 12.5f}));
    EXPECT_EQ(Texts(values, 4), (std::vector<std::string>{"a\nb", "", "\xC2\xB5s"}));
    ASSERT_EQ(GetListCount(values, 5), 8u);
    EXPECT_EQ(GetI32Field(GetListItem(values, 5, 0), 0), -5);
    EXPECT_EQ(GetU32Field(GetListItem(values, 5, 1), 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetU8Field(GetListItem(values, 5, 2), 0), 255);
    EXPECT_EQ(GetFloatField(GetListItem(values, 5, 3), 0), 2.5f);
    EXPECT_STREQ(GetStringField(GetListItem(values, 5, 4), 0).CStr(), "text\n");
    EXPECT_EQ(GetListItem(values, 5, 5), nullptr) << "the null item stays null";

    const CRecord* all = GetListItem(values, 5, 6);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(GetI32Field(all, kAllI32), -123456);
    EXPECT_EQ(GetU32Field(all, kAllU32), 0xDEADBEEFu);
    EXPECT_EQ(GetU8Field(all, kAllU8), 200);
    EXPECT_EQ(GetFloatField(all, kAllFloat), -1234.5f);
    EXPECT_STREQ(GetStringField(all, kAllString).CStr(), "Gr\xC3\xBC\xC3\x9F" "e\n");
    EXPECT_EQ(Numbers<i32>(all, kAllI32s), (std::vector<i32>{std::numeric_limits<i32>::min()}));
    EXPECT_EQ(Numbers<u32>(all, kAllU32s), (std::vector<u32>{7, 8}));
    EXPECT_EQ(Numbers<u8>(all, kAllU8s), (std::vector<u8>{0xFF, 0x00, 0x7F, 0x01, 0x02}));
    EXPECT_EQ(Numbers<f32>(all, kAllFloats),
              (std::vector<f32>{0.125f, -3.25f, std::numeric_limits<f32>::max(), 0.0f}));
    EXPECT_EQ(Texts(all, kAllStrings), (std::vector<std::string>{"x", "yz"}));
    EXPECT_STREQ(GetStringField(GetSubRecord(all, kAllSub), kParamValue).CStr(), "v");
    ASSERT_EQ(GetListCount(all, kAllList), 2u);
    EXPECT_EQ(GetI32Field(GetListItem(all, kAllList, 1), 0), -2);
    EXPECT_EQ(GetU32Field(all, kAllLate), 7u) << "a value after the first non-value field";
    EXPECT_EQ(GetU8Field(all, kAllHidden), 0);
    EXPECT_EQ(Numbers<u8>(GetListItem(values, 5, 7), 2), (std::vector<u8>{9}));

    ASSERT_EQ(GetListCount(set, kSetConnections), 3u);
    EXPECT_EQ(Numbers<i32>(GetListItem(set, kSetConnections, 0), kConnRoute),
              (std::vector<i32>{-30, 0, 45}));
    EXPECT_EQ(GetArrayLength(GetListItem(set, kSetConnections, 1), kConnRoute), 0u);
    EXPECT_EQ(GetU8Field(GetListItem(set, kSetConnections, 2), kConnDstInput), 2);
    ASSERT_EQ(GetListCount(set, kSetIoUnits), 2u);
    EXPECT_EQ(GetU32Field(GetListItem(set, kSetIoUnits, 0), kIoUnitAnalogIns), 4u);
    ASSERT_EQ(GetListCount(set, kSetSwitchGroups), 2u);
    EXPECT_EQ(Numbers<u32>(GetListItem(set, kSetSwitchGroups, 0), kSwitchGroupParts),
              (std::vector<u32>{100000001, 3}));
    EXPECT_EQ(GetArrayLength(GetListItem(set, kSetSwitchGroups, 1), kSwitchGroupParts), 0u);
    EXPECT_EQ(GetU8Field(GetListItem(set, kSetSwitchGroups, 1), kSwitchGroupAllOff), 1);
    const CRecord* misc = GetSubRecord(set, kSetMisc);
    EXPECT_EQ(Param(Nested(misc, 0), "prgsws"), "4");

    const CRecord* programs = GetSubRecord(holder.Root(), kDsgnPrograms);
    ASSERT_EQ(GetListCount(programs, kProgListItems), 3u);
    const CRecord* init = GetListItem(programs, kProgListItems, 0);
    EXPECT_EQ(GetU32Field(GetListItem(init, kProgValues, 1), kProgValueValue),
              std::bit_cast<u32>(0.5f));
    const CRecord* empty = GetListItem(programs, kProgListItems, 1);
    EXPECT_STREQ(GetStringField(empty, kProgName).CStr(), "");
    EXPECT_EQ(GetListCount(empty, kProgValues), 0u);
    EXPECT_STREQ(GetStringField(GetListItem(programs, kProgListItems, 2), kProgName).CStr(),
                 "L\xC3\xA4" "d\nx");
}

} // namespace
