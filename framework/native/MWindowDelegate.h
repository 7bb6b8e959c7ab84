#pragma once

// The window delegate of the bridge: the native window's own callbacks turned, at once, into
// framework events from the window (LWindow) to its frame.
//
//   ShouldClose     "LWindow_Close"; answers false: the window never closes by itself, the
//                   frame decides and destroys it
//   WillResize      a placer over the whole desktop: "LWindowPlacer_Grow" (the frame sets the
//                   minimum), the proposed size clamped to the limits, "LWindowPlacer_Sizing"
//                   (the frame may snap it); the answer and the limits are the placer's
//   DidResize, DidMove  "LWindow_Place"
//   DidBecomeMain   "LWindow_Activate";  DidResignMain "LWindow_Deativate"
//   DidBecomeKey    "LWindow_Focus", and the time is kept;  DidResignKey "LWindow_Unfocus"
//
//   Dragging...     forwarded to the window's drop target (RegisterDrop, framework/LDrop.h);
//                   without one nothing is taken
//
// The key and main changes also invalidate the window order cache. The native window owns the
// delegate and deletes it after the window is gone; Detach (the window's destruction) stops
// every delivery at once. Main thread only.

#include "foundation/LTicks.h"
#include "foundation/LTypes.h"
#include "platform/PlatformWindow.h"

class LDrop;
class LWindow;

class MWindowDelegate final : public PlatformWindowDelegate {
public:
    // owner: not owned; the window detaches the delegate before it goes.
    explicit MWindowDelegate(LWindow* owner) : mOwner(owner) {}

    LWindow* Owner() const { return mOwner; }
    void Detach() { mOwner = nullptr; }

    // When the window last became the key window (the active window of the desktop).
    bool HasBeenKey() const { return mHasBeenKey != 0; }
    LTicks LastKey() const { return mLastKey; }

    bool ShouldClose() override;
    PlatformSize WillResize(PlatformSize proposed, PlatformSize& minimum,
                            PlatformSize& maximum) override;
    void DidResize() override;
    void DidMove() override;
    void DidBecomeMain() override;
    void DidResignMain() override;
    void DidBecomeKey() override;
    void DidResignKey() override;

    // The drop target of the window (not owned; null: none).
    void RegisterDrop(LDrop* drop) { mDrop = drop; }
    LDrop* Drop() const { return mDrop; }
    bool DraggingEntered(const PlatformDragInfo& info, uint32_t& operations) override;
    uint32_t DraggingUpdated(const PlatformDragInfo& info) override;
    void DraggingExited() override;
    uint32_t PerformDrop(const PlatformDragInfo& info) override;

private:
    void Send(const char* name);

    LWindow* mOwner; // not owned; null once detached
    LDrop* mDrop = nullptr; // not owned
    LTicks mLastKey = 0;
    u8 mHasBeenKey = 0;
};
