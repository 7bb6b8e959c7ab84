#pragma once

// The scroll bar, and the scroll-bar width for a window.
//
// Its value lives in the knob: the knob's place 0..1 between the minimum and the maximum, and
// the part of the slot it fills, page / (range + page). A hit on a part sends a part event
// ("LScrollBar_Up", "_Dw", "_PgUp", "_PgDw", "_Thumb"); only when that comes back unconsumed
// does the scroll bar step (a line, a page, or snap the dragged knob to a whole value) and
// send "LScrollBar_Change" (not for a step at an end that changes nothing). An empty range
// (maximum not above minimum) keeps it disabled whatever the window does. Main thread only.

#include "controls/LStdCtl.h"

class PlatformWindow;

class LScrollBar : public LStdCtl {
public:
    static constexpr u32 kVertical = 1;

    // parent: next handler and container (not owned). orientation 1 vertical, any other
    // horizontal; continuous: part events while the knob is dragged, else when it is let go.
    LScrollBar(LPane* parent, u32 orientation, u32 continuous);

    LEvent HandleEvent(LEvent event) override;
    void SendSelected(PlatformControl* sender) override;
    void OnStateChange(u32 op) override;
    i32 PrefWidth(LPort& port, i32 query) override;
    i32 PrefHeight(LPort& port, i32 query) override;

    void SetRange(i32 value, i32 minimum, i32 maximum, i32 page);
    // The value the knob stands for.
    i32 GetValue() const;
    // The knob to value (clamped to the range).
    void SetValue(i32 value);

    bool IsVertical() const { return mOrientation == kVertical; }
    i32 Minimum() const { return mMinimum; }
    i32 Maximum() const { return mMaximum; }
    i32 Page() const { return mPage; }

private:
    bool HasRange() const { return mMaximum > mMinimum; }

    u32 mOrientation;
    i32 mPage = 1;
    u8 mContinuous;
    i32 mMinimum = 0;
    i32 mMaximum = 0;
};

// The width of a scroll bar in window: small in a floating panel, else regular; 16 without a
// window.
i32 ScrollerWidth(PlatformWindow* window);
// The room a window keeps for a grow box in its content: none on this desktop, whose window
// frame holds the resize handles (0 also without a window or for one that cannot be resized).
i32 GrowBoxInset(PlatformWindow* window);
