// Which undo records the editing functions open: the process-wide last-edit identity decides
// whether a value edit asks to merge into the newest record.

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <bit>

using namespace rectest;

namespace {

// Drives the record editing functions with a queue that logs each edit opened on it, and checks
// whether the edit asked for a new record, a merge or a structural one. Most tests make one edit,
// let something happen, make a second edit and look at the newest log entry; Undo then shows which
// old value was kept. The last-edit identity is shared across holders and outlives a test, so the
// fixture builds its parts first and clears the identity last.
class RecordMergeTest : public RecordFixture {
protected:
    RecordMergeTest()
    {
        // Inserted without a queue, so the parts themselves leave no undo records to be counted
        // later.
        for (u32 i = 0; i < 2; ++i)
            InsertListRecord(mSet, nullptr, kSetParts, i,
                             NewRecord(FindRecordClass(kFamilyYTVX, kKindPART)));
        // The identity names a record by address, and a new test's part may lie where an earlier
        // test's part was.
        ClearRecordMergeIdentity();
    }

    CRecord* Part(u32 i) const { return GetListItem(mSet, kSetParts, i); }
    // Needs at least one opened edit, since back() on an empty list is undefined.
    u8 LastMode() const { return mQueue.OpenedEdits().back().mMode; }

public:
    // Declared before the holders and therefore destroyed after them. The members are public
    // because the table's lambdas are not members of the fixture.
    UndoQueue mQueue;
    Holder mHolder{NewDsgnRecord()};
    // A second, separate tree for edits that happen outside mHolder.
    Holder mOther{NewDsgnRecord()};
    // Initialized from mHolder, so it has to stay declared after it.
    CRecord* mSet = GetSubRecord(mHolder.Root(), kDsgnSet);
    CRecord* mPart = nullptr; // the part edited by the merge table
};

TEST_F(RecordMergeTest, TwoMergingEditsOfOneValueMakeOneRecordThatUndoesToTheFirstOldValue)
{
    SetU32Field(Part(0), &mQueue, kPartType, 5, true);
    SetU32Field(Part(0), &mQueue, kPartType, 6, true);

    // The merged record keeps the first old value and the last new one: 0 to 5 and 5 to 6 become 0
    // to 6.
    EXPECT_EQ(mQueue.RecordCount(), 1u);
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(GetU32Field(Part(0), kPartType), 0u);
    ASSERT_TRUE(mQueue.Redo());
    EXPECT_EQ(GetU32Field(Part(0), kPartType), 6u);

    // An edit that does not ask to merge still becomes the identity: the next one merges.
    SetU32Field(Part(0), &mQueue, kPartType, 7, false);
    // 6 to 7 opened the second record and 7 to 8 joins it, so one Undo goes back to 6.
    SetU32Field(Part(0), &mQueue, kPartType, 8, true);
    EXPECT_EQ(mQueue.RecordCount(), 2u);
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(GetU32Field(Part(0), kPartType), 6u);
}

struct BetweenCase {
    const char* mWhat;
    // A plain function pointer, so the lambdas can capture nothing; what they need comes in as
    // arguments.
    void (*mBetween)(RecordMergeTest* t, UndoQueue* q, CRecord* set, CRecord* other);
    // The mode expected of the edit that follows mBetween.
    u8 mSecondMode;
};

// Two merging edits of the type of part 0 with something between them.
class MergeTable : public RecordMergeTest, public ::testing::WithParamInterface<BetweenCase> {};

CRecord* PartOf(CRecord* set, u32 i)
{
    return GetListItem(set, kSetParts, i);
}

const BetweenCase kBetweenCases[] = {
    {"nothing", [](RecordMergeTest*, UndoQueue*, CRecord*, CRecord*) {}, kUndoMerge},
    {"an undoable edit of another field",
     [](RecordMergeTest*, UndoQueue* q, CRecord* set, CRecord*) {
         SetU32Field(PartOf(set, 0), q, kPartId, 9, true);
     },
     kUndoNewRecord},
    {"an undoable edit of the same field of another part",
     [](RecordMergeTest*, UndoQueue* q, CRecord* set, CRecord*) {
         SetU32Field(PartOf(set, 1), q, kPartType, 9, true);
     },
     kUndoNewRecord},
    {"an undoable edit that sets another field to its current value",
     [](RecordMergeTest*, UndoQueue* q, CRecord* set, CRecord*) {
         // A fresh part's id is already 0, so nothing changes, yet opening the edit is enough to
         // displace the previous one.
         SetU32Field(PartOf(set, 0), q, kPartId, 0, true);
     },
     kUndoNewRecord},
    {"an edit of another field without undo",
     [](RecordMergeTest*, UndoQueue*, CRecord* set, CRecord*) {
         // Without a queue no edit is opened, and a single-value write then leaves the identity as
         // it was.
         SetU32Field(PartOf(set, 0), nullptr, kPartId, 9, true);
     },
     kUndoMerge},
    {"an undoable insertion into a list",
     [](RecordMergeTest*, UndoQueue* q, CRecord* set, CRecord*) {
         InsertListRecord(set, q, kSetConnections, 0,
                          NewRecord(FindRecordClass(kFamilyYTVX, kKindCONN)));
     },
     kUndoNewRecord},
    {"an undoable move of another list",
     [](RecordMergeTest*, UndoQueue* q, CRecord* set, CRecord*) {
         // Fills the list without the queue, so that the move is the only undoable step here.
         for (u32 i = 0; i < 2; ++i)
             InsertListRecord(set, nullptr, kSetIoUnits, i,
                              NewRecord(FindRecordClass(kFamilyYTVX, kKindIOUN)));
         MoveListRecord(set, q, kSetIoUnits, 0, 2);
     },
     kUndoNewRecord},
    {"an undoable insertion into an array",
     [](RecordMergeTest*, UndoQueue* q, CRecord* set, CRecord*) {
         i32 x = 1;
         InsertArrayItem(PartOf(set, 1), q, kPartPosition, 0, &x);
     },
     kUndoNewRecord},
    {"an undoable replacement of a sub-record",
     [](RecordMergeTest*, UndoQueue* q, CRecord* set, CRecord*) {
         SetSubRecord(set, q, kSetMisc, NewParamsRecord());
     },
     kUndoNewRecord},
    {"a reset of another record",
     [](RecordMergeTest*, UndoQueue*, CRecord* set, CRecord*) {
         // Takes no undo context and touches a different record, but still ends merging.
         ResetRecord(GetSubRecord(set, kSetConfig));
     },
     kUndoNewRecord},
    {"a move without undo that renumbers the part",
     [](RecordMergeTest* t, UndoQueue*, CRecord* set, CRecord*) {
         // The pointer is taken before the move, because afterwards index 0 names the other part
         // and the second edit has to reach the same record.
         t->mPart = PartOf(set, 0);
         MoveListRecord(set, nullptr, kSetParts, 0, 2);
     },
     kUndoNewRecord},
    {"an undoable edit of another holder's tree",
     [](RecordMergeTest*, UndoQueue* q, CRecord*, CRecord* other) {
         // There is one identity rather than one per holder, so an edit in another tree displaces
         // it as well.
         SetU8Field(GetSubRecord(other, kSetConfig), q, kConfigGraphs, 1, true);
     },
     kUndoNewRecord},
    {"an array-item write without undo of another item index",
     [](RecordMergeTest*, UndoQueue*, CRecord* set, CRecord*) {
         i32 xy[] = {1, 2};
         // Gives the array two items, so that the item written next exists.
         SetArrayRaw(PartOf(set, 1), kPartPosition, xy, 2);
         // The item index is part of the identity and is noted even without undo. A single-value
         // edit counts as index 0, so index 1 here makes the next edit start a new record.
         SetArrayItem(PartOf(set, 1), nullptr, kPartPosition, 1, &xy[0], false);
     },
     kUndoNewRecord},
    {"an array-item write without undo of the same item index",
     [](RecordMergeTest*, UndoQueue*, CRecord* set, CRecord*) {
         i32 xy[] = {1, 2};
         SetArrayRaw(PartOf(set, 1), kPartPosition, xy, 2);
         // Index 0 equals that of the single-value edit, so the merge goes ahead although this
         // write was to another record and field.
         SetArrayItem(PartOf(set, 1), nullptr, kPartPosition, 0, &xy[1], false);
     },
     kUndoMerge},
    {"a whole-array write without undo",
     [](RecordMergeTest*, UndoQueue*, CRecord* set, CRecord*) {
         // A write of the whole array does not count as item 0, so it ends merging like a
         // different index does.
         SetArrayField(PartOf(set, 1), nullptr, kPartPosition, nullptr, 0, false);
     },
     kUndoNewRecord},
};

TEST_P(MergeTable, TheSecondEditMergesOnlyWhenNothingElseBecameTheLastEdit)
{
    const BetweenCase& c = GetParam();
    // Held as a pointer, not an index, because one of the cases renumbers the parts between the
    // two edits.
    mPart = Part(0);
    SetU32Field(mPart, &mQueue, kPartType, 1, true);
    // If the first edit had merged into something older, the second mode would say nothing about
    // the step between.
    ASSERT_EQ(LastMode(), kUndoNewRecord);
    c.mBetween(this, &mQueue, mSet, GetSubRecord(mOther.Root(), kDsgnSet));
    SetU32Field(mPart, &mQueue, kPartType, 2, true);
    // Only the newest entry counts; edits opened by the step between lie before it in the log.
    EXPECT_EQ(LastMode(), c.mSecondMode) << "between: " << c.mWhat;
}

// Each row runs as a test of its own with a fresh fixture, so rows cannot affect one another.
INSTANTIATE_TEST_SUITE_P(Between, MergeTable, ::testing::ValuesIn(kBetweenCases));

TEST_F(RecordMergeTest, ArrayEditsMergeOnlyForTheSameItem)
{
    LStr a("a"), b("b");
    LStr two[] = {a, b};
    CRecord* part = Part(0);
    SetArrayField(part, nullptr, kPartInputs, two, 2, false);

    // Each edit really changes the array: from a,b to b,b, then a,b, then a,a, then the whole a,b,
    // then only a, and finally b.
    SetArrayItem(part, &mQueue, kPartInputs, 0, &b, true);
    EXPECT_EQ(LastMode(), kUndoNewRecord);
    SetArrayItem(part, &mQueue, kPartInputs, 0, &a, true);
    EXPECT_EQ(LastMode(), kUndoMerge);
    SetArrayItem(part, &mQueue, kPartInputs, 1, &a, true);
    EXPECT_EQ(LastMode(), kUndoNewRecord);
    // A whole-array edit does not continue an item edit, and the last step shows the same the
    // other way round.
    SetArrayField(part, &mQueue, kPartInputs, two, 2, true);
    EXPECT_EQ(LastMode(), kUndoNewRecord);
    // Merges although the length drops from 2 to 1: the array's record and field are compared, not
    // its size.
    SetArrayField(part, &mQueue, kPartInputs, two, 1, true);
    EXPECT_EQ(LastMode(), kUndoMerge);
    SetArrayItem(part, &mQueue, kPartInputs, 0, &b, true);
    EXPECT_EQ(LastMode(), kUndoNewRecord);
}

TEST_F(RecordMergeTest, AValueSetToItselfOpensAnUnchangedEditAndRecordsNothing)
{
    SetU32Field(Part(0), &mQueue, kPartId, 4, false);
    // Empties the log only. The baselines below are taken after it, so the setup edit is not
    // counted.
    mQueue.ClearOpened();
    size_t records = mQueue.RecordCount();
    u32 changes = mHolder.ChangeCount();
    NoticeLog log(&mHolder);

    SetU32Field(Part(0), &mQueue, kPartId, 4, false);

    ASSERT_EQ(mQueue.OpenedEdits().size(), 1u);
    // The queue still hears of the edit, marked as unchanged, but keeps no record; the holder
    // counts no change and sends no notice.
    EXPECT_EQ(mQueue.OpenedEdits()[0].mChange, kUndoUnchanged);
    EXPECT_EQ(mQueue.RecordCount(), records);
    EXPECT_EQ(mHolder.ChangeCount(), changes);
    EXPECT_TRUE(log.mNotices.empty());
}

// Floats compare by their bits, as single values and as array items: -0 over 0 is a change,
// the same NaN again is none (and another NaN is a change).
TEST_F(RecordMergeTest, FloatEditsCompareTheBits)
{
    struct Case {
        u32 mOld;
        u32 mNew;
        bool mChanged;
    };
    const Case cases[] = {
        {0x00000000u, 0x80000000u, true},  // 0 to -0
        {0x80000000u, 0x00000000u, true},  // -0 to 0
        {0x7FC00000u, 0x7FC00000u, false}, // the same quiet NaN
        {0x7FC00000u, 0x7FC00001u, true},  // another NaN
        {0x3F800000u, 0x3F800000u, false}, // 1 to 1
    };
    Holder value(NewRecord(FindRecordClass(kFamilyYUND, kKindCMRL)));
    Holder values(NewRecord(FindRecordClass(kFamilyYUND, kKindCMAR)));
    const u8 floats = 3; // CMAR 'rela'
    f32 zero = 0.0f;
    // Creates the one item that the loop overwrites; SetArrayItem replaces an item and does not
    // add one.
    SetArrayField(values.Root(), nullptr, floats, &zero, 1, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mOld << " to " << c.mNew);
        const f32 before = std::bit_cast<f32>(c.mOld), after = std::bit_cast<f32>(c.mNew);
        const u8 expected = c.mChanged ? kUndoChanged : kUndoUnchanged;

        // The old value is set without the queue, which leaves the edit under test as the only one
        // opened.
        SetFloatField(value.Root(), nullptr, 0, false, before);
        mQueue.ClearOpened();
        SetFloatField(value.Root(), &mQueue, 0, false, after);
        ASSERT_EQ(mQueue.OpenedEdits().size(), 1u);
        EXPECT_EQ(mQueue.OpenedEdits()[0].mChange, expected);
        // Compared as bits because == would take 0 for -0 and would reject a NaN against itself.
        EXPECT_EQ(std::bit_cast<u32>(GetFloatField(value.Root(), 0)), c.mNew);

        SetArrayItem(values.Root(), nullptr, floats, 0, &before, false);
        mQueue.ClearOpened();
        SetArrayItem(values.Root(), &mQueue, floats, 0, &after, false);
        ASSERT_EQ(mQueue.OpenedEdits().size(), 1u);
        EXPECT_EQ(mQueue.OpenedEdits()[0].mChange, expected);
        EXPECT_EQ(*static_cast<const u32*>(GetArrayData(values.Root(), floats)), c.mNew);
    }
}

// The last edit is named by its record's address; a record made where a deleted one lay must
// not continue the dead record's undo record.
TEST_F(RecordMergeTest, ARecordMadeWhereTheLastEditedOneLayStartsARecordOfItsOwn)
{
    const CRecordClass* partClass = FindRecordClass(kFamilyYTVX, kKindPART);
    CRecord* first = Part(0);
    SetU32Field(first, &mQueue, kPartType, 5, true);
    ASSERT_EQ(mQueue.RecordCount(), 1u);

    // Removed and destroyed without undo; a new part is built in the same memory and put in
    // the same place, also without undo.
    ASSERT_EQ(RemoveListRecord(mSet, nullptr, kSetParts, 0), first);
    // Ends the record but leaves its memory in place, so the next line can build at exactly that
    // address instead of relying on the allocator to reuse it.
    DestroyRecord(first);
    CRecord* second = ConstructRecord(first, partClass);
    ASSERT_EQ(second, first);
    // 7 differs from the old part's 5 and from the initial 0, so the value after Undo tells whose
    // record was undone.
    SetU32Field(second, nullptr, kPartType, 7, false);
    ASSERT_TRUE(InsertListRecord(mSet, nullptr, kSetParts, 0, second));

    // Same address, same field and a request to merge: everything matches except that the record
    // is a new one. Had it merged, Undo would bring back the dead part's 0 instead of 7.
    SetU32Field(second, &mQueue, kPartType, 9, true);
    EXPECT_EQ(LastMode(), kUndoNewRecord);
    EXPECT_EQ(mQueue.RecordCount(), 2u);
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(GetU32Field(Part(0), kPartType), 7u) << "the new part's own value comes back";
}

TEST_F(RecordMergeTest, StructuralEditsOpenStructuralRecordsWithTheHolderAsContext)
{
    InsertListRecord(mSet, &mQueue, kSetConnections, 0,
                     NewRecord(FindRecordClass(kFamilyYTVX, kKindCONN)));
    // Swaps the two parts, so Part(0) below is the one that was second.
    MoveListRecord(mSet, &mQueue, kSetParts, 1, 0);
    DeleteListRecord(mSet, &mQueue, kSetConnections, 0);
    u32 x = 3;
    InsertArrayItem(Part(0), &mQueue, kPartPosition, 0, &x);
    RemoveArrayItem(Part(0), &mQueue, kPartPosition, 0);
    SetSubRecord(Part(0), &mQueue, kPartParams, NewParamsRecord());

    // Six calls, six edits: the removals open their own instead of cancelling the insertions
    // before them.
    ASSERT_EQ(mQueue.OpenedEdits().size(), 6u);
    for (const UndoQueue::Opened& opened : mQueue.OpenedEdits()) {
        EXPECT_EQ(opened.mMode, kUndoStructural);
        EXPECT_EQ(opened.mChange, kUndoChanged);
        EXPECT_EQ(opened.mHolder, &mHolder);
    }
}

TEST_F(RecordMergeTest, NoRecordIsOpenedWithoutAContextOrAHolder)
{
    SetU32Field(Part(0), nullptr, kPartType, 3, true);
    CRecord* loose = NewRecord(FindRecordClass(kFamilyYTVX, kKindPART));
    // The queue is there but the record belongs to no holder, which is enough to open nothing.
    SetU32Field(loose, &mQueue, kPartType, 3, true);
    DeleteRecord(loose);
    CRecord* params = NewParamsRecord();
    // The same holds for a structural edit, here with a null item put into the list.
    InsertListRecord(params, &mQueue, kParamsItems, 0, nullptr);
    DeleteRecord(params);

    EXPECT_TRUE(mQueue.OpenedEdits().empty());
}

} // namespace

namespace {

TEST_F(RecordMergeTest, TheServiceIsFoundAlongTheContextsChainOrNotAtAll)
{
    LHandler pane(&mQueue); // a handler whose chain passes the queue
    SetU32Field(Part(0), &pane, kPartType, 1, false);
    // The edit was given the pane, yet the record landed in the queue that the pane's chain leads
    // to.
    EXPECT_EQ(mQueue.RecordCount(), 1u);
    EXPECT_EQ(FindUndoService(&pane), &mQueue);

    LHandler app(nullptr);
    LHandler lonely(&app); // a chain without a queue: the edit happens, nothing is recorded
    // Does not ask to merge, so a recorded edit would have raised the count to 2; staying at 1
    // shows that none was made.
    SetU32Field(Part(0), &lonely, kPartType, 2, false);
    EXPECT_EQ(GetU32Field(Part(0), kPartType), 2u);
    EXPECT_EQ(mQueue.RecordCount(), 1u);
    EXPECT_EQ(FindUndoService(&lonely), nullptr);
    EXPECT_EQ(FindUndoService(nullptr), nullptr);
}

} // namespace
