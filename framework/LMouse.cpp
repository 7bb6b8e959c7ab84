/*
 * Keeps the pointer position, modifiers, click history and wheel movement of the latest input.
 * SetFromEvent and SetWheel store them; IsDoubleClick and the TakeWheel calls also change state,
 * so asking once alters what a later question answers. The last press number is shared by all
 * mice, while the click times belong to one LMouse.
 */
#include "framework/LMouse.h"

#include "framework/NativeCoords.h"
#include "platform/PlatformCursor.h"
#include "platform/PlatformInputSettings.h"

LMouse* gMouse = nullptr;

namespace {

// The number of the last left press seen, by whichever mouse took it.
u32 gLastPressNumber = 0;

// Without a desktop to ask: the shortest interval a desktop may set.
constexpr u32 kFallbackDoubleClickMs = 200;

i32 TakeWheel(i32 movement, i32& remainder, i32 limit, i32 step)
{
    if (movement == 0)
        return 0;
    // Summed in 64 bits so that two large i32 values cannot overflow. Division truncates toward
    // zero: movement 7 with remainder 2 and step 4 gives 2 steps and keeps 1; -7 with remainder 0
    // gives -1 and keeps -3.
    const i64 total = i64(movement) + remainder;
    const i64 s = step < 2 ? 1 : step;
    i64 n = total / s;
    remainder = i32(total % s);
    if (limit >= 1) {
        if (n > limit)
            n = limit;
        else if (n < -i64(limit))
            n = -i64(limit);
    }
    // Only a step of 1 without a limit can leave the i32 range (movement plus remainder).
    if (n > 2147483647)
        return 2147483647;
    if (n < -2147483647 - 1)
        return -2147483647 - 1;
    return i32(n);
}

}  // namespace

LMouse::LMouse()
    : LHandler(nullptr), mPreviousClick(GetTicks()), mClickStamp(mPreviousClick)
{
}

LMouse::~LMouse() = default;

void LMouse::SetFromEvent(const PlatformMouseEvent& event)
{
    mHandled = 1;
    mEvent = event;
    mHasEvent = 1;
    mLocation = {RoundCoord(event.mX), RoundCoord(event.mY)};
    mModifiers = event.mModifiers;
    // The number test keeps one press from being counted twice when its event arrives again.
    if (event.mType == kPlatformLeftMouseDown && event.mNumber != gLastPressNumber) {
        gLastPressNumber = event.mNumber;
        mPreviousClick = mLastClick;
        mLastClick = event.mTimeMs;
        mPreviousClickPoint = mLastClickPoint;
        mLastClickPoint = mLocation;
    }
}

LEvent LMouse::HandleEvent(LEvent event)
{
    if (event.mSender == this)
        mHandled = 0;
    return LHandler::HandleEvent(event);
}

bool LMouse::IsDoubleClick(LTicks& stamp)
{
    // With an interval of 200, presses at 1000 and 1150, each tested by the same caller, give true
    // on the second test: both stamps are 1000 and the presses 150 ms apart.
    const bool isDouble =
        stamp == mClickStamp && TicksDiff(mLastClick, mPreviousClick) < i32(GetDoubleClickMs());
    mClickStamp = mLastClick;
    stamp = mLastClick;
    return isDouble;
}

i32 LMouse::TakeWheelX(i32 limit, i32 step)
{
    return TakeWheel(mWheelDx, mWheelRemX, limit, step);
}

i32 LMouse::TakeWheelY(i32 limit, i32 step)
{
    return TakeWheel(mWheelDy, mWheelRemY, limit, step);
}

void LMouse::SetWheel(const CLPoint& point, i32 dx, i32 dy, u32 modifiers)
{
    mLocation = point;
    mWheelDx = dx;
    mWheelDy = dy;
    mModifiers = modifiers;
}

void LMouse::GetLocation(i32* x, i32* y)
{
    *x = mLocation.mX;
    *y = mLocation.mY;
}

void LMouse::SetLocation(i32 x, i32 y)
{
    mLocation = {x, y};
}

void LMouse::SetWheel(i32 x, i32 y, i32 dx, i32 dy, u32 modifiers)
{
    SetWheel(CLPoint{x, y}, dx, dy, modifiers);
}

u32 GetDoubleClickMs()
{
    u32 ms = 0;
    return PlatformDoubleClickMs(ms) ? ms : kFallbackDoubleClickMs;
}

void SetCursorShape(u32 shape)
{
    PlatformSetCursorShape(shape);
}
