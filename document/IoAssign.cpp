/*
 * Reads and writes an assignment as three integers in a parameter list nested under the key. Each
 * write runs inside a composite undo step, and the target it leaves in one static LastAssign lets
 * the next call decide whether to merge. Replay goes straight to ReplayUndoStep.
 */
#include "document/IoAssign.h"

#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CUndoGroup.h"
#include "document/CUndoStrm.h"
#include "document/Params.h"
#include "foundation/LStr.h"
#include "foundation/StrHelpers.h"

namespace {

// The target of the last SetIoAssign. It is compared, never dereferenced. The holder's change
// count tells whether anything that marks the tree was edited since.
struct LastAssign {
    bool mValid = false;
    const LHandler* mContext = nullptr;
    const CRecord* mParams = nullptr;
    const CRecordRoot* mHolder = nullptr;
    u32 mChangeCount = 0;
    LStr mKey;
};

LastAssign& Last()
{
    static LastAssign sLast;
    return sLast;
}

} // namespace

void GetIoAssign(const CRecord* params, const char* key, IoAssign* out)
{
    if (FindParam(params, key, nullptr) < 0) {
        out->mKind = 0;
        return;
    }
    const CRecord* nested = GetParamRec(params, key);
    // The casts keep the low eight bits, so a stored 257 reads back as 1.
    out->mKind = u8(GetParamInt(nested, "ty", 0));
    out->mUnit = u8(GetParamInt(nested, "un", 0));
    out->mPin = u8(GetParamInt(nested, "od", 0));
}

void SetIoAssign(LHandler* context, CRecord* params, const char* key, const IoAssign& assign)
{
    if (!IsParamsRecord(params))
        return;
    LastAssign& last = Last();
    const CRecordRoot* holder = GetRecordRoot(params);
    // An edit in between shows up as a changed count: if 7 was remembered and the holder now
    // reports 8, the call starts a new record instead of merging.
    bool repeat = last.mValid && context && holder && last.mContext == context &&
                  last.mParams == params && last.mHolder == holder &&
                  last.mChangeCount == holder->ChangeCount() && StrEq(last.mKey.CStr(), key);
    {
        // The inner block destroys the step before the change count is read below.
        CUndoCompositeStep step(context, SetIoAssignUndo, repeat ? kUndoMerge : kUndoNewRecord);
        if (CRecord* nested = GetOrAddParamRec(params, context, key)) {
            SetParamInt(nested, context, "ty", assign.mKind);
            SetParamInt(nested, context, "un", assign.mUnit);
            SetParamInt(nested, context, "od", assign.mPin);
        }
    }
    if (context && holder) {
        last.mValid = true;
        last.mContext = context;
        last.mParams = params;
        last.mHolder = holder;
        // Read after the writes above, so that this call's own changes do not make the next one
        // look like a new edit.
        last.mChangeCount = holder->ChangeCount();
        if (!StrEq(last.mKey.CStr(), key))
            last.mKey = LStr(key);
    } else {
        // Without a context or holder there is nothing to compare with later, so the next call
        // starts a new record.
        last.mValid = false;
    }
}

void SetIoAssignUndo(void* context, CUndoReader* reader, u8 redo)
{
    ReplayUndoStep(context, reader, redo);
}
