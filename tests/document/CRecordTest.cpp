// Records: construction and its failures, the class registry, class hooks, consistency of the
// parent links and ownership of the records handed in and out.

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace rectest;

namespace {

constexpr u32 kTest = FourCC("TEST"); // the family of this file's classes

int gHookCalls = 0;
i32 gHookResult = 0;

i32 CountingHook(i32 op, void*)
{
    if (op == kHookConstructed)
        ++gHookCalls;
    return gHookResult;
}

class RecordTest : public RecordFixture {
protected:
    void SetUp() override
    {
        gHookCalls = 0;
        gHookResult = 0;
    }
};

TEST_F(RecordTest, AFailedConstructionLeavesNothingAllocated)
{
    const CRecordField refusing[] = {FieldString(FourCC("name"), "a long default text")};
    CRecordClass refusingClass(kTest, FourCC("RFSE"), 1, refusing, CountingHook);
    const CRecordField missingSub[] = {
        FieldString(FourCC("name"), "a long default text"),
        FieldArray(FourCC("nums"), kArrayU32),
        FieldRecord(FourCC("miss"), kTest, FourCC("NONE")),
    };
    CRecordClass missingSubClass(kTest, FourCC("MISS"), 3, missingSub);
    const CRecordField refusedSub[] = {
        FieldArray(FourCC("strs"), kArrayString),
        FieldList(FourCC("list"), kTest, FourCC("RFSE")),
        FieldRecord(FourCC("sub "), kTest, FourCC("RFSE")),
    };
    CRecordClass refusedSubClass(kTest, FourCC("RSUB"), 3, refusedSub);
    const CRecordField badArray[] = {
        FieldString(FourCC("name"), "a long default text"),
        FieldArray(FourCC("bad "), 5),
    };
    CRecordClass badArrayClass(kTest, FourCC("BADA"), 2, badArray);

    gHookResult = 1;
    EXPECT_EQ(NewRecord(&refusingClass), nullptr);
    EXPECT_EQ(NewRecord(&missingSubClass), nullptr);
    EXPECT_EQ(NewRecord(&refusedSubClass), nullptr);
    EXPECT_EQ(NewRecord(&badArrayClass), nullptr);
    EXPECT_EQ(NewRecord(nullptr), nullptr);
    EXPECT_EQ(gHookCalls, 2); // the refusing class itself and as the required sub-record
    // The leak checker of the sanitizer build sees any field left behind.

    gHookResult = 0;
    CRecord* record = NewRecord(&refusedSubClass);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(GetSubRecord(record, 2), nullptr);
    DeleteRecord(record);
}

TEST_F(RecordTest, ARecordCanBeBuiltInTheCallersMemory)
{
    const CRecord* none = nullptr;
    const CRecordClass* cls = FindRecordClass(kFamilyYTVX, kKindTVXS);
    void* memory = std::malloc(RecordSize(cls));
    CRecord* record = ConstructRecord(memory, cls);
    ASSERT_EQ(record, memory);
    EXPECT_EQ(GetU8Field(GetSubRecord(record, kSetConfig), kConfigGraphs), 2);
    EXPECT_EQ(record->mParent, none);
    DestroyRecord(record);
    EXPECT_EQ(record->mClass, nullptr);
    DestroyRecord(record); // a classless record has nothing left to free
    std::free(memory);

    CRecordClass empty(kTest, FourCC("EMPT"), 0, nullptr);
    CRecord* nothing = NewRecord(&empty);
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(RecordSize(&empty), sizeof(CRecord));
    ResetRecord(nothing);
    DeleteRecord(nothing);
}

TEST_F(RecordTest, TheMostRecentlyRegisteredClassIsFoundUntilItIsDestroyed)
{
    const CRecordClass* original = FindRecordClass(kFamilyYTVX, kKindCNFG);
    ASSERT_NE(original, nullptr);
    {
        CRecordClass shadow(kFamilyYTVX, kKindCNFG, 0, nullptr);
        EXPECT_EQ(FindRecordClass(kFamilyYTVX, kKindCNFG), &shadow);
    }
    EXPECT_EQ(FindRecordClass(kFamilyYTVX, kKindCNFG), original);
    EXPECT_EQ(FindRecordClass(kFamilyYTVX, FourCC("NONE")), nullptr);
    EXPECT_EQ(FindRecordClass(kFamilyYTXS, kKindCNFG), nullptr); // the family counts too
}

TEST_F(RecordTest, FieldSearchStopsAtTheFirstUnnamedField)
{
    const CRecordField fields[] = {FieldU32(FourCC("aaaa")), FieldU32(0), FieldU32(FourCC("bbbb"))};
    CRecordClass cls(kTest, FourCC("SRCH"), 3, fields);
    EXPECT_EQ(FindFieldIndex(&cls, FourCC("aaaa")), 0);
    EXPECT_EQ(FindFieldIndex(&cls, FourCC("bbbb")), -1);
}

TEST_F(RecordTest, TheHookSeesFreshAndResetRecordsAndCanHoldBackNotices)
{
    const CRecordField fields[] = {FieldU32(FourCC("valu"), 4)};
    CRecordClass cls(kTest, FourCC("HOOK"), 1, fields, CountingHook);
    Holder holder(NewRecord(&cls));
    EXPECT_EQ(gHookCalls, 1);
    NoticeLog log(&holder);

    gHookResult = 1; // refuses: ignored after a reset, holds back every notice
    SetU32Field(holder.Root(), nullptr, 0, 9, false);
    EXPECT_EQ(GetU32Field(holder.Root(), 0), 9u);
    EXPECT_TRUE(holder.IsModified());
    ResetRecord(holder.Root());
    EXPECT_EQ(gHookCalls, 2);
    EXPECT_EQ(GetU32Field(holder.Root(), 0), 4u);
    EXPECT_TRUE(log.mNotices.empty());
    EXPECT_EQ(holder.ChangeCount(), 2u);
}

TEST_F(RecordTest, ARecordNotHeldWhereItsParentLinkPointsChangesNothing)
{
    Holder holder(NewDsgnRecord());
    CRecord* set = GetSubRecord(holder.Root(), kDsgnSet);
    NoticeLog log(&holder);

    CRecord* stray = NewRecord(FindRecordClass(kFamilyYTVX, kKindCNFG));
    stray->mParent = set; // claims the set's configuration field, which holds another record
    stray->mFieldIndex = kSetConfig;
    EXPECT_EQ(GetListIndex(stray), -1);
    EXPECT_EQ(GetRecordRoot(stray), &holder);
    SetU8Field(stray, nullptr, kConfigGraphs, 1, false);
    EXPECT_EQ(GetU8Field(stray, kConfigGraphs), 1);
    EXPECT_TRUE(log.mNotices.empty());
    EXPECT_FALSE(holder.IsModified());

    CRecord* part = NewRecord(FindRecordClass(kFamilyYTVX, kKindPART));
    part->mParent = set; // claims a list position it does not have
    part->mFieldIndex = kSetParts;
    part->mListIndex = 0;
    EXPECT_EQ(GetListIndex(part), -1);
    stray->mParent = part->mParent = nullptr;
    EXPECT_EQ(GetListIndex(stray), 0);
    DeleteRecord(stray);
    DeleteRecord(part);
}

TEST_F(RecordTest, OwnershipFollowsEveryHandOver)
{
    Holder holder(NewDsgnRecord());
    CRecord* set = GetSubRecord(holder.Root(), kDsgnSet);

    // A list takes its items, null ones included; a wrong field still takes (and deletes) it.
    EXPECT_TRUE(InsertListRecord(set, nullptr, kSetParts, 0, nullptr));
    EXPECT_TRUE(InsertListRecord(set, nullptr, kSetParts, 1,
                                 NewRecord(FindRecordClass(kFamilyYTVX, kKindPART))));
    EXPECT_FALSE(InsertListRecord(set, nullptr, kSetMisc, 0,
                                  NewRecord(FindRecordClass(kFamilyYTVX, kKindPART))));
    EXPECT_EQ(GetListCount(set, kSetParts), 2u);
    EXPECT_EQ(GetListItem(set, kSetParts, 0), nullptr);
    EXPECT_EQ(GetListIndex(GetListItem(set, kSetParts, 1)), 1);

    // Removal hands the item back detached; beyond the count there is nothing.
    EXPECT_EQ(RemoveListRecord(set, nullptr, kSetParts, 2), nullptr);
    CRecord* part = RemoveListRecord(set, nullptr, kSetParts, 1);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(GetRecordRoot(part), nullptr);
    EXPECT_EQ(part->mParent, nullptr);

    // Sub-records move into and out of parts.
    CRecord* params = NewParamsRecord();
    EXPECT_EQ(ReplaceSubRecord(part, nullptr, kPartParams, params), nullptr);
    EXPECT_EQ(params->mParent, part);
    EXPECT_EQ(ReplaceSubRecord(part, nullptr, kPartParams, nullptr), params);
    EXPECT_EQ(params->mParent, nullptr);
    SetSubRecord(part, nullptr, kPartParams, params);
    ASSERT_TRUE(InsertListRecord(set, nullptr, kSetParts, 0, part));

    // Resetting a list deletes its items; the holder deletes the rest.
    ResetField(set, kSetParts);
    EXPECT_EQ(GetListCount(set, kSetParts), 0u);
    EXPECT_TRUE(InsertListRecord(set, nullptr, kSetParts, 0,
                                 NewRecord(FindRecordClass(kFamilyYTVX, kKindPART))));
}

// A tree holds at most kRecordMaxDepth levels: an insertion, a replacement or a new
// sub-record that would make it deeper is refused before any notice, whether the tree is
// bound or detached; a record whose deep subtree went away fits again.
TEST_F(RecordTest, NoEditMakesATreeDeeperThanTheBound)
{
    const u8 kItems = 5; // CMAR 'uary'
    auto value = [] { return NewRecord(FindRecordClass(kFamilyYUND, kKindCMAR)); };
    Holder holder(value());
    std::vector<CRecord*> chain = {holder.Root()}; // chain[i] is at level i + 1
    while (chain.size() < kRecordMaxDepth) {
        ASSERT_TRUE(InsertListRecord(chain.back(), nullptr, kItems, 0, value()));
        chain.push_back(GetListItem(chain.back(), kItems, 0));
    }
    EXPECT_EQ(RecordLevel(chain.back()), kRecordMaxDepth);
    u32 changes = holder.ChangeCount();

    EXPECT_FALSE(InsertListRecord(chain.back(), nullptr, kItems, 0, value()));
    CRecord* two = value();
    ASSERT_TRUE(InsertListRecord(two, nullptr, kItems, 0, value()));
    EXPECT_FALSE(ReplaceListRecord(chain[kRecordMaxDepth - 2], kItems, 0, two));
    CRecord* param = NewRecord(FindRecordClass(kFamilyYUND, kKindPRAM));
    ASSERT_TRUE(InsertListRecord(chain[kRecordMaxDepth - 2], nullptr, kItems, 1, param));
    EXPECT_EQ(ReplaceSubRecord(param, nullptr, kParamNested, NewParamsRecord()), nullptr);
    EXPECT_EQ(GetSubRecord(param, kParamNested), nullptr);
    EXPECT_EQ(holder.ChangeCount(), changes + 1) << "only the named value's insertion";

    // Detached, the chain's top counts as level 1: one level more fits, two do not.
    CRecord* detached = RemoveListRecord(chain[0], nullptr, kItems, 0);
    ASSERT_EQ(detached, chain[1]);
    ASSERT_TRUE(InsertListRecord(chain.back(), nullptr, kItems, 0, value()));
    EXPECT_FALSE(InsertListRecord(GetListItem(chain.back(), kItems, 0), nullptr, kItems, 0,
                                  value()));
    EXPECT_TRUE(InsertListRecord(GetListItem(chain.back(), kItems, 0), nullptr, kItems, 0,
                                 nullptr))
        << "a null item takes no level";

    // Cut short, the chain fits under a few more levels again.
    DeleteListRecord(chain[8], nullptr, kItems, 0);
    CRecord* deep = value();
    for (u32 i = 0; i < 40; ++i) {
        CRecord* top = value();
        ASSERT_TRUE(InsertListRecord(top, nullptr, kItems, 0, deep));
        deep = top;
    }
    EXPECT_TRUE(InsertListRecord(chain[8], nullptr, kItems, 0, deep));
    EXPECT_TRUE(InsertListRecord(holder.Root(), nullptr, kItems, 0, detached));
    EXPECT_EQ(RecordLevel(GetListItem(chain[8], kItems, 0)), 10u);
}

TEST_F(RecordTest, ValuesOfTheWrongKindReadAsZero)
{
    CRecord* part = NewRecord(FindRecordClass(kFamilyYTVX, kKindPART));
    SetStringField(part, nullptr, kPartMemo, LStr("memo"), false);
    SetI32Field(part, nullptr, kPartId, -1, false);
    EXPECT_EQ(GetU32Field(part, kPartId), 0xFFFFFFFFu);
    EXPECT_EQ(GetI32Field(part, kPartId), -1);
    EXPECT_EQ(part->Slot(kPartId).mBits, 0xFFFFFFFFull); // zero-extended
    EXPECT_EQ(GetU32Field(part, kPartMemo), 0u);
    EXPECT_STREQ(GetStringField(part, kPartId).CStr(), "");
    EXPECT_EQ(GetFloatField(part, kPartId), 0.0f);
    EXPECT_EQ(GetSubRecord(part, kPartMemo), nullptr);
    EXPECT_EQ(GetArrayLength(part, kPartMemo), 0u);
    EXPECT_EQ(GetArrayData(part, kPartPosition), nullptr);
    EXPECT_EQ(GetU32Field(part, 200), 0u);
    SetU8Field(part, nullptr, kPartSelected, 0xFF, false);
    SetU32Field(part, nullptr, kPartSelected, 0x1234, false); // truncated to the field's width
    EXPECT_EQ(GetU8Field(part, kPartSelected), 0x34);
    SetBoolField(part, nullptr, kPartSelected, true, false);
    EXPECT_EQ(GetU8Field(part, kPartSelected), 1);
    DeleteRecord(part);
}

TEST_F(RecordTest, RawArrayWritesAreSilentAndMayCopyFromThemselves)
{
    Holder holder(NewDsgnRecord());
    CRecord* set = GetSubRecord(holder.Root(), kDsgnSet);
    InsertListRecord(set, nullptr, kSetParts, 0,
                     NewRecord(FindRecordClass(kFamilyYTVX, kKindPART)));
    CRecord* part = GetListItem(set, kSetParts, 0);
    holder.SetModified(false);
    NoticeLog log(&holder);

    LStr texts[] = {LStr("a"), LStr("b"), LStr("c")};
    ASSERT_TRUE(SetArrayRaw(part, kPartInputs, texts, 3));
    EXPECT_TRUE(log.mNotices.empty());
    EXPECT_FALSE(holder.IsModified());

    // The array's own elements as the source.
    const LStr* own = static_cast<const LStr*>(GetArrayData(part, kPartInputs));
    ASSERT_TRUE(SetArrayRaw(part, kPartInputs, own + 1, 2));
    SetArrayField(part, nullptr, kPartInputs, GetArrayData(part, kPartInputs), 2, false);
    InsertArrayItem(part, nullptr, kPartInputs, 0, GetArrayData(part, kPartInputs));
    EXPECT_EQ(Dump(part), "PART{0,0,\"\",[],[b b c],null,0,0}");
    EXPECT_FALSE(SetArrayRaw(part, kPartMemo, texts, 1));
}

} // namespace
