#pragma once

// The sending side of drag and drop: a pane made at a mouse-down by its owner (its next
// handler), which takes the mouse capture and follows the mouse:
//
//   a move less than kDragDistance pixels from the press (in both directions) is no drag;
//   the first move that far sends "CDragger_Drag" to the owner, which sets the data and the
//   region (SetData, SetRegion) and lets the event pass; then the drag runs (the event loop
//   runs meanwhile) and "CDragger_End" goes to the owner with the result set;
//   a release before that sends "CDragger_End" at once (a click).
//
// When "CDragger_End" comes back unconsumed, the dragger deletes itself; an owner that
// consumes it deletes the dragger itself. The drag image is the region's bounds (window
// coordinates of the owner's window), the region filled in translucent grey, placed where the
// region lies under the mouse. A drag whose items all have flag bit 0 set stays inside the
// application (framework/LScrapData.h, platform/PlatformDrag.h). Main thread only.

#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LPane.h"
#include "framework/LRegion.h"

class LScrapData;
class PlatformWindow;

class CDragger : public LPane {
public:
    enum Result : u32 { kRunning = 0, kEndedWithout = 1, kEndedWith = 2 };
    static constexpr i32 kDragDistance = 4;

    // owner: not owned; a pane in a window, at the mouse-down. Sends "LPane_ReqCapture" to it.
    explicit CDragger(LPane* owner);
    ~CDragger() override;

    LEvent HandleEvent(LEvent event) override;

    // Takes over one reference of data (null: none).
    void SetData(LScrapData* data);
    void SetRegion(const LRegionRef& region) { mRegion = region; }
    u32 GetResult() const { return mResult; }
    // The platform operation the drag ended with (platform/PlatformDrag.h), 0 for none.
    u32 Operation() const { return mOperation; }
    const CLPoint& StartPoint() const { return mStart; }

    // Whether the mouse at now has gone far enough from start to be a drag.
    static bool IsDragDistance(const CLPoint& start, const CLPoint& now);

private:
    void RunDrag();

    u32 mResult = kRunning;
    u32 mOperation = 0;
    CLPoint mStart;                   // the mouse at the press, screen coordinates
    LScrapData* mData = nullptr;      // one reference
    LRegionRef mRegion;
    PlatformWindow* mWindow;          // the owner's; not owned
};
