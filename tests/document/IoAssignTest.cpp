// IO assignments: reading with defaults, and the undo steps of SetIoAssign. Only a repeated
// assignment of one key of one part merges into the step before it; undo and redo of every
// step restore exactly the assignments of the step boundaries.

#include "document/CUndoQ.h"
#include "document/IoAssign.h"
#include "document/Params.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"

#include "SetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace settest;

namespace {

class IoAssignTest : public SetFixture {
protected:
    IoAssignTest()
    {
        NewPartAt(mSet, nullptr, kPartTypeSWT0, 0, 0);
        NewPartAt(mSet, nullptr, kPartTypeSWT0, 50, 0);
        NewPartAt(mSet, nullptr, kPartTypeSUB0, 100, 0); // no parameters
        ClearRecordMergeIdentity();
    }

    IoAssign Read(u32 part, const char* key) const
    {
        IoAssign a;
        GetPartIoAssign(Part(part), key, &a);
        return a;
    }
};

bool Same(const IoAssign& a, const IoAssign& b)
{
    return a.mKind == b.mKind && a.mUnit == b.mUnit && a.mPin == b.mPin;
}

TEST_F(IoAssignTest, AnAbsentKeyReadsUnassignedAndLeavesUnitAndPin)
{
    IoAssign a{9, 8, 7};
    GetPartIoAssign(Part(0), "di", &a);
    EXPECT_TRUE(Same(a, IoAssign{0, 8, 7}));
    a = IoAssign{9, 8, 7};
    GetPartIoAssign(Part(2), "di", &a); // a part without parameters
    EXPECT_EQ(a.mKind, 0);

    SetPartIoAssign(nullptr, Part(0), "di", IoAssign{2, 3, 17});
    EXPECT_TRUE(Same(Read(0, "di"), IoAssign{2, 3, 17}));
    EXPECT_STREQ(GetParamString(GetParamRec(GetPartParams(Part(0)), "di"), "od", "").CStr(), "17");
    SetPartIoAssign(nullptr, Part(2), "di", IoAssign{2, 3, 17});
    EXPECT_EQ(GetPartParams(Part(2)), nullptr); // nothing is made without parameters
}

struct AssignCall {
    u32 mPart;
    const char* mKey;
    IoAssign mAssign;
    u32 mStep; // the undo step the call belongs to
};

struct StepCase {
    const char* mWhat;
    bool mPreset; // parts 0 and 1 start with "di" = {1, 1, 1} (no undo)
    std::vector<AssignCall> mCalls;
};

const StepCase kStepCases[] = {
    {"one key of two parts", false, {{0, "di", {1, 0, 1}, 0}, {1, "di", {1, 0, 2}, 1}}},
    {"one key of two parts, both assigned before", true,
     {{0, "di", {1, 0, 1}, 0}, {1, "di", {1, 0, 2}, 1}, {0, "di", {2, 0, 1}, 2}}},
    {"two keys of one part", false, {{0, "di", {1, 0, 1}, 0}, {0, "do", {1, 0, 2}, 1}}},
    {"one key of one part three times", false,
     {{0, "di", {1, 0, 1}, 0}, {0, "di", {1, 2, 3}, 0}, {0, "di", {2, 2, 5}, 0}}},
    {"back to the first part after the other", false,
     {{0, "di", {1, 0, 1}, 0}, {1, "di", {1, 0, 2}, 1}, {0, "di", {1, 0, 3}, 2}}},
    {"an existing assignment changed twice, each time in another value", true,
     {{0, "di", {2, 1, 1}, 0}, {0, "di", {2, 4, 1}, 0}}},
    {"two parts alternating twice", false,
     {{0, "di", {1, 0, 1}, 0}, {0, "di", {1, 0, 2}, 0}, {1, "di", {1, 1, 1}, 1},
      {1, "di", {1, 1, 2}, 1}}},
};

void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << c.mWhat;
}

class IoAssignSteps : public IoAssignTest, public ::testing::WithParamInterface<StepCase> {
protected:
    // Makes the calls with queue as the undo context, then undoes everything and redoes it.
    // Every undo must come back to the set as it was after some earlier call, down to the
    // start, passing every boundary between two steps of the case (a queue may keep more
    // steps than the case merges, never fewer); redo must retrace the same states. Returns
    // the number of undo steps.
    template <class Queue>
    size_t CheckSteps(Queue& queue)
    {
        const StepCase& c = GetParam();
        if (c.mPreset) {
            SetPartIoAssign(nullptr, Part(0), "di", IoAssign{1, 1, 1});
            SetPartIoAssign(nullptr, Part(1), "di", IoAssign{1, 1, 1});
        }
        std::vector<std::string> states = {SetDump()}; // before the calls, after each call
        std::vector<size_t> boundaries = {0};           // states that end a step
        for (size_t i = 0; i < c.mCalls.size(); ++i) {
            const AssignCall& call = c.mCalls[i];
            SetPartIoAssign(&queue, Part(call.mPart), call.mKey, call.mAssign);
            EXPECT_TRUE(Same(Read(call.mPart, call.mKey), call.mAssign));
            states.push_back(SetDump());
            if (i + 1 == c.mCalls.size() || c.mCalls[i + 1].mStep != call.mStep)
                boundaries.push_back(i + 1);
        }
        std::vector<size_t> visited = {states.size() - 1};
        while (visited.back() != 0 && queue.Undo()) {
            size_t at = visited.back();
            while (at-- > 0 && states[at] != SetDump()) {
            }
            if (at == size_t(-1)) {
                ADD_FAILURE() << "undo " << visited.size() << " left a state no call made";
                return 0;
            }
            visited.push_back(at);
        }
        EXPECT_EQ(visited.back(), 0u) << "undo stopped before the first call";
        EXPECT_FALSE(queue.Undo());
        for (size_t boundary : boundaries)
            EXPECT_NE(std::find(visited.begin(), visited.end(), boundary), visited.end())
                << "undo passed over the end of the step before call " << boundary;
        for (size_t k = visited.size() - 1; k-- > 0;) {
            EXPECT_TRUE(queue.Redo());
            EXPECT_EQ(SetDump(), states[visited[k]]) << "redo back to the state after call "
                                                     << visited[k];
        }
        EXPECT_FALSE(queue.Redo());
        return visited.size() - 1;
    }
};

TEST_P(IoAssignSteps, UndoAndRedoRestoreEveryStepBoundary)
{
    size_t steps = CheckSteps(mQueue);
    EXPECT_EQ(mQueue.RecordCount(), steps);
    size_t expected = GetParam().mCalls.back().mStep + 1;
    EXPECT_EQ(steps, expected); // this queue merges every repeat the case merges
    EXPECT_EQ(size_t(mQueue.Merges()), GetParam().mCalls.size() - expected);
}

TEST_P(IoAssignSteps, TheDocumentsQueueRestoresEveryStepBoundaryToo)
{
    CUndoQ queue;
    CheckSteps(queue);
}

INSTANTIATE_TEST_SUITE_P(Cases, IoAssignSteps, ::testing::ValuesIn(kStepCases));

TEST_F(IoAssignTest, AnAssignmentAfterAnUndoStartsAStepOfItsOwn)
{
    SetPartIoAssign(&mQueue, Part(0), "di", IoAssign{1, 0, 1});
    SetPartIoAssign(&mQueue, Part(0), "di", IoAssign{1, 0, 2});
    ASSERT_TRUE(mQueue.Undo());
    SetPartIoAssign(&mQueue, Part(0), "di", IoAssign{1, 0, 3});
    SetPartIoAssign(&mQueue, Part(0), "di", IoAssign{1, 0, 4});
    EXPECT_EQ(mQueue.RecordCount(), 1u); // the undone step is gone, the new two are one
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Read(0, "di").mKind, 0);
}

} // namespace
