// The set editing operations: parts with unique ids, positions and inputs, wires (one per
// input), numbering, selection, parameter attributes, and their notices and undo steps.

#include "document/CUndoQ.h"
#include "document/IoAssign.h"
#include "document/Params.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"

#include "SetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace settest;

namespace {

// Drives the set editing functions on a set held by the fixture and checks the resulting lists,
// notices and undo records. Tests prepare parts with AddPart, whose fixed ids let wires name them,
// and then make the edits under test with an undo queue. Setup passes a null undo context, so the
// record counts cover just the edits being tested. Dumps taken before an edit are compared after
// undo to show that the whole set came back, and redo is checked on the new state.
class SetEditingTest : public SetFixture {
protected:
    u32 Id(u32 part) const { return GetU32Field(Part(part), kPartId); }

    // A part of the type with the id, appended without undo.
    void AddPart(u32 type, u32 id)
    {
        CRecord* part = NewPartRecord(mSet, type);
        // The id is set before the part joins the list, overwriting whatever NewPartRecord chose,
        // so that tests can refer to parts by numbers they picked.
        SetU32Field(part, nullptr, kPartId, id, false);
        InsertListRecord(mSet, nullptr, kSetParts, PartCount(), part);
    }

    // Gives source part id, output, destination part id and input: "1.1>2.1" is output 1 of part 1
    // into input 1 of part 2. The u8 values are promoted to int by to_string, so they print as
    // numbers.
    std::string WireText(u32 i) const
    {
        const CRecord* w = Wire(i);
        return std::to_string(GetU32Field(w, kConnSrcPart)) + "." +
               std::to_string(GetU8Field(w, kConnSrcOutput)) + ">" +
               std::to_string(GetU32Field(w, kConnDstPart)) + "." +
               std::to_string(GetU8Field(w, kConnDstInput));
    }
};

TEST_F(SetEditingTest, ANewPartIsAppendedWithItsDefaultsAndUndoneInOneStep)
{
    std::string before = SetDump();
    rectest::NoticeLog log(&mHolder);
    i32 index = NewPartAt(mSet, &mQueue, kPartTypeVCO0, 40, -8);
    ASSERT_EQ(index, 0);
    CRecord* part = Part(0);
    CRecord* params = GetPartParams(part);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(GetU32Field(part, kPartType), kPartTypeVCO0);
    EXPECT_NE(Id(0), 0u);
    CPartPos pos = GetPartPos(part);
    EXPECT_EQ(pos.mX, 40);
    EXPECT_EQ(pos.mY, -8);
    EXPECT_EQ(GetArrayLength(part, kPartInputs), 4u);

    // About to insert, attached (the part, its parameters, its one value), inserted.
    const CRecord* sync = GetListItem(params, kParamsItems, 0);
    // The first notice carries the future index 0 as its item, before the part is in the list. The
    // attach notices then go from parent to child, and the insertion in the set is announced last,
    // when the tree is complete.
    const std::vector<rectest::Notice> expected = {
        {CRecordChange::kWillInsert, part, kNoField, 0, kNoIndex},
        {CRecordChange::kTreeAttached, part, kNoField, kNoIndex, 0},
        {CRecordChange::kTreeAttached, params, kNoField, kNoIndex, 0},
        {CRecordChange::kTreeAttached, sync, kNoField, kNoIndex, 0},
        {CRecordChange::kItemInserted, mSet, kSetParts, 0, 0},
    };
    EXPECT_EQ(log.mNotices, expected);
    // Creating the part, its id, its position and its parameters must add up to one undo record,
    // or one undo would leave a half-made part.
    EXPECT_EQ(mQueue.RecordCount(), 1u);
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(SetDump(), before);
    ASSERT_TRUE(mQueue.Redo());
    EXPECT_EQ(PartCount(), 1u);
    EXPECT_EQ(GetU32Field(Part(0), kPartType), kPartTypeVCO0);
}

TEST_F(SetEditingTest, AnInsertedPartKeepsAFreeIdAndLosesATakenOne)
{
    AddPart(kPartTypeADD0, 500);
    CRecord* free = NewPartRecord(mSet, kPartTypeADD0);
    SetU32Field(free, nullptr, kPartId, 501, false);
    // Id 501 is unused and survives. The part goes in at index 0, which pushes part 500 to index
    // 1.
    ASSERT_TRUE(InsertPartUniqueId(mSet, &mQueue, 0, free));
    EXPECT_EQ(Id(0), 501u);

    CRecord* taken = NewPartRecord(mSet, kPartTypeADD0);
    SetU32Field(taken, nullptr, kPartId, 500, false);
    ASSERT_TRUE(InsertPartUniqueId(mSet, &mQueue, 1, taken));
    // Id 500 is in use, so the newcomer gets another, which may be neither 0 nor that of a part
    // already there. The older part, now at index 2, keeps 500, since wires refer to parts by id.
    EXPECT_NE(Id(1), 500u);
    EXPECT_NE(Id(1), 501u);
    EXPECT_NE(Id(1), 0u);
    EXPECT_EQ(GetU32Field(Part(2), kPartId), 500u);
}

TEST_F(SetEditingTest, MovesOfOnePartMergeAndAnotherPartsMoveDoesNot)
{
    AddPart(kPartTypeADD0, 1);
    AddPart(kPartTypeADD0, 2);
    SetPartPos(Part(0), &mQueue, {1, 1});
    SetPartPos(Part(0), &mQueue, {2, 2});
    SetPartPos(Part(0), &mQueue, {3, 3});
    SetPartPos(Part(1), &mQueue, {9, 9});
    // Three moves of the first part make one record and the move of the second part makes another.
    EXPECT_EQ(mQueue.RecordCount(), 2u);
    ASSERT_TRUE(mQueue.Undo());
    ASSERT_TRUE(mQueue.Undo());
    // The undo goes back past all three moves, to a part that had no position stored at all.
    EXPECT_EQ(GetArrayLength(Part(0), kPartPosition), 0u);
    EXPECT_TRUE(mQueue.Redo());
    EXPECT_EQ(GetPartPos(Part(0)).mX, 3); // the merged step redoes to the last move

    // A position needs two numbers. With a single 7 stored, both coordinates read as 0, not as 7
    // and 0.
    const i32 one[] = {7};
    SetArrayField(Part(1), nullptr, kPartPosition, one, 1, false);
    CPartPos pos = GetPartPos(Part(1));
    EXPECT_EQ(pos.mX, 0);
    EXPECT_EQ(pos.mY, 0);
}

TEST_F(SetEditingTest, ReducingInputsKeepsTheFirstValuesAndDropsWiresBeyondThem)
{
    AddPart(kPartTypeLFO0, 1);
    AddPart(kPartTypeMUX0, 2);
    // Input values are text, and "1k" is read as 1000 further down.
    LStr values[] = {LStr("0"), LStr("1k"), LStr("2"), LStr("3")};
    SetArrayField(Part(1), nullptr, kPartInputs, values, 4, false);
    ConnectParts(mSet, nullptr, 1, 0, 2, 3, nullptr);
    ConnectParts(mSet, nullptr, 1, 1, 2, 1, nullptr);

    // Four inputs become three, so inputs 0 to 2 keep their values and the "3" of input 3 goes.
    // The wires are left alone by this call.
    ResizePartInputs(Part(1), &mQueue, 3);
    EXPECT_EQ(GetArrayLength(Part(1), kPartInputs), 3u);
    EXPECT_FLOAT_EQ(PartInputValue(Part(1), 1), 1000.0f);
    EXPECT_FLOAT_EQ(PartInputValue(Part(1), 3), 0.0f); // an input it no longer has
    // Has to follow the resize, because it judges wires by the number of inputs the part has now.
    // The wire into input 3 goes and the one into input 1 stays.
    DropDanglingConnections(mSet, &mQueue, Part(1));
    ASSERT_EQ(WireCount(), 1u);
    EXPECT_EQ(WireText(0), "1.1>2.1");
    // The resize and the removal of wires are separate records here, which is why two undos are
    // needed to get both back.
    EXPECT_EQ(mQueue.RecordCount(), 2u);

    ASSERT_TRUE(mQueue.Undo());
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(GetArrayLength(Part(1), kPartInputs), 4u);
    EXPECT_FLOAT_EQ(PartInputValue(Part(1), 3), 3.0f);
    EXPECT_EQ(WireCount(), 2u);

    // Growing gives empty values; the count stays within a wire's reach.
    ResizePartInputs(Part(1), &mQueue, 1000);
    // The request for 1000 is cut to the limit. Index 4 is the first input added beyond the four
    // restored ones, and its text is empty.
    EXPECT_EQ(GetArrayLength(Part(1), kPartInputs), kMaxPartInputs);
    EXPECT_STREQ(static_cast<const LStr*>(GetArrayData(Part(1), kPartInputs))[4].CStr(), "");
    size_t records = mQueue.RecordCount();
    ResizePartInputs(Part(1), &mQueue, kMaxPartInputs); // the same count: nothing
    EXPECT_EQ(mQueue.RecordCount(), records);
}

TEST_F(SetEditingTest, AWireIntoAWiredInputReplacesItInOneStep)
{
    AddPart(kPartTypeLFO0, 1);
    AddPart(kPartTypeVCO0, 2);
    AddPart(kPartTypeVCA0, 3);
    // Three offsets are stored with the wire and read back in the same order.
    const i32 route[] = {4, 8, -12};
    ASSERT_TRUE(ConnectParts(mSet, &mQueue, 1, 0, 3, 1, route));
    i32 offsets[3] = {};
    GetWireRouteOffsets(Wire(0), offsets);
    EXPECT_EQ(offsets[0], 4);
    EXPECT_EQ(offsets[2], -12);

    std::string before = SetDump();
    // Input 1 of part 3 already has a wire from part 1. An input takes one wire, so the old one is
    // removed and the new one added, and both changes form a single undo record.
    ASSERT_TRUE(ConnectParts(mSet, &mQueue, 2, 1, 3, 1, nullptr));
    ASSERT_EQ(WireCount(), 1u);
    EXPECT_EQ(WireText(0), "2.1>3.1");
    GetWireRouteOffsets(Wire(0), offsets);
    EXPECT_EQ(offsets[0], 0); // no route given: offsets read as 0
    EXPECT_EQ(mQueue.RecordCount(), 2u);
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(SetDump(), before);
    ASSERT_TRUE(mQueue.Redo());
    EXPECT_EQ(WireText(0), "2.1>3.1");

    size_t records = mQueue.RecordCount();
    // Refused calls return false and must leave no undo record, which the count taken above
    // confirms.
    EXPECT_FALSE(ConnectParts(mSet, &mQueue, 2, 1, 3, 1, nullptr)); // the same wire again
    EXPECT_FALSE(ConnectParts(mSet, &mQueue, 9, 0, 3, 0, nullptr)); // no part 9
    EXPECT_FALSE(ConnectParts(mSet, &mQueue, 1, 0, 9, 0, nullptr));
    // Input 300 does not fit the wire's byte; it must not land on input 44.
    EXPECT_FALSE(ConnectParts(mSet, &mQueue, 1, 0, 3, 300, nullptr));
    // Output 256 has the same problem: cut to a byte it would become output 0.
    EXPECT_FALSE(ConnectParts(mSet, &mQueue, 1, 256, 3, 0, nullptr));
    EXPECT_EQ(mQueue.RecordCount(), records);
    EXPECT_EQ(WireCount(), 1u);
    // Input 254 fits in a byte and is not wired yet, so this wire is added as a second one and
    // replaces nothing.
    EXPECT_TRUE(ConnectParts(mSet, &mQueue, 1, 0, 3, 254, nullptr));
    EXPECT_EQ(WireText(1), "1.0>3.254");
}

TEST_F(SetEditingTest, AWireReplacementIsOneStepOfTheDocumentsQueue)
{
    AddPart(kPartTypeLFO0, 1);
    AddPart(kPartTypeVCA0, 2);
    // Made without undo, so the queue is still empty when the replacement is recorded.
    ConnectParts(mSet, nullptr, 1, 0, 2, 1, nullptr);
    std::string before = SetDump();
    CUndoQ queue;
    ASSERT_TRUE(ConnectParts(mSet, &queue, 1, 2, 2, 1, nullptr));
    EXPECT_EQ(WireText(0), "1.2>2.1");
    ASSERT_TRUE(queue.Undo());
    EXPECT_EQ(SetDump(), before);
    // A second undo finds nothing, which proves that removal and insertion went into the queue as
    // one step.
    EXPECT_FALSE(queue.Undo());
    ASSERT_TRUE(queue.Redo());
    EXPECT_EQ(WireText(0), "1.2>2.1");
}

TEST_F(SetEditingTest, PartsOfOneTypeAreNumberedInListOrder)
{
    AddPart(kPartTypeVCO0, 1);
    AddPart(kPartTypeLFO0, 2);
    AddPart(kPartTypeVCO0, 3);
    AddPart(kPartTypeVCO0, 4);
    NumberPartsByType(mSet);
    std::vector<u32> numbers;
    for (u32 i = 0; i < PartCount(); ++i)
        numbers.push_back(GetU32Field(Part(i), kPartNumber));
    // The three parts of type VCO0 count 1, 2, 3 in list order. The single LFO0 gets 0, because a
    // type with one part is not numbered.
    EXPECT_EQ(numbers, (std::vector<u32>{1, 0, 2, 3}));
    EXPECT_EQ(CountPrecedingPartsOfType(mSet, Part(3)), 2u);
    EXPECT_TRUE(HasPartOfType(mSet, kPartTypeLFO0));
    EXPECT_FALSE(HasPartOfType(mSet, kPartTypeKBD0));

    {
        rectest::NoticeLog log(&mHolder);
        NumberPartsByType(mSet); // nothing changes: no notices
        EXPECT_TRUE(log.mNotices.empty());
    }
    // Index 3 goes first, so that the deletion does not shift the part at index 2. One VCO0 is
    // left, and its number returns to 0.
    DeleteListRecord(mSet, nullptr, kSetParts, 3);
    DeleteListRecord(mSet, nullptr, kSetParts, 2);
    NumberPartsByType(mSet);
    EXPECT_EQ(GetU32Field(Part(0), kPartNumber), 0u);
}

TEST_F(SetEditingTest, SelectionIsReadAndClearedWithoutUndo)
{
    for (u32 id = 1; id <= 3; ++id)
        AddPart(kPartTypeADD0, id);
    u32 index = 9;
    EXPECT_FALSE(FirstSelectedPart(mSet, &index));
    EXPECT_EQ(SingleSelectedPart(mSet), nullptr);
    SetU8Field(Part(1), nullptr, kPartSelected, 1, false);
    EXPECT_TRUE(FirstSelectedPart(mSet, &index));
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(SingleSelectedPart(mSet), Part(1));
    SetU8Field(Part(2), nullptr, kPartSelected, 1, false);
    // With two parts selected there is no single one, so the result is null and not the first of
    // them.
    EXPECT_EQ(SingleSelectedPart(mSet), nullptr);

    // Cleared after the selections above, so the later check shows that deselecting does not mark
    // the set as modified.
    mHolder.SetModified(false);
    DeselectAllParts(mSet);
    EXPECT_FALSE(FirstSelectedPart(mSet, &index));
    EXPECT_EQ(mQueue.RecordCount(), 0u);
    EXPECT_FALSE(mHolder.IsModified());
}

TEST_F(SetEditingTest, IoUnitsAndSwitchGroupsAreAppendedUndoably)
{
    EXPECT_EQ(AddIOUnit(mSet, &mQueue), 0);
    EXPECT_EQ(AddIOUnit(mSet, &mQueue), 1);
    EXPECT_EQ(AddSwitchGroup(mSet, &mQueue), 0);
    EXPECT_EQ(GetListCount(mSet, kSetIoUnits), 2u);
    EXPECT_EQ(GetU32Field(GetListItem(mSet, kSetIoUnits, 0), kIoUnitDigitalIns), 0u);
    // Takes back the newest step, the switch group; the two IO units were separate steps before
    // it.
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(GetListCount(mSet, kSetSwitchGroups), 0u);
    EXPECT_EQ(AddIOUnit(mHolder.Root(), &mQueue), -1); // not a set
}

TEST_F(SetEditingTest, ProgramFlagsAndAssignmentsNeedParameters)
{
    AddPart(kPartTypeSWT0, 1); // has a parameter list
    AddPart(kPartTypeSUB0, 2); // has none
    EXPECT_FALSE(GetPartPrgFlag(Part(0)));
    SetPartPrgFlag(&mQueue, Part(0), true);
    EXPECT_TRUE(GetPartPrgFlag(Part(0)));
    EXPECT_STREQ(GetParamString(GetPartParams(Part(0)), "prg", "").CStr(), "1");
    SetPartPrgFlag(&mQueue, Part(0), false);
    EXPECT_FALSE(GetPartPrgFlag(Part(0)));
    SetPartPrgFlag(&mQueue, Part(1), true);
    EXPECT_FALSE(GetPartPrgFlag(Part(1)));
    // Setting the flag on a part without a parameter list is ignored, and must not create a list
    // just to hold the flag.
    EXPECT_EQ(GetPartParams(Part(1)), nullptr);
    EXPECT_EQ(GetPartParams(mSet), GetSubRecord(mSet, kSetMisc)); // the set's own list
}

// Which notices the set document treats as parameter and assignment changes.
TEST_F(SetEditingTest, ParameterAndAssignmentChangesAreRecognised)
{
    AddPart(kPartTypeADD0, 1);
    AddPart(kPartTypeSWT0, 2);
    struct Seen {
        std::vector<std::string> mLines;
    } seen;
    // The lambda captures nothing and reaches the log through the context pointer. It records a
    // line when a change counts as a parameter or an assignment change and skips other notices.
    CRecordListener callback = [](void* context, CRecordChange* change) {
        u32 index = 99;
        std::string line = IsPartParamsChange(change) ? "params" : "-";
        if (IsPartIoAssignChange(change, &index))
            line += " assign " + std::to_string(index);
        if (line != "-")
            static_cast<Seen*>(context)->mLines.push_back(line);
    };
    mHolder.AddListener(&seen, callback);

    SetParam(GetPartParams(Part(0)), nullptr, "ins", LStr("3"));
    EXPECT_EQ(seen.mLines, (std::vector<std::string>{"params"}));
    seen.mLines.clear();
    SetPartIoAssign(nullptr, Part(1), "do", IoAssign{1, 0, 2});
    // The "do" entry inserted, then ty, un and od inserted into its nested list (each an
    // attach and an insertion; attaches of parameter records count as parameter changes).
    ASSERT_FALSE(seen.mLines.empty());
    for (const std::string& line : seen.mLines)
        EXPECT_TRUE(line == "params" || line == "params assign 1") << line;
    // One insertion for the "do" entry and three for its nested values. The part's index in the
    // set, 1, must be reported for the nested ones too.
    EXPECT_EQ(std::count(seen.mLines.begin(), seen.mLines.end(), "params assign 1"), 4);
    seen.mLines.clear();
    // The type is a field of the part itself and "fnprog" belongs to the set's own list, so
    // neither counts as a change of a part's parameters.
    SetU32Field(Part(0), nullptr, kPartType, kPartTypeSUB0, false);
    SetParam(GetPartParams(mSet), nullptr, "fnprog", LStr("1"));
    EXPECT_TRUE(seen.mLines.empty());
    // Removed with the same context and callback it was added with, before the local log goes out
    // of scope.
    mHolder.RemoveListener(&seen, callback);
}

} // namespace
