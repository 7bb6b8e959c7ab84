#pragma once

// The pane: everything that occupies a rectangle of a window (controls, text and list panes,
// views, and through the frames every frame, dialog and window content).
//
// A pane is a handler that lives in a container frame. Its rectangle is in the container's
// coordinates (right and bottom exclusive). Events the pane sends upwards go to its next
// handler; the notices about the pane tree ("LPane_Constructing", "LPane_Destructing") go to
// its container. The two are separate links and either may be null.
//
// State is a bit set changed only through the numbered state operations of SetState (the
// frames pass them down to their children). An operation whose bit already has the wanted
// value returns at once, without notification; after a change OnStateChange sees the
// operation and the focus ring is brought up to date. Operations 8, 9, 23 and everything above
// 23 change no bit and are only notifications.
//
// Invalidate and the invalidations of OnStateChange, OnRectChanged and the focus ring are
// regions in the container's coordinates; a pane whose window is not shown never invalidates.
//
// Construction sends "LPane_Constructing" to the container, destruction drops the focus and
// the shown state (which invalidates), then sends "LPane_Destructing" to the container, which
// forgets the pane; the LHandler destructor then sends "LHandler_Destructing". Main thread only.

#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "framework/CLRect.h"
#include "framework/LHandler.h"
#include "framework/LRegion.h"

class LPort;
class PlatformWindow;
struct LDrawContext;

// The pane's optional attribute dictionary; nothing fills it, the pane only owns and deletes it.
class CUIDict {
public:
    virtual ~CUIDict() = default;
};

class LPane : public LHandler, public SSLink {
public:
    // State bits.
    static constexpr u32 kShown = 0x1;
    static constexpr u32 kEnabled = 0x2;
    static constexpr u32 kWindowShown = 0x4;           // the window is on screen, every enclosing frame shown
    static constexpr u32 kWindowActive = 0x8;          // the window is active, every enclosing frame enabled
    static constexpr u32 kInactive = 0x10;             // ignored by hit tests
    static constexpr u32 kInactiveByContainer = 0x20;
    static constexpr u32 kFocused = 0x40;              // holds the keyboard focus of its frame
    static constexpr u32 kWindowKey = 0x80;            // the window has the keyboard focus
    static constexpr u32 kTakesFocus = 0x100;
    static constexpr u32 kRingOutside = 0x200;         // the focus ring lies 3 pixels outside (else inside)
    static constexpr u32 kRingShown = 0x400;
    static constexpr u32 kFocusOnClick = 0x800;
    static constexpr u32 kOwnBackground = 0x1000;      // the pane paints its whole rectangle itself

    // State operations: the bit each sets or clears, or a notification.
    enum StateOp : u32 {
        kOpShow = 0,
        kOpHide = 1,
        kOpEnable = 2,
        kOpDisable = 3,
        kOpWindowShown = 4,
        kOpWindowHidden = 5,
        kOpWindowActive = 6,
        kOpWindowInactive = 7,
        kOpContainerChanged = 8,    // notification: the container moved or was resized
        kOpBackgroundChanged = 9,   // notification: an enclosing background colour changed
        kOpFocus = 10,
        kOpUnfocus = 11,
        kOpInactive = 12,
        kOpActive = 13,
        kOpInactiveByContainer = 14,
        kOpActiveByContainer = 15,
        kOpWindowKey = 16,
        kOpWindowNotKey = 17,
        kOpNoFocus = 18,
        kOpTakeFocusRingInside = 19,
        kOpTakeFocusRingOutside = 20,
        kOpFocusOnClick = 21,
        kOpNoFocusOnClick = 22,
        kOpLayOutAgain = 23,        // notification: the view preferences changed
    };

    // The focus ring: a band this wide outside the rectangle, or inside for its negative.
    static constexpr i32 kRingWidth = 3;

    // next and container are not owned. Flags shown and enabled, an empty rectangle; sends
    // "LPane_Constructing" to the container.
    LPane(LHandler* next, LPane* container);
    ~LPane() override;

    // "LPane_ReqFocus" or "LPane_Destructing" passing by updates the focus ring; then the
    // LHandler default.
    LEvent HandleEvent(LEvent event) override;

    // Fills context by asking the container; nothing without one.
    virtual void GetDrawContext(LDrawContext& context);
    // When shown and window shown: both regions to the container's Invalidate, unchanged.
    virtual void Invalidate(const LRegionRef& redraw, const LRegionRef& erase);
    // Ops 0 and 1 (in a container, window shown) invalidate the rectangle; 10 and 11 send
    // "LPane_Focus" and "LPane_Unfocus" to the next handler.
    virtual void OnStateChange(u32 op);
    // Invalidates the old and the new area (when shown, window shown and in a container).
    virtual void OnRectChanged(const CLRect& old);
    // Shown and the rectangle meets the region.
    virtual bool Intersects(const LRegionRef& region);
    // The pane itself when live (shown, enabled, window shown and window active), else null.
    virtual LHandler* GetTarget();
    // The pane when shown, enabled, not inactive and the point (container coordinates) is
    // inside the rectangle, else null.
    virtual LPane* FindPaneAt(const CLPoint& point);
    // 16 for a size code of 0 or more, 0 for a negative one.
    virtual i32 PrefWidth(LPort& context, i32 code);
    virtual i32 PrefHeight(LPort& context, i32 code);
    virtual void Draw(LPort& port);
    // False: a plain pane takes no focus by position.
    virtual bool FocusNearest(const CLPoint& point);
    // When the pane takes focus: "LPane_ReqFocus" to the next handler. False.
    virtual bool RequestFocus(bool backward, bool fromEdge);

    void SetState(u32 op);
    // Stores a different rectangle and calls OnRectChanged with the old one.
    void SetRect(const CLRect& rect);

    u32 Flags() const { return mFlags; }
    bool HasFlags(u32 bits) const { return (mFlags & bits) == bits; }
    bool IsShownEnabled() const { return HasFlags(kShown | kEnabled); }
    bool IsLive() const { return HasFlags(kShown | kEnabled | kWindowShown | kWindowActive); }
    LPane* Container() const { return mContainer; }
    const CLRect& Rect() const { return mRect; }
    CUIDict* Dict() const { return mDict; }
    // Takes over dict (transfers ownership); a previous one is deleted.
    void SetDict(CUIDict* dict);

    // A click on the pane: "LPane_ReqFocus" to the next handler when focus on click is set.
    void ClickFocus();
    // "LPane_UpdateNow" to the next handler: the window frame draws at once.
    void UpdateNow();
    // The native window of the pane's draw context; null outside a window.
    PlatformWindow* GetNativeWindow();
    // The top-left corner in the coordinates other draws in (window coordinates for null).
    CLPoint LocalToWindow(LPane* other);
    // Shows or hides the focus ring as the state asks, invalidating its band in the container.
    void UpdateFocusRing();
    // Draws the focus ring into port when it is shown; the frame calls it after each child.
    void DrawFocusRing(LPort& port);

protected:
    // The band of the focus ring around rect, as the state places it.
    LRegionRef RingRegion(const CLRect& rect) const;
    // Both regions to the container's Invalidate (nothing without a container).
    void InvalidateInContainer(const LRegionRef& redraw, const LRegionRef& erase);

    u32 mFlags = kShown | kEnabled;
    LPane* mContainer;     // not owned; null for a frame that has its own window
    CLRect mRect;
    CUIDict* mDict = nullptr; // owned
};
