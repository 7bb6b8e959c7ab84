/*
 * Clears a context before a pane fills it, so that a reused one carries nothing over; a pane
 * without a container answers for itself, and a null pane leaves everything empty.
 */
#include "framework/LDrawContext.h"

#include "framework/LPane.h"

void LDrawContext::Init()
{
    Release();
    mNativeWindow = nullptr;
    mContentView = nullptr;
    mOrigin = {};
    mBackOrigin = {};
    mStandIn = false;
}

void LDrawContext::Release()
{
    mVisible.Release();
    mWindowColor.Release();
    mBackColor.Release();
}

void LDrawContext::ForPane(LDrawContext& context, LPane* pane)
{
    context.Init();
    if (pane)
        pane->GetDrawContext(context);
}

void LDrawContext::ForContainer(LDrawContext& context, LPane* pane)
{
    ForPane(context, pane && pane->Container() ? pane->Container() : pane);
}
