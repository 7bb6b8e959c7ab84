// Every undoable edit writes one record whose undo restores the tree exactly (unnamed fields
// included) and whose redo repeats the edit.

#include "RecordTestSupport.h"

#include "tests/support/SetBuilder.h"

#include <gtest/gtest.h>

using namespace rectest;
using testset::New;

namespace {

// A part with a position, two inputs, a parameter list with one value, and editing state.
CRecord* NewPart(u32 id, const char* memo)
{
    // The edit cases address these values by index: the position {10, 20} and the inputs {"1k",
    // "2"} need an item 1, and the parameter list needs an item 0. Shorter contents would leave
    // those edits without a target.
    CRecord* part = testset::Part(id, FourCC("VCO0"), memo, {10, 20}, {"1k", "2"},
                                  testset::Params({testset::Param("ins", "2")}));
    SetU8Field(part, nullptr, kPartSelected, 1, false);
    SetU32Field(part, nullptr, kPartNumber, id + 1, false);
    return part;
}

// Plain values hung under a part's any-class parameter field: a CMAR whose list holds a CMRL
// and a CMSI.
CRecord* NewValues()
{
    CRecord* values = New(kFamilyYUND, kKindCMAR);
    const f32 floats[] = {0.5f, 1.5f};
    SetArrayField(values, nullptr, kValueArrayFloat, floats, 2, false);
    const u8 bytes[] = {7, 8, 9};
    SetArrayField(values, nullptr, kValueArrayU8, bytes, 3, false);
    CRecord* real = New(kFamilyYUND, kKindCMRL);
    // The flag stands before the value here, unlike in the integer and string setters. Bool and
    // float convert into each other silently, so swapped arguments could go unnoticed.
    SetFloatField(real, nullptr, kValueValu, false, 2.25f);
    InsertListRecord(values, nullptr, kValueArrayList, 0, real);
    CRecord* integer = New(kFamilyYUND, kKindCMSI);
    SetI32Field(integer, nullptr, kValueValu, -3, false);
    InsertListRecord(values, nullptr, kValueArrayList, 1, integer);
    // A null item is a real list position, so every snapshot and replay of this list has to cope
    // with a gap at index 2.
    InsertListRecord(values, nullptr, kValueArrayList, 2, nullptr);
    return values;
}

class RecordUndoTest : public RecordFixture {
public:
    // The member initializers below have already run, so mSet is valid here. All building passes a
    // null context, which keeps mQueue empty; the tests rely on that when they count records.
    RecordUndoTest()
    {
        InsertListRecord(mSet, nullptr, kSetParts, 0, NewPart(1, "osc"));
        InsertListRecord(mSet, nullptr, kSetParts, 1, NewPart(2, "lpf"));
        InsertListRecord(mSet, nullptr, kSetParts, 2, NewPart(3, "amp"));
        // Takes the place of the parameter list that NewPart gave this part. From here on Param()
        // works on part 0 and Values() on part 1.
        SetSubRecord(Part(1), nullptr, kPartParams, NewValues());
        CRecord* program = NewProgRecord();
        CRecord* value = New(kFamilyYTVX, kKindPRPR);
        SetU32Field(value, nullptr, kProgValuePart, 1, false);
        InsertListRecord(program, nullptr, kProgValues, 0, value);
        InsertListRecord(GetSubRecord(mHolder.Root(), kDsgnPrograms), nullptr, kProgListItems, 0,
                         program);
        // Comes after the whole tree is built, so that no merge identity from the setup is left
        // when a test makes its first edit.
        ClearRecordMergeIdentity();
    }

    // Takes a list position, not an id: Part(1) is the part with id 2. The accessors look the
    // record up on each call, so they still find the right one after a replay has put another
    // record in its place.
    CRecord* Part(u32 i) const { return GetListItem(mSet, kSetParts, i); }
    CRecord* Values() const { return GetSubRecord(Part(1), kPartParams); }
    CRecord* ValueItem(u32 i) const { return GetListItem(Values(), kValueArrayList, i); }
    CRecord* Param() const
    {
        return GetListItem(GetSubRecord(Part(0), kPartParams), kParamsItems, 0);
    }
    // Replays are judged by this text and not by pointers, as a restored record need not be the
    // same object.
    std::string Tree() const { return Dump(mHolder.Root()); }

    UndoQueue mQueue;
    Holder mHolder{NewDsgnRecord()};
    // Must stay declared after mHolder, whose root its initializer reads. The pointer can be kept
    // for a whole test because no edit here replaces the set itself.
    CRecord* mSet = GetSubRecord(mHolder.Root(), kDsgnSet);
};

// The table exists before any fixture does, so an edit is a captureless lambda that gets the
// fixture and the undo context as arguments and finds its records when it runs.
struct EditCase {
    const char* mWhat;
    void (*mEdit)(RecordUndoTest* t, LHandler* context);
};

// A case must visibly change the dump and write exactly one undo record, so any preparation inside
// it has to use a null context.
const EditCase kEditCases[] = {
    {"u32 field",
     [](RecordUndoTest* t, LHandler* c) { SetU32Field(t->Part(0), c, kPartType, 77, false); }},
    {"u8 field",
     [](RecordUndoTest* t, LHandler* c) {
         SetU8Field(GetSubRecord(t->mSet, kSetConfig), c, kConfigGraphs, 1, false);
     }},
    {"i32 field in a list of any class",
     [](RecordUndoTest* t, LHandler* c) { SetI32Field(t->ValueItem(1), c, kValueValu, -9, false); }},
    {"float field",
     [](RecordUndoTest* t, LHandler* c) {
         SetFloatField(t->ValueItem(0), c, kValueValu, false, -0.125f);
     }},
    {"string field five levels down",
     [](RecordUndoTest* t, LHandler* c) {
         // The levels are root, set, part, parameter list and parameter.
         SetStringField(t->Param(), c, kParamValue, LStr("a longer value"), false);
     }},
    {"string field to empty",
     [](RecordUndoTest* t, LHandler* c) { SetStringField(t->Part(2), c, kPartMemo, LStr(), false); }},
    {"whole i32 array",
     [](RecordUndoTest* t, LHandler* c) {
         // Three values replace the two of {10, 20}, so undo has to restore the length as well as
         // the contents.
         const i32 xyz[] = {-1, 2, 3};
         SetArrayField(t->Part(0), c, kPartPosition, xyz, 3, false);
     }},
    {"whole string array emptied",
     [](RecordUndoTest* t, LHandler* c) {
         SetArrayField(t->Part(0), c, kPartInputs, nullptr, 0, false);
     }},
    {"string array item",
     [](RecordUndoTest* t, LHandler* c) {
         LStr text("470n");
         SetArrayItem(t->Part(2), c, kPartInputs, 1, &text, false);
     }},
    {"float array item",
     [](RecordUndoTest* t, LHandler* c) {
         f32 x = 9.75f;
         SetArrayItem(t->Values(), c, kValueArrayFloat, 0, &x, false);
     }},
    {"u8 array item",
     [](RecordUndoTest* t, LHandler* c) {
         u8 x = 200;
         SetArrayItem(t->Values(), c, kValueArrayU8, 2, &x, false);
     }},
    {"string array insertion",
     [](RecordUndoTest* t, LHandler* c) {
         LStr text("new");
         InsertArrayItem(t->Part(0), c, kPartInputs, 1, &text);
     }},
    {"u8 array insertion at the end",
     [](RecordUndoTest* t, LHandler* c) {
         // The array holds three bytes, so 99 lies far past its end and the item is appended: {7,
         // 8, 9} becomes {7, 8, 9, 1}.
         u8 x = 1;
         InsertArrayItem(t->Values(), c, kValueArrayU8, 99, &x);
     }},
    {"string array removal",
     [](RecordUndoTest* t, LHandler* c) { RemoveArrayItem(t->Part(0), c, kPartInputs, 0); }},
    {"i32 array removal",
     [](RecordUndoTest* t, LHandler* c) { RemoveArrayItem(t->Part(2), c, kPartPosition, 1); }},
    {"list insertion of a part with a subtree",
     [](RecordUndoTest* t, LHandler* c) {
         InsertListRecord(t->mSet, c, kSetParts, 1, NewPart(9, "new"));
     }},
    {"list insertion of a null item",
     [](RecordUndoTest* t, LHandler* c) {
         InsertListRecord(t->Values(), c, kValueArrayList, 0, nullptr);
     }},
    {"list removal of a part with a subtree",
     [](RecordUndoTest* t, LHandler* c) { DeleteListRecord(t->mSet, c, kSetParts, 1); }},
    {"list removal of a deep item",
     [](RecordUndoTest* t, LHandler* c) {
         // This is the list's only item, so undo has to insert into an empty list.
         DeleteListRecord(GetSubRecord(t->Part(0), kPartParams), c, kParamsItems, 0);
     }},
    {"list move forwards",
     [](RecordUndoTest* t, LHandler* c) { MoveListRecord(t->mSet, c, kSetParts, 0, 3); }},
    {"list move backwards",
     [](RecordUndoTest* t, LHandler* c) { MoveListRecord(t->mSet, c, kSetParts, 2, 0); }},
    {"sub-record replaced by a new one",
     [](RecordUndoTest* t, LHandler* c) {
         // Filled with a null context before it is handed over, which leaves the replacement as
         // the only recorded edit.
         CRecord* misc = NewParamsRecord();
         InsertListRecord(misc, nullptr, kParamsItems, 0, New(kFamilyYUND, kKindPRAM));
         SetSubRecord(t->mSet, c, kSetMisc, misc);
     }},
    {"optional sub-record of any class dropped",
     [](RecordUndoTest* t, LHandler* c) { SetSubRecord(t->Part(1), c, kPartParams, nullptr); }},
    {"value in the program list",
     [](RecordUndoTest* t, LHandler* c) {
         CRecord* programs = GetSubRecord(t->mHolder.Root(), kDsgnPrograms);
         CRecord* value =
             GetListItem(GetListItem(programs, kProgListItems, 0), kProgValues, 0);
         SetU32Field(value, c, kProgValueValue, 0x3F800000u, false);
     }},
};

class UndoRoundTrip : public RecordUndoTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(UndoRoundTrip, UndoRestoresTheTreeAndRedoRepeatsTheEdit)
{
    const EditCase& c = GetParam();
    std::string before = Tree();
    c.mEdit(this, &mQueue);
    std::string after = Tree();
    // Without this check an edit that did nothing would pass all the comparisons below.
    ASSERT_NE(after, before) << c.mWhat;
    ASSERT_EQ(mQueue.RecordCount(), 1u) << c.mWhat;

    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), before) << c.mWhat;
    ASSERT_TRUE(mQueue.Redo());
    EXPECT_EQ(Tree(), after) << c.mWhat;
    // A second undo shows that the redo left the record fit for another replay.
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), before) << c.mWhat;
    // The count is still 1 after an undo, so it includes undone records.
    EXPECT_EQ(mQueue.RecordCount(), 1u) << "replays record nothing: " << c.mWhat;
}

// The generated test names carry just an index; mWhat in the messages tells which edit failed.
INSTANTIATE_TEST_SUITE_P(Edits, UndoRoundTrip, ::testing::ValuesIn(kEditCases));

TEST_F(RecordUndoTest, MergedEditsOfTextsAndArraysOfOtherLengthsUndoToTheFirstOldValue)
{
    std::string before = Tree();
    const char* memos[] = {"a", "a much longer memo", "xy"};
    for (const char* memo : memos)
        SetStringField(Part(0), &mQueue, kPartMemo, LStr(memo), true);
    // The lengths go from the original 2 to 2, 5 and 1, so the merged record meets both growth and
    // shrinkage, yet must keep the first old value {10, 20}.
    const i32 two[] = {1, 2}, five[] = {1, 2, 3, 4, 5}, one[] = {6};
    SetArrayField(Part(2), &mQueue, kPartPosition, two, 2, true);
    SetArrayField(Part(2), &mQueue, kPartPosition, five, 5, true);
    SetArrayField(Part(2), &mQueue, kPartPosition, one, 1, true);
    LStr shortText("s"), longText("a much longer input");
    SetArrayItem(Part(1), &mQueue, kPartInputs, 0, &longText, true);
    SetArrayItem(Part(1), &mQueue, kPartInputs, 0, &shortText, true);
    std::string after = Tree();

    // Eight edits give three records: the three memos, the three positions and the two input items
    // each merge, and a change of target starts a new record.
    EXPECT_EQ(mQueue.RecordCount(), 3u);
    ASSERT_TRUE(mQueue.Undo());
    ASSERT_TRUE(mQueue.Undo());
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), before);
    ASSERT_TRUE(mQueue.Redo());
    ASSERT_TRUE(mQueue.Redo());
    ASSERT_TRUE(mQueue.Redo());
    EXPECT_EQ(Tree(), after);
    EXPECT_STREQ(GetStringField(Part(0), kPartMemo).CStr(), "xy");
    EXPECT_EQ(GetArrayLength(Part(2), kPartPosition), 1u);
}

TEST_F(RecordUndoTest, AReplayWhosePathNoLongerResolvesDoesNothing)
{
    SetStringField(Part(2), &mQueue, kPartMemo, LStr("gone"), false);
    // The null context hides the deletion from the queue, whose record still leads to the third
    // part while only two are left.
    DeleteListRecord(mSet, nullptr, kSetParts, 2);
    std::string before = Tree();

    // True reports that a step was replayed, not that the tree changed; the redo below depends on
    // that step having been taken.
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), before);
    ASSERT_TRUE(mQueue.Redo());
    EXPECT_EQ(Tree(), before);
}

TEST_F(RecordUndoTest, ReplaysSendTheSameNoticesAsEdits)
{
    DeleteListRecord(mSet, &mQueue, kSetParts, 0);
    // Attached after the deletion, so that the log holds the notices of the undo alone.
    NoticeLog log(&mHolder);

    ASSERT_TRUE(mQueue.Undo());

    // Has to stop the test on failure, since front() and back() of an empty vector are undefined.
    ASSERT_FALSE(log.mNotices.empty());
    EXPECT_EQ(log.mNotices.front().mKind, u32(CRecordChange::kWillInsert));
    EXPECT_EQ(log.mNotices.back(), (Notice{CRecordChange::kItemInserted, mSet, kSetParts, 0, 0}));
    for (const Notice& n : log.mNotices)
        EXPECT_EQ(GetRecordRoot(n.mRecord), &mHolder);
}

} // namespace
