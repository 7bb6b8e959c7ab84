/*
 * Asks a context's handler chain for its undo service by event.
 */
#include "document/CUndoFind.h"

#include "framework/LEventNames.h"

CUndoService* CUndoFind::Find()
{
    // Cleared first, so an unanswered search gives null, not an earlier answer.
    mService = nullptr;
    if (mNext)
        DispatchEvent(LEvent::Make(CUndoStrm_Find, this, mNext));
    return mService;
}

CUndoService* FindUndoService(LHandler* context)
{
    if (!context)
        return nullptr;
    CUndoFind finder(context);
    return finder.Find();
}
