// Random edits, merged runs, groups, composite steps, undos and redos on a small tree with a
// 4 KiB ring, so that the history wraps many times, checked against a model: the list of tree
// snapshots, one per step, and a cursor. After every step the tree is the model's snapshot.
// An undo that the queue refuses while the model still has one is allowed only once the ring
// has wrapped (the older history is gone); the model then forgets it too.

#include "UndoTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace undotest;

namespace {

constexpr u64 kRing = 4096;
constexpr u32 kMaxParts = 8;

// The history as the user sees it.
struct Model {
    std::vector<std::string> mStates; // mStates[i]: the tree after step i (0: the start)
    size_t mIndex = 0;                // the state now
    size_t mBase = 0;                 // the oldest state still reachable

    void Push(const std::string& state)
    {
        mStates.resize(mIndex + 1);
        mStates.push_back(state);
        ++mIndex;
    }
    void ReplaceTop(const std::string& state)
    {
        mStates.resize(mIndex + 1);
        mStates[mIndex] = state;
    }
};

class UndoModelTest : public UndoFixture {
public:
    UndoModelTest() : UndoFixture(kRing) {}

    void Run(u32 seed, u32 steps);

private:
    u32 Rand(u32 n) { return std::uniform_int_distribution<u32>(0, n - 1)(mRng); }
    u32 Count() const { return GetListCount(mSet, kSetParts); }
    LStr Text(u32 maxLength)
    {
        std::string s(Rand(maxLength + 1), 'a');
        for (char& c : s)
            c = char('a' + Rand(26));
        return LStr(s.c_str());
    }

    // One value edit that changes the value: what 0 the type, 1 the memo, 2 the position's
    // item (WhatFor makes sure it exists), 3 the whole position.
    void ValueEdit(u32 part, u32 what, u32 item, bool merge);
    u32 WhatFor(u32 part, u32 what, u32 item) const
    {
        return what == 2 && item >= GetArrayLength(Part(part), kPartPosition) ? 3 : what;
    }
    // One structural edit; false when the drawn one would change nothing.
    bool Structural();
    // One composite assignment; true when it made its key.
    bool Assign(u32 part, const char* key, u8 mode, bool byScope);
    // The edits of a group, depth levels deep at most.
    void GroupBody(u32 depth);

    void ValueRun();
    void AssignRun();
    void Group();
    void Undo();
    void Redo();
    void Unchanged();
    void Reset();

    std::mt19937 mRng;
    Model mModel;
    u32 mNextId = 100;
};

void UndoModelTest::ValueEdit(u32 part, u32 what, u32 item, bool merge)
{
    CRecord* p = Part(part);
    switch (what) {
    case 0:
        SetU32Field(p, &mQueue, kPartType, GetU32Field(p, kPartType) + 1 + Rand(1000), merge);
        break;
    case 1: {
        LStr old = GetStringField(p, kPartMemo);
        LStr text = Text(48);
        if (LStr::Equals(text, old))
            text = LStr((std::string(old.CStr()) + "x").c_str());
        SetStringField(p, &mQueue, kPartMemo, text, merge);
        break;
    }
    case 2: {
        i32 value = static_cast<const i32*>(GetArrayData(p, kPartPosition))[item] + 1 +
                    i32(Rand(50));
        SetArrayItem(p, &mQueue, kPartPosition, item, &value, merge);
        break;
    }
    default: {
        i32 values[5];
        u32 n = Rand(6);
        for (u32 k = 0; k < n; ++k)
            values[k] = i32(Rand(2000)) - 1000;
        SetArrayField(p, &mQueue, kPartPosition, values, n, merge);
        break;
    }
    }
}

bool UndoModelTest::Structural()
{
    u32 count = Count();
    switch (Rand(6)) {
    case 0:
        if (count >= kMaxParts)
            return false;
        return InsertListRecord(mSet, &mQueue, kSetParts, Rand(count + 1), NewPart(mNextId++));
    case 1:
        if (count < 2)
            return false;
        DeleteListRecord(mSet, &mQueue, kSetParts, Rand(count));
        return true;
    case 2: {
        u32 from = Rand(count), to = Rand(count + 1);
        u32 destination = from < to ? to - 1 : to;
        if (count == 0 || destination == from)
            return false;
        MoveListRecord(mSet, &mQueue, kSetParts, from, to);
        return true;
    }
    case 3: {
        if (count == 0)
            return false;
        CRecord* p = Part(Rand(count));
        i32 value = i32(Rand(100));
        u32 at = Rand(GetArrayLength(p, kPartPosition) + 1);
        return InsertArrayItem(p, &mQueue, kPartPosition, at, &value);
    }
    case 4: {
        if (count == 0)
            return false;
        CRecord* p = Part(Rand(count));
        u32 n = GetArrayLength(p, kPartPosition);
        if (n == 0)
            return false;
        RemoveArrayItem(p, &mQueue, kPartPosition, Rand(n));
        return true;
    }
    default: {
        CRecord* misc = NewParamsRecord();
        for (u32 k = Rand(3); k > 0; --k)
            AssignEdits(nullptr, misc, k == 1 ? "a" : "b", Text(6).CStr());
        SetSubRecord(mSet, &mQueue, kSetMisc, misc);
        return true;
    }
    }
}

bool UndoModelTest::Assign(u32 part, const char* key, u8 mode, bool byScope)
{
    LStr value = Text(3);
    if (byScope)
        return AssignByScope(&mQueue, Params(part), key, value.CStr(), mode);
    return AssignByStream(&mQueue, Params(part), key, value.CStr(), mode);
}

void UndoModelTest::GroupBody(u32 depth)
{
    for (u32 n = 1 + Rand(5); n > 0; --n) {
        u32 count = Count();
        switch (Rand(depth > 0 ? 4 : 3)) {
        case 0:
            if (count > 0) {
                u32 part = Rand(count), item = Rand(2);
                ValueEdit(part, WhatFor(part, Rand(4), item), item, Rand(2) == 0);
            }
            break;
        case 1:
            Structural();
            break;
        case 2:
            if (count > 0)
                Assign(Rand(count), Rand(2) ? "ai" : "di", kUndoMerge, Rand(2) == 0);
            break;
        default: {
            CUndoStrm inner;
            inner.BeginGroup(&mQueue, LStr("inner"));
            GroupBody(depth - 1);
            break;
        }
        }
    }
}

// A run of edits of one value: the first starts a record, the others merge into it.
void UndoModelTest::ValueRun()
{
    if (Count() == 0) {
        Structural();
        mModel.Push(Tree());
        return;
    }
    u32 part = Rand(Count()), item = Rand(2);
    u32 what = WhatFor(part, Rand(4), item);
    for (u32 k = 0, n = 1 + Rand(4); k < n; ++k)
        ValueEdit(part, what, item, k > 0);
    mModel.Push(Tree());
}

// Repeated assignments of one key of one part. Each merges into the step before it unless
// that step made the key: a record holding a structural edit is never reopened.
void UndoModelTest::AssignRun()
{
    if (Count() == 0)
        return;
    u32 part = Rand(Count());
    const char* key = Rand(2) ? "ai" : "do";
    bool byScope = Rand(2) == 0;
    bool startMade = Assign(part, key, kUndoNewRecord, byScope);
    mModel.Push(Tree());
    for (u32 n = Rand(3); n > 0; --n) {
        bool made = Assign(part, key, kUndoMerge, byScope);
        if (startMade) {
            mModel.Push(Tree());
            startMade = made;
        } else {
            mModel.ReplaceTop(Tree());
        }
    }
}

void UndoModelTest::Group()
{
    {
        bool byScope = Rand(2) == 0;
        CUndoStrm stream;
        if (!byScope)
            stream.BeginGroup(&mQueue, Text(8));
        CUndoGroup scope(byScope ? &mQueue : nullptr, Text(8));
        GroupBody(2);
    }
    mModel.Push(Tree());
}

void UndoModelTest::Undo()
{
    if (mModel.mIndex == mModel.mBase) {
        EXPECT_FALSE(mQueue.Undo()) << "nothing left to undo";
        return;
    }
    if (!mQueue.Undo()) {
        ASSERT_NE(Ring().WrapEnd(), 0u) << "history lost before the ring was ever full";
        EXPECT_EQ(Ring().Cursor(), Ring().Oldest());
        mModel.mBase = mModel.mIndex;
        return;
    }
    --mModel.mIndex;
}

void UndoModelTest::Redo()
{
    bool possible = mModel.mIndex + 1 < mModel.mStates.size();
    ASSERT_EQ(mQueue.Redo(), possible);
    if (possible)
        ++mModel.mIndex;
}

void UndoModelTest::Unchanged()
{
    if (Count() == 0)
        return;
    u64 end = Ring().EndOfNewest(), cursor = Ring().Cursor();
    CRecord* p = Part(Rand(Count()));
    SetU32Field(p, &mQueue, kPartType, GetU32Field(p, kPartType), Rand(2) == 0);
    EXPECT_EQ(Ring().EndOfNewest(), end);
    EXPECT_EQ(Ring().Cursor(), cursor);
}

void UndoModelTest::Reset()
{
    CUndoStrm reset;
    reset.ResetQueue(&mQueue);
    mModel.mStates.resize(mModel.mIndex + 1);
    mModel.mBase = mModel.mIndex;
}

void UndoModelTest::Run(u32 seed, u32 steps)
{
    mRng.seed(seed);
    mModel = Model();
    mModel.mStates.push_back(Tree());
    for (u32 step = 0; step < steps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        size_t index = mModel.mIndex;
        u32 op = Rand(100);
        if (op < 25)
            ValueRun();
        else if (op < 38) {
            if (Structural())
                mModel.Push(Tree());
        } else if (op < 48)
            Group();
        else if (op < 58)
            AssignRun();
        else if (op < 62)
            Unchanged();
        else if (op < 63)
            Reset();
        else if (op < 66) {
            // Far back, to the oldest record the ring kept, and then forward again.
            for (size_t n = Rand(2) ? mModel.mStates.size() : 5; n > 0 && !HasFailure(); --n) {
                Undo();
                ASSERT_EQ(Tree(), mModel.mStates[mModel.mIndex]);
            }
        } else if (op < 68) {
            for (size_t n = mModel.mStates.size(); n > 0 && !HasFailure(); --n) {
                Redo();
                ASSERT_EQ(Tree(), mModel.mStates[mModel.mIndex]);
            }
        } else if (op < 86)
            Undo();
        else
            Redo();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Tree(), mModel.mStates[mModel.mIndex]);
        ASSERT_FALSE(Ring().IsBusy());
        if (op < 58 && mModel.mIndex != index) {
            ASSERT_FALSE(mQueue.CanRedo()) << "a new step drops what could be redone";
            ASSERT_TRUE(mQueue.CanUndo()) << "the newest step is always kept";
        }
    }
}

class UndoModelSeeds : public UndoModelTest, public ::testing::WithParamInterface<u32> {};

TEST_P(UndoModelSeeds, TheTreeFollowsTheModelThroughEditsUndosAndRedos)
{
    SCOPED_TRACE("seed " + std::to_string(GetParam()));
    Run(GetParam(), 1500);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, UndoModelSeeds, ::testing::Range(1u, 9u));

} // namespace
