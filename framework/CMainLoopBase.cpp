/*
 * Keeps the modal stack as an array whose last element is the innermost handler; on an empty stack
 * the top is null and popping does nothing.
 */
#include "framework/CMainLoopBase.h"

CMainLoopBase::CMainLoopBase(LHandler* application) : LHandler(application)
{
}

CMainLoopBase::~CMainLoopBase() = default;

LHandler* CMainLoopBase::ModalTop() const
{
    const u32 n = mModalHandlers.Count();
    return n ? mModalHandlers[n - 1] : nullptr;
}

bool CMainLoopBase::PushModal(LHandler* handler)
{
    return mModalHandlers.AppendOne(handler);
}

void CMainLoopBase::PopModal()
{
    const u32 n = mModalHandlers.Count();
    if (n)
        mModalHandlers.Remove(n - 1, 1);
}
