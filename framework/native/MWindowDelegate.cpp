/*
 * Window callbacks from the platform become events handed to the owner's frame, and drags are
 * passed to the drop object. Changes of main or key state invalidate the window order cache before
 * the event goes out, so handlers do not work from the old order. Without an owner nothing is sent
 * and drags are refused.
 */
#include "framework/native/MWindowDelegate.h"

#include "framework/LDrop.h"
#include "framework/LEventNames.h"
#include "framework/LPane.h"
#include "framework/LWindow.h"
#include "framework/LWindowOrderCache.h"
#include "framework/LWindowPlacer.h"

namespace {

i32 Clamp(i32 value, i32 minimum, i32 maximum)
{
    const i32 limited = value < maximum ? value : maximum;
    // The minimum wins when the limits cross: Clamp(90, 100, 80) is first cut to 80 and then
    // raised to 100.
    return limited > minimum ? limited : minimum;
}

}  // namespace

void MWindowDelegate::Send(const char* name)
{
    if (mOwner)
        DispatchEvent(LEvent::Make(name, mOwner, mOwner->Frame()));
}

bool MWindowDelegate::ShouldClose()
{
    // The platform is always told no; closing is left to whoever handles the event.
    Send(LWindow_Close);
    return false;
}

PlatformSize MWindowDelegate::WillResize(PlatformSize proposed, PlatformSize& minimum,
                                         PlatformSize& maximum)
{
    minimum = {};
    maximum = {};
    if (!mOwner)
        return proposed;
    LWindowPlacer placer(mOwner, true);
    // Handlers can set the limits here, before these are applied to the proposed size, and the
    // later event lets them adjust the result. The owner is tested again at each dispatch because
    // a handler may detach it.
    DispatchEvent(LEvent::Make(LWindowPlacer_Grow, &placer, mOwner ? mOwner->Frame() : nullptr));
    placer.SetSize(Clamp(proposed.mWidth, placer.MinWidth(), placer.MaxWidth()),
                   Clamp(proposed.mHeight, placer.MinHeight(), placer.MaxHeight()));
    DispatchEvent(LEvent::Make(LWindowPlacer_Sizing, &placer, mOwner ? mOwner->Frame() : nullptr));
    minimum = {placer.MinWidth(), placer.MinHeight()};
    maximum = {placer.MaxWidth(), placer.MaxHeight()};
    return {placer.Width(), placer.Height()};
}

void MWindowDelegate::DidResize()
{
    Send(LWindow_Place);
}

void MWindowDelegate::DidMove()
{
    Send(LWindow_Place);
}

void MWindowDelegate::DidBecomeMain()
{
    LWindowOrderCache::Invalidate();
    Send(LWindow_Activate);
}

void MWindowDelegate::DidResignMain()
{
    LWindowOrderCache::Invalidate();
    Send(LWindow_Deativate);
}

void MWindowDelegate::DidBecomeKey()
{
    mLastKey = GetTicks();
    mHasBeenKey = 1;
    LWindowOrderCache::Invalidate();
    Send(LWindow_Focus);
}

void MWindowDelegate::DidResignKey()
{
    LWindowOrderCache::Invalidate();
    Send(LWindow_Unfocus);
}

bool MWindowDelegate::DraggingEntered(const PlatformDragInfo& info, uint32_t& operations)
{
    u32 answer = 0;
    const bool takes = mOwner && mDrop && mDrop->DraggingEntered(info, answer);
    operations = answer;
    return takes;
}

uint32_t MWindowDelegate::DraggingUpdated(const PlatformDragInfo& info)
{
    return mOwner && mDrop ? mDrop->DraggingUpdated(info) : 0;
}

void MWindowDelegate::DraggingExited()
{
    if (mOwner && mDrop)
        mDrop->DraggingExited();
}

uint32_t MWindowDelegate::PerformDrop(const PlatformDragInfo& info)
{
    return mOwner && mDrop ? mDrop->PerformDrop(info) : 0;
}
