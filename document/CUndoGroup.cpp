/*
 * Opens an undo group or composite step on construction and closes it on destruction, so nested
 * scopes close innermost first.
 */
#include "document/CUndoGroup.h"

#include "document/CUndoFind.h"

CUndoGroup::CUndoGroup(LHandler* context, const LStr& actionName)
    : mService(FindUndoService(context))
{
    if (mService)
        mService->BeginGroup(actionName);
}

CUndoGroup::~CUndoGroup()
{
    // Uses the service found at construction without a new lookup, so it must outlive the scope.
    if (mService)
        mService->EndGroup();
}

CUndoCompositeStep::CUndoCompositeStep(LHandler* context, CUndoReplay replay, u8 mode,
                                       const LStr& actionName)
    : mService(FindUndoService(context))
{
    if (mService)
        mService->BeginComposite(context, replay, actionName, mode);
}

CUndoCompositeStep::~CUndoCompositeStep()
{
    if (mService)
        mService->EndComposite();
}
