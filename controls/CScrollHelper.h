#pragma once

// Scrolls while the mouse is held near or outside an edge: Track tells it where the mouse is
// against a rectangle with an inner margin; outside the inner area it ticks, sending
// "CScrollHelper_Scroll" to its owner (its next handler), which scrolls by (Dx, Dy). The first
// tick follows one key-repeat delay, the second another delay, every later one a key-repeat
// interval. Back inside the inner area, or on Stop, it stops. Main thread only.

#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LHandler.h"
#include "framework/LTimer.h"

class CScrollHelper : public LHandler {
public:
    // owner: not owned.
    explicit CScrollHelper(LHandler* owner);

    // point and rect in one coordinate system; margins in pixels from each edge.
    void Track(const CLPoint& point, const CLRect& rect, i32 marginX, i32 marginY);
    // The timer stops; direction and ticks become 0.
    void Stop();

    // The timer's ticks become "CScrollHelper_Scroll" to the owner.
    LEvent HandleEvent(LEvent event) override;

    // -1, 0 or +1 on each axis: the step of each tick.
    i32 Dx() const { return mDx; }
    i32 Dy() const { return mDy; }
    // 0 idle, 1 started, 2 after the first tick.
    u8 Ticks() const { return mTicks; }
    const LTimer& RepeatTimer() const { return mRepeatTimer; }

private:
    LTimer mRepeatTimer{this};
    i32 mDx = 0;
    i32 mDy = 0;
    u8 mTicks = 0;
};
