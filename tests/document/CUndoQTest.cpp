// The undo queue: every edit becomes a record in the ring file and replays from it; merged
// edits, groups and composite steps make one step each; the menu texts follow the history;
// the history stops at the oldest record the ring keeps.

#include "UndoTestSupport.h"


#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace undotest;
using rectest::Notice;
using rectest::NoticeLog;

namespace {

// Adds to the fixture one check shared by the tests below. It needs an empty history before the
// edits under test, because it demands that a single undo leaves nothing more to undo.
class UndoQTest : public UndoFixture {
protected:
    // The newest step undoes to before, as the only step, and redoes to after.
    void ExpectOneStep(const std::string& before, const std::string& after)
    {
        // A failed ASSERT here returns from the helper alone, and the calling test goes on. That
        // is why the tests call it as their last statement.
        ASSERT_TRUE(mQueue.Undo());
        EXPECT_EQ(Tree(), before);
        EXPECT_FALSE(mQueue.CanUndo());
        ASSERT_TRUE(mQueue.Redo());
        EXPECT_EQ(Tree(), after);
    }
};

// ---- Every edit replays from the file ------------------------------------------------------

struct EditCase {
    const char* mWhat;
    // A plain function pointer, so the lambdas of the table cannot capture anything. They get the
    // tree and the queue as arguments and find their target from the set.
    void (*mEdit)(CRecord* set, LHandler* context);
};

// Stands in for the fixture's Part(), which the captureless lambdas of the table cannot call.
CRecord* PartOf(CRecord* set, u32 i)
{
    return GetListItem(set, kSetParts, i);
}

// One row for each kind of edit. A row must change the starting tree, since EditReplay compares
// the snapshots before and after and fails when they are equal.
const EditCase kEditCases[] = {
    {"u32 field",
     [](CRecord* s, LHandler* c) {
         SetU32Field(PartOf(s, 0), c, kPartType, 7, false);
     }},
    {"u8 field",
     [](CRecord* s, LHandler* c) {
         SetU8Field(GetSubRecord(s, kSetConfig), c, kConfigGraphs, 1, false);
     }},
    {"string field",
     [](CRecord* s, LHandler* c) {
         SetStringField(PartOf(s, 1), c, kPartMemo, LStr("a memo"), false);
     }},
    {"whole array",
     [](CRecord* s, LHandler* c) {
         const i32 xyz[] = {-1, 2, 3};
         SetArrayField(PartOf(s, 2), c, kPartPosition, xyz, 3, false);
     }},
    {"string array item inserted",
     [](CRecord* s, LHandler* c) {
         // The item is passed by address, so for a string array that is the address of an LStr and
         // not of its characters.
         LStr text("1k");
         InsertArrayItem(PartOf(s, 0), c, kPartInputs, 0, &text);
     }},
    {"array item removed",
     [](CRecord* s, LHandler* c) {
         RemoveArrayItem(PartOf(s, 1), c, kPartPosition, 0);
     }},
    {"list item inserted with a subtree",
     [](CRecord* s, LHandler* c) { InsertListRecord(s, c, kSetParts, 1, NewPart(9)); }},
    {"list item removed",
     [](CRecord* s, LHandler* c) { DeleteListRecord(s, c, kSetParts, 0); }},
    {"list item moved",
     [](CRecord* s, LHandler* c) { MoveListRecord(s, c, kSetParts, 0, 3); }},
    {"sub-record replaced",
     [](CRecord* s, LHandler* c) {
         // Replacing with null takes the sub-record away, so the undo has to bring the whole old
         // params record back from the file.
         SetSubRecord(PartOf(s, 2), c, kPartParams, nullptr);
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EditCase. Without it a failing case is printed as raw bytes.
void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << c.mWhat;
}

class EditReplay : public UndoQTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditReplay, UndoRestoresTheTreeAndRedoRepeatsTheEditFromTheFile)
{
    const EditCase& c = GetParam();
    std::string before = Tree();
    c.mEdit(mSet, &mQueue);
    std::string after = Tree();
    // Stops a row whose edit does nothing. With equal snapshots the comparisons below could not
    // tell a working replay from one that does nothing.
    ASSERT_NE(after, before) << c.mWhat;
    ASSERT_TRUE(mQueue.CanUndo()) << c.mWhat;

    // The second round replays the record after it has already been undone and redone once, which
    // shows that a replay leaves the record in the file usable.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(mQueue.Undo()) << c.mWhat;
        EXPECT_EQ(Tree(), before) << c.mWhat;
        EXPECT_FALSE(mQueue.CanUndo()) << c.mWhat;
        ASSERT_TRUE(mQueue.Redo()) << c.mWhat;
        EXPECT_EQ(Tree(), after) << c.mWhat;
        EXPECT_FALSE(mQueue.CanRedo()) << c.mWhat;
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, EditReplay, ::testing::ValuesIn(kEditCases));

// ---- Merging -------------------------------------------------------------------------------

TEST_F(UndoQTest, TwoMergingEditsOfOneValueMakeOneRecordWithTheFirstOldAndTheLastNewValue)
{
    // The merge flag is set on an empty history. There is nothing to join, so this edit starts the
    // record that the next one merges into.
    SetU32Field(Part(0), &mQueue, kPartType, 5, true);
    u64 oneRecord = Ring().EndOfNewest();
    SetU32Field(Part(0), &mQueue, kPartType, 6, true);

    // The end has not moved, so the second edit rewrote the first record instead of adding one
    // behind it.
    EXPECT_EQ(Ring().EndOfNewest(), oneRecord);
    ASSERT_TRUE(mQueue.Undo());
    // The undo must skip the intermediate 5. The merged record keeps the old value of the first
    // edit and the new value 6 of the last.
    EXPECT_EQ(GetU32Field(Part(0), kPartType), FourCC("VCO0"));
    EXPECT_FALSE(mQueue.CanUndo());
    ASSERT_TRUE(mQueue.Redo());
    EXPECT_EQ(GetU32Field(Part(0), kPartType), 6u);
}

TEST_F(UndoQTest, MergedTextsAndArraysOfOtherLengthsKeepTheirFirstOldValue)
{
    std::string before = Tree();
    // The new texts are 1, 33, 2 and 0 characters long, so the open record has to grow and shrink
    // while the old text in it stays intact.
    for (const char* memo : {"a", "a much longer memo than the first", "xy", ""})
        SetStringField(Part(0), &mQueue, kPartMemo, LStr(memo), true);
    const i32 two[] = {1, 2}, five[] = {1, 2, 3, 4, 5}, one[] = {6};
    // This edit asks to merge too, but the newest record belongs to the memo of another part, so
    // it starts a second record. The arrays of 1 and 2 items then merge into that one.
    SetArrayField(Part(1), &mQueue, kPartPosition, five, 5, true);
    SetArrayField(Part(1), &mQueue, kPartPosition, one, 1, true);
    SetArrayField(Part(1), &mQueue, kPartPosition, two, 2, true);
    std::string after = Tree();

    ASSERT_TRUE(mQueue.Undo());
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_FALSE(mQueue.CanUndo()) << "two records, one per merged value";
    EXPECT_EQ(Tree(), before);
    ASSERT_TRUE(mQueue.Redo());
    ASSERT_TRUE(mQueue.Redo());
    EXPECT_EQ(Tree(), after);
}

TEST_F(UndoQTest, AnInsertionBetweenTwoMergingEditsMakesThreeSteps)
{
    std::string s0 = Tree();
    SetU32Field(Part(0), &mQueue, kPartType, 5, true);
    std::string s1 = Tree();
    InsertListRecord(mSet, &mQueue, kSetParts, 3, NewPart(4));
    std::string s2 = Tree();
    // The same value as in the first edit, but the newest record is now the insertion. Merging
    // past it would change the order of the history, so a third record starts.
    SetU32Field(Part(0), &mQueue, kPartType, 6, true);

    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), s2);
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), s1);
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), s0);
    // The fourth undo must be refused, which proves that the three edits made exactly three steps.
    EXPECT_FALSE(mQueue.Undo());
}

TEST_F(UndoQTest, AfterAnUndoAMergingEditStartsANewRecordAndRedoIsGone)
{
    SetU32Field(Part(0), &mQueue, kPartType, 5, false);
    SetU32Field(Part(1), &mQueue, kPartType, 6, false);
    ASSERT_TRUE(mQueue.Undo());
    std::string s1 = Tree();

    // The undone record of this same value lies just ahead of the cursor. Reopening it would bring
    // an undone step back, so the edit writes a new record there and the redo is lost.
    SetU32Field(Part(1), &mQueue, kPartType, 7, true);
    EXPECT_FALSE(mQueue.CanRedo());
    // The cursor stands at the end of the newest record, so no record is left ahead of it to redo.
    EXPECT_EQ(Ring().Cursor(), Ring().EndOfNewest());
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), s1) << "the edit after the undo is a step of its own";
}

TEST_F(UndoQTest, AnEditThatStoresTheCurrentValueRecordsNothing)
{
    // Gives the ring one real record, so that the end and the generation read below belong to a
    // history that is not empty.
    SetU32Field(Part(0), &mQueue, kPartType, 5, false);
    u64 end = Ring().EndOfNewest();
    u32 generation = Ring().Generation();

    SetU32Field(Part(1), &mQueue, kPartType, FourCC("VCO0"), false);
    SetStringField(Part(1), &mQueue, kPartMemo, LStr(), true);

    EXPECT_EQ(Ring().EndOfNewest(), end);
    EXPECT_EQ(Ring().Generation(), generation) << "the menu texts stay valid";
    // An edit that finds nothing to store must not leave a record open behind it.
    EXPECT_FALSE(Ring().IsBusy());
}

// A drag over the values 1, 2, 2, 3: the repeated value keeps the merge open, so the drag
// is one step.
TEST_F(UndoQTest, AMergingRunThatRevisitsAValueIsOneStep)
{
    std::string before = Tree();
    // The second 2 equals the stored value and records nothing. If it also ended the run, the 3
    // would start a second step and the CanUndo check in ExpectOneStep would fail.
    for (u32 value : {1u, 2u, 2u, 3u})
        SetU32Field(Part(0), &mQueue, kPartType, value, true);
    ExpectOneStep(before, Tree());
}

TEST_F(UndoQTest, AMergingEditAfterStoringTheSameValueDoesNotMergeIntoAnotherValuesRecord)
{
    std::string s0 = Tree();
    SetU32Field(Part(0), &mQueue, kPartType, 5, false);
    std::string s1 = Tree();
    SetU32Field(Part(1), &mQueue, kPartType, FourCC("VCO0"), false); // already so
    // The newest record still belongs to Part(0), because the edit above wrote nothing. Asking to
    // merge must therefore start a record for Part(1). Joined to the older one, both changes would
    // go back in a single undo.
    SetU32Field(Part(1), &mQueue, kPartType, 9, true);

    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), s1);
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), s0);
}

// ---- Groups, streams and steps -------------------------------------------------------------

// Five edits in one group, opened through the queue's stream or through the scope.
class GroupWays : public UndoQTest, public ::testing::WithParamInterface<bool> {};

// The parameter chooses the way in: false opens the group through the stream, true through the
// scope. Both must give the same history.
TEST_P(GroupWays, AGroupOfFiveUndoesInReverseOrderAndRedoesInOrderAsOneStep)
{
    SetU32Field(Part(2), &mQueue, kPartId, 30, false); // a step before the group
    std::string before = Tree();
    {
        // Both objects are declared in either case, but just one gets the queue. The other stays
        // idle, without a BeginGroup or with a null context. The end of the block closes the
        // group, so the snapshot after it is of a finished step.
        CUndoStrm stream;
        if (!GetParam())
            stream.BeginGroup(&mQueue, LStr("Edit Parts"));
        CUndoGroup scope(GetParam() ? &mQueue : nullptr, LStr("Edit Parts"));
        for (u32 i = 0; i < 3; ++i)
            SetU32Field(Part(i), &mQueue, kPartType, 100 + i, false);
        SetU32Field(Part(0), &mQueue, kPartId, 10, true);
        SetU32Field(Part(0), &mQueue, kPartId, 11, true); // no merging inside a group
    }
    std::string after = Tree();
    // The log is attached after the group is closed, so it holds the notices of the replays and
    // none from the edits themselves.
    NoticeLog log(&mHolder);

    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), before);
    // Newest edit first: the two changes of the id, then the types of parts 2, 1 and 0. The id
    // appears twice because both of its edits are kept, although they asked to merge.
    const std::vector<Notice> undone = {
        {CRecordChange::kFieldChanged, Part(0), kPartId, 0, 0},
        {CRecordChange::kFieldChanged, Part(0), kPartId, 0, 0},
        {CRecordChange::kFieldChanged, Part(2), kPartType, 0, 2},
        {CRecordChange::kFieldChanged, Part(1), kPartType, 0, 1},
        {CRecordChange::kFieldChanged, Part(0), kPartType, 0, 0},
    };
    EXPECT_EQ(log.mNotices, undone);

    log.mNotices.clear();
    ASSERT_TRUE(mQueue.Redo());
    EXPECT_EQ(Tree(), after);
    // Redo runs the edits in their first order, so the expected list is the undo list read
    // backwards.
    const std::vector<Notice> redone(undone.rbegin(), undone.rend());
    EXPECT_EQ(log.mNotices, redone);

    ASSERT_TRUE(mQueue.Undo());
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_FALSE(mQueue.CanUndo()) << "the group and the edit before it: two steps";
}

// Bool() runs each test with false and then with true, so the stream comes first and the scope
// second.
INSTANTIATE_TEST_SUITE_P(StreamOrScope, GroupWays, ::testing::Bool());

// Starting from parts A, B, C, the insertion gives N, A, B, C, the move A, B, C, N and the
// deletion A, C, N. The indices depend on the edits before them, so the undo has to go strictly
// backwards.
TEST_F(UndoQTest, NestedGroupsAndStructuralEditsInsideThemAreOneStep)
{
    std::string before = Tree();
    {
        CUndoGroup outer(&mQueue, LStr("Paste"));
        InsertListRecord(mSet, &mQueue, kSetParts, 0, NewPart(7));
        {
            CUndoStrm inner;
            inner.BeginGroup(&mQueue, LStr("ignored inside"));
            // The target index counts positions before the part is taken out, so moving 0 to 4
            // puts it at index 3, where the next line finds it.
            MoveListRecord(mSet, &mQueue, kSetParts, 0, 4);
            SetStringField(Part(3), &mQueue, kPartMemo, LStr("moved"), true);
        }
        DeleteListRecord(mSet, &mQueue, kSetParts, 1);
    }
    ExpectOneStep(before, Tree());
}

TEST_F(UndoQTest, EditsMadeWhileAReplayRunsRecordNothing)
{
    // A listener that answers every change with an undoable edit of its own.
    class Reactor {
    public:
        Reactor(CRecordRoot* holder, CRecord* part, CUndoQ* queue)
            : mHolder(holder), mPart(part), mQueue(queue)
        {
            mHolder->AddListener(this, &Reactor::Callback);
        }
        // The listener is registered under this object's address and must be removed with the same
        // pair, because the holder outlives the reactor.
        ~Reactor() { mHolder->RemoveListener(this, &Reactor::Callback); }

    private:
        static void Callback(void* context, CRecordChange* change)
        {
            auto* self = static_cast<Reactor*>(context);
            // The reactor's own edit raises a notice as well. Without this test it would answer
            // itself without end.
            if (change->mRecord != self->mPart)
                SetU32Field(self->mPart, self->mQueue, kPartId,
                            GetU32Field(self->mPart, kPartId) + 1, false);
        }
        CRecordRoot* mHolder;
        CRecord* mPart;
        CUndoQ* mQueue;
    };
    // Made before the reactor is attached, so the one reaction that the test counts comes from the
    // undo.
    SetU32Field(Part(0), &mQueue, kPartType, 5, false);
    Reactor reactor(&mHolder, Part(2), &mQueue);
    u64 end = Ring().EndOfNewest();

    ASSERT_TRUE(mQueue.Undo());
    // The id goes from 3 to 4: the undo raised one change outside the reactor's part and was
    // answered once.
    EXPECT_EQ(GetU32Field(Part(2), kPartId), 4u) << "the reaction happened";
    EXPECT_EQ(Ring().EndOfNewest(), end);
    // A recorded reaction would have been a new step and would have dropped the redo. That it is
    // still possible shows the reaction stayed out of the history.
    EXPECT_TRUE(mQueue.CanRedo());
}

TEST_F(UndoQTest, WithoutAQueueOnTheChainTheEditHappensAndNothingIsRecorded)
{
    // A handler without a parent, so the search along its chain ends without finding a queue. A
    // null context below must behave the same way.
    LHandler elsewhere(nullptr);
    {
        CUndoStrm group;
        group.BeginGroup(&elsewhere, LStr("x"));
        EXPECT_FALSE(group.IsAttached());
        // Made inside a group that found no queue, to show that an unattached stream does not keep
        // the edit from happening.
        SetU32Field(Part(0), &elsewhere, kPartType, 5, false);
        CUndoStrm none;
        none.BeginGroup(nullptr, LStr("y"));
        EXPECT_FALSE(none.IsAttached());
    }
    EXPECT_EQ(GetU32Field(Part(0), kPartType), 5u);
    // The ring's end is still 0, so no byte of a record was written, not even for the two groups.
    EXPECT_EQ(Ring().EndOfNewest(), 0u);
    EXPECT_FALSE(mQueue.CanUndo());
}

TEST_F(UndoQTest, ResetQueueEmptiesTheHistoryButNotWhileARecordIsOpen)
{
    SetU32Field(Part(0), &mQueue, kPartType, 5, false);
    SetU32Field(Part(0), &mQueue, kPartType, 6, false);
    ASSERT_TRUE(mQueue.Undo());
    {
        CUndoGroup group(&mQueue);
        // Makes sure the group's record has content while the reset is asked for. The reset must
        // do nothing here, as clearing the ring would pull the open record away from its writer.
        SetU32Field(Part(1), &mQueue, kPartType, 7, false);
        CUndoStrm reset;
        reset.ResetQueue(&mQueue);
    }
    EXPECT_TRUE(mQueue.CanUndo());

    CUndoStrm reset;
    reset.ResetQueue(&mQueue);
    EXPECT_FALSE(mQueue.CanUndo());
    EXPECT_FALSE(mQueue.CanRedo());
    EXPECT_FALSE(Ring().IsBusy());
    // The merge flag has no record to join after the reset. The edit starts the new history, and
    // its old value is the 5 that the undo above left in the tree.
    SetU32Field(Part(0), &mQueue, kPartType, 8, true);
    EXPECT_EQ(Ring().Cursor(), Ring().EndOfNewest());
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(GetU32Field(Part(0), kPartType), 5u);
}

// ---- Composite steps -----------------------------------------------------------------------

struct Assignment {
    u32 mPart;
    const char* mKey;
    const char* mValue;
    u8 mScopeMode; // what a caller of the scope that tracks its own targets asks for
};

// The step lists hold indices into mOps, in rising order. {0, 2} means that the first assignment
// is a step by itself and the next two form the second. The last index must be that of the last
// op, or the final state gets no snapshot.
struct AssignCase {
    const char* mWhat;
    bool mKeysExist; // every part starts with "ai" and "di"
    std::vector<Assignment> mOps;
    // After which op each undo step ends, through the stream and through the scope.
    std::vector<u32> mStreamSteps;
    std::vector<u32> mScopeSteps;
};

// In the case of the made key, the first assignment changes the structure and its record is not
// reopened. The second therefore starts a step and the third merges into it, giving {0, 2}. In the
// last case the stream keeps the parts apart, giving {0, 1}, while the scope obeys its caller,
// giving {1}.
const AssignCase kAssignCases[] = {
    {"one key of one part three times", true,
     {{0, "ai", "1", kUndoNewRecord}, {0, "ai", "2", kUndoMerge}, {0, "ai", "3", kUndoMerge}},
     {2}, {2}},
    {"the same key of two parts", true,
     {{0, "ai", "1", kUndoNewRecord}, {1, "ai", "2", kUndoNewRecord}},
     {0, 1}, {0, 1}},
    {"two keys of one part", true,
     {{0, "ai", "1", kUndoNewRecord},
      {0, "di", "2", kUndoNewRecord},
      {0, "ai", "3", kUndoNewRecord}},
     {0, 1, 2}, {0, 1, 2}},
    {"a key made by the first of three assignments", false,
     {{2, "ai", "1", kUndoNewRecord}, {2, "ai", "2", kUndoMerge}, {2, "ai", "3", kUndoMerge}},
     {0, 2}, {0, 2}},
    {"the same key made in two parts", false,
     {{0, "ai", "1", kUndoNewRecord}, {1, "ai", "2", kUndoNewRecord}},
     {0, 1}, {0, 1}},
    // The scope leaves merging to its caller; a step merged over two targets still undoes and
    // redoes both of its groups.
    {"a step its caller merged over two parts", true,
     {{0, "ai", "1", kUndoNewRecord}, {1, "ai", "2", kUndoMerge}},
     {0, 1}, {1}},
};

// The test parameter is a tuple, which GoogleTest prints element by element, so this is used for
// the first one.
void PrintTo(const AssignCase& c, std::ostream* out)
{
    *out << c.mWhat;
}

// Through the stream every assignment asks to merge, and the merge key keeps other keys and
// parts apart; through the scope the caller asks only for repeats.
class AssignSteps : public UndoQTest,
                    public ::testing::WithParamInterface<std::tuple<AssignCase, bool>> {};

TEST_P(AssignSteps, EachStepUndoesAndRedoesToItsOwnSnapshot)
{
    const AssignCase& c = std::get<0>(GetParam());
    bool byScope = std::get<1>(GetParam());
    // The keys are made with a null context and leave no record. Otherwise the undo loop would
    // find more steps than the case lists.
    if (c.mKeysExist) {
        for (u32 i = 0; i < 3; ++i) {
            AssignEdits(nullptr, Params(i), "ai", "0");
            AssignEdits(nullptr, Params(i), "di", "0");
        }
    }
    const std::vector<u32>& stepEnds = byScope ? c.mScopeSteps : c.mStreamSteps;
    std::vector<std::string> snapshots = {Tree()};
    u32 step = 0;
    for (u32 k = 0; k < c.mOps.size(); ++k) {
        const Assignment& a = c.mOps[k];
        if (byScope)
            AssignByScope(&mQueue, Params(a.mPart), a.mKey, a.mValue, a.mScopeMode);
        else
            AssignByStream(&mQueue, Params(a.mPart), a.mKey, a.mValue);
        // Takes a snapshot just where a step ends. With {0, 2} the state after op 1 is skipped,
        // because op 2 merges over it and no undo or redo may stop there.
        if (step < stepEnds.size() && stepEnds[step] == k) {
            snapshots.push_back(Tree());
            ++step;
        }
    }

    // Snapshot 0 is the start, so there is one undo fewer than snapshots. The refused undo after
    // the loop catches a case that made more steps than expected.
    for (size_t i = snapshots.size() - 1; i > 0; --i) {
        ASSERT_TRUE(mQueue.Undo()) << c.mWhat;
        EXPECT_EQ(Tree(), snapshots[i - 1]) << c.mWhat << ", undo to step " << i - 1;
    }
    EXPECT_FALSE(mQueue.Undo()) << c.mWhat;
    for (size_t i = 1; i < snapshots.size(); ++i) {
        ASSERT_TRUE(mQueue.Redo()) << c.mWhat;
        EXPECT_EQ(Tree(), snapshots[i]) << c.mWhat << ", redo to step " << i;
    }
    EXPECT_FALSE(mQueue.Redo()) << c.mWhat;
}

// Each of the six cases runs through the stream and through the scope, which makes twelve tests.
INSTANTIATE_TEST_SUITE_P(Assignments, AssignSteps,
                         ::testing::Combine(::testing::ValuesIn(kAssignCases), ::testing::Bool()));

TEST_F(UndoQTest, StepsOfOneKindMergeOnlyWithTheirOwnReplayFunction)
{
    for (u32 i = 0; i < 2; ++i)
        AssignEdits(nullptr, Params(i), "ai", "0");
    std::string before = Tree();
    AssignByScope(&mQueue, Params(0), "ai", "1", kUndoNewRecord);
    std::string middle = Tree();
    // Another composite operation asking to merge with the same context.
    {
        // The last row of kAssignCases merges the same pair of assignments into one step. Here the
        // second one comes with another replay function, and a merged record could be replayed by
        // just one of the two, so the request to merge must be turned down.
        CUndoCompositeStep other(&mQueue, AssignUndo, kUndoMerge);
        AssignEdits(&mQueue, Params(1), "ai", "2");
    }

    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), middle);
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), before);
}

// ---- The history's length ------------------------------------------------------------------

class SmallRingTest : public UndoFixture {
protected:
    // The small capacity makes the ring wrap after a modest number of edits.
    SmallRingTest() : UndoFixture(kCapacity) {}
    static constexpr u64 kCapacity = 4096;
};

TEST_F(SmallRingTest, TheRingKeepsTheNewestRecordsAndUndoStopsAtTheOldestKept)
{
    SetU32Field(Part(0), &mQueue, kPartType, 1, false);
    // The first record starts at 0, so its end is also its length.
    const u64 length = Ring().EndOfNewest(); // every record of this test has this length
    // Records start while the cursor is below the capacity: ceil(C / L) fit before the first
    // wrap. Afterwards each new record gives up the one it overwrites and the one its end
    // reaches, so ceil(C / L) - 1 stay, during the whole second run.
    const u64 firstRun = (kCapacity + length - 1) / length;
    // With a length of 100, for example, 41 records fit: the last starts at 4000 and ends at 4100,
    // past the capacity. The total is then 61, which stops halfway through the second run, so the
    // undos have to cross the wrap.
    const u32 total = u32(firstRun + firstRun / 2);
    for (u32 v = 2; v <= total; ++v) {
        SetU32Field(Part(0), &mQueue, kPartType, v, false);
        if (v == firstRun) {
            EXPECT_EQ(Ring().WrapEnd(), 0u);
        }
        if (v == firstRun + 1) {
            // The old run ended past the capacity, at 4100 in the example, and this mark tells
            // where its last record stops.
            EXPECT_EQ(Ring().WrapEnd(), firstRun * length);
            EXPECT_EQ(Ring().EndOfNewest(), length) << "the first record after the wrap is at 0";
        }
    }

    u32 undone = 0;
    while (mQueue.Undo()) {
        ++undone;
        // Each edit stored its own number, so the value shows which record was undone. In the
        // example, records 22 to 61 are left, and 40 undos lead back to the value 21.
        ASSERT_EQ(GetU32Field(Part(0), kPartType), total - undone);
    }
    EXPECT_EQ(undone, firstRun - 1);
    EXPECT_FALSE(mQueue.CanUndo());
    EXPECT_EQ(Ring().Cursor(), Ring().Oldest());

    u32 redone = 0;
    while (mQueue.Redo())
        ++redone;
    EXPECT_EQ(redone, undone);
    EXPECT_EQ(GetU32Field(Part(0), kPartType), total);
}

TEST_F(SmallRingTest, ARecordLargerThanTheRingIsKeptAloneAndReplaysWhole)
{
    SetU32Field(Part(0), &mQueue, kPartType, 1, false);
    std::string before = Tree();
    {
        CUndoGroup group(&mQueue, LStr("Add"));
        // One group of forty subtrees makes a single record. Each part goes in at index 0, so the
        // part there at the end is the last one made.
        for (u32 i = 0; i < 40; ++i)
            InsertListRecord(mSet, &mQueue, kSetParts, 0, NewPart(100 + i));
    }
    std::string after = Tree();
    EXPECT_GT(Ring().EndOfNewest(), kCapacity);

    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), before);
    // The big record started below the capacity and ran on past it instead of wrapping, so the
    // small record at the start of the ring is still whole.
    EXPECT_TRUE(mQueue.CanUndo()) << "nothing else was written yet";
    ASSERT_TRUE(mQueue.Redo());
    EXPECT_EQ(Tree(), after);

    SetU32Field(Part(0), &mQueue, kPartType, 2, false); // wraps and gives the big record up
    ASSERT_TRUE(mQueue.Undo());
    // The wrap took both older records, so the newest edit is all that can be undone and the tree
    // stops at the state after the group.
    EXPECT_FALSE(mQueue.CanUndo());
    EXPECT_EQ(Tree(), after);
}

// ---- Menu texts ----------------------------------------------------------------------------

class UndoTextTest : public rectest::RecordFixture {};

TEST_F(UndoTextTest, TheTextsNameTheNewestRecordOrArePlain)
{
    // Uses a tree and a queue of its own, because the texts are handed to the queue's constructor.
    Holder holder(NewDsgnRecord());
    CRecord* set = GetSubRecord(holder.Root(), kDsgnSet);
    // The order is plain undo, plain redo, named undo, named redo. The name of the record replaces
    // %0.
    CUndoQ queue(CUndoQ::kDefaultCapacity,
                 {LStr("Undo"), LStr("Redo"), LStr("Undo %0"), LStr("Redo %0")});
    EXPECT_STREQ(queue.UndoText().CStr(), "Undo");
    EXPECT_STREQ(queue.RedoText().CStr(), "Redo");

    {
        CUndoGroup group(&queue, LStr("Add Part"));
        InsertListRecord(set, &queue, kSetParts, 0, NewPart(1));
    }
    EXPECT_STREQ(queue.UndoText().CStr(), "Undo Add Part");
    SetU32Field(GetListItem(set, kSetParts, 0), &queue, kPartType, 5, false);
    EXPECT_STREQ(queue.UndoText().CStr(), "Undo") << "the newest record has no name";

    ASSERT_TRUE(queue.Undo());
    // Undo names the record behind the cursor and redo the one ahead of it. The undone edit had no
    // name, so the redo text is plain while the undo text names the group again.
    EXPECT_STREQ(queue.UndoText().CStr(), "Undo Add Part");
    EXPECT_STREQ(queue.RedoText().CStr(), "Redo");
    ASSERT_TRUE(queue.Undo());
    EXPECT_STREQ(queue.UndoText().CStr(), "Undo");
    EXPECT_STREQ(queue.RedoText().CStr(), "Redo Add Part");
}

} // namespace
