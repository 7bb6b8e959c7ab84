/*
 * Turns a mouse position beyond an inner margin into repeated scroll events. Track sets the
 * direction and starts the timer; HandleEvent restarts it at each expiry, and Stop ends the cycle.
 */
#include "controls/CScrollHelper.h"

#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"

CScrollHelper::CScrollHelper(LHandler* owner) : LHandler(owner) {}

void CScrollHelper::Track(const CLPoint& point, const CLRect& rect, i32 marginX, i32 marginY)
{
    // The 64-bit sums can't overflow, even with extreme coordinates.
    const i64 left = i64(rect.mLeft) + marginX;
    const i64 right = i64(rect.mRight) - marginX;
    const i64 top = i64(rect.mTop) + marginY;
    const i64 bottom = i64(rect.mBottom) - marginY;
    if (point.mX >= left && point.mX < right && point.mY >= top && point.mY < bottom) {
        Stop();
        return;
    }
    // With left 10 and right 90, x = 5 gives -1 and x = 90 gives 1, as the right edge is
    // exclusive.
    mDx = point.mX < left ? -1 : point.mX >= right ? 1 : 0;
    mDy = point.mY < top ? -1 : point.mY >= bottom ? 1 : 0;
    // Later calls change the direction without putting off the pending tick.
    if (mTicks == 0) {
        mTicks = 1;
        mRepeatTimer.Start(KeyRepeatDelay(), 0);
    }
}

void CScrollHelper::Stop()
{
    mRepeatTimer.Stop();
    mDx = 0;
    mDy = 0;
    mTicks = 0;
}

LEvent CScrollHelper::HandleEvent(LEvent event)
{
    if (event.mSender == &mRepeatTimer && event.Is(LTimer_Expire)) {
        if (mTicks < 2) {
            mTicks = 2;
            mRepeatTimer.Start(KeyRepeatDelay(), 0);
        } else {
            mRepeatTimer.Start(KeyRepeatInterval(), 0);
        }
        return LEvent::Make(CScrollHelper_Scroll, this, mNext);
    }
    return LHandler::HandleEvent(event);
}
