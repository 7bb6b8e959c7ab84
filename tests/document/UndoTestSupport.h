#pragma once

// Fixtures of the undo queue tests: a document tree with a few parts, a queue with a chosen
// ring size as the undo context, stand-in composite operations (an assignment stored as a
// named value of a part's parameters, made a composite step the two ways the undo interface
// offers), and access to the ring's bytes.

#include "RecordTestSupport.h"

#include "tests/support/SetBuilder.h"

#include "document/CUndoGroup.h"
#include "document/CUndoQ.h"
#include "document/CUndoStrm.h"
#include "foundation/LByteStream.h"

#include <gtest/gtest.h>

#include <string>

namespace undotest {

using rectest::Dump;
using rectest::Holder;

// A VCO part at (10 x id, 20) with an empty parameter list.
inline CRecord* NewPart(u32 id)
{
    return testset::Part(id, FourCC("VCO0"), "", {i32(id) * 10, 20}, {}, NewParamsRecord());
}

// The item of params named name, or null.
inline CRecord* FindNamed(CRecord* params, const char* name)
{
    for (u32 i = 0; i < GetListCount(params, kParamsItems); ++i) {
        CRecord* item = GetListItem(params, kParamsItems, i);
        if (StrEq(GetStringField(item, kParamName).CStr(), name))
            return item;
    }
    return nullptr;
}

// The edits of a stand-in assignment: the named value is made when missing (a structural
// edit), then its text is set. True when it was made.
inline bool AssignEdits(LHandler* context, CRecord* params, const char* key, const char* value)
{
    bool made = false;
    CRecord* item = FindNamed(params, key);
    if (!item) {
        item = NewRecord(FindRecordClass(kFamilyYUND, kKindPRAM));
        SetStringField(item, nullptr, kParamName, LStr(key), false);
        InsertListRecord(params, context, kParamsItems, GetListCount(params, kParamsItems), item);
        made = true;
    }
    SetStringField(item, context, kParamValue, LStr(value), true);
    return made;
}

inline void AssignUndo(void* context, CUndoReader* reader, u8 redo)
{
    ReplayUndoStep(context, reader, redo);
}

// A composite step through the queue's stream: merging asked for with the record and key as
// merge key, so that only repeats of the same key of the same parameter list merge.
inline bool AssignByStream(LHandler* context, CRecord* params, const char* key,
                           const char* value, u8 mode = kUndoMerge)
{
    CUndoStrm step;
    step.BeginEdit(context, context, AssignUndo, LStr(), kUndoComposite, mode,
                   UndoMergeKey(params, LStr(key)));
    return AssignEdits(context, params, key, value);
}

inline void ScopeAssignUndo(void* context, CUndoReader* reader, u8 redo)
{
    ReplayUndoStep(context, reader, redo);
}

// The same through the composite-step scope, whose caller decides when to merge.
inline bool AssignByScope(LHandler* context, CRecord* params, const char* key,
                          const char* value, u8 mode)
{
    CUndoCompositeStep step(context, ScopeAssignUndo, mode);
    return AssignEdits(context, params, key, value);
}

class UndoFixture : public rectest::RecordFixture {
public:
    explicit UndoFixture(u64 capacity = CUndoQ::kDefaultCapacity) : mQueue(capacity)
    {
        for (u32 i = 0; i < 3; ++i)
            InsertListRecord(mSet, nullptr, kSetParts, i, NewPart(i + 1));
        ClearRecordMergeIdentity();
    }

    CRecord* Part(u32 i) const { return GetListItem(mSet, kSetParts, i); }
    CRecord* Params(u32 i) const { return GetSubRecord(Part(i), kPartParams); }
    std::string Tree() const { return Dump(mHolder.Root()); }
    const CUndoRing& Ring() const { return mQueue.Ring(); }

    // The record before the cursor, read back.
    CUndoRecordInfo Newest()
    {
        CUndoRecordInfo info;
        EXPECT_TRUE(Ring().RecordBeforeCursor(&info));
        return info;
    }
    u32 ReadU32At(u64 position)
    {
        LByteStream* s = Ring().Stream();
        s->Seek(position);
        u32 value = 0;
        u64 n = 4;
        s->Read(&value, n);
        return value;
    }
    void WriteAt(u64 position, const void* bytes, u32 count)
    {
        LByteStream* s = Ring().Stream();
        s->Seek(position);
        s->Write(bytes, count);
    }
    void WriteU32At(u64 position, u32 value) { WriteAt(position, &value, 4); }

    Holder mHolder{NewDsgnRecord()};
    CRecord* mSet = GetSubRecord(mHolder.Root(), kDsgnSet);
    CUndoQ mQueue; // made after the holder, so gone before it
};

} // namespace undotest
