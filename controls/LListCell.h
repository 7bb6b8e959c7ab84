#pragma once

// The frame that shows one item of a cell list (LCellListPane): a small laid-out frame of text
// panes, edit fields and controls. Its container and next handler are the list; it is never a
// child pane of a frame, and its rectangle is in the list's container coordinates, as the
// list's items are.
//
// While the list draws an item through its prototype cell, the cell captures: it answers
// draw-context questions with the context taken when the capture began and collects what its
// panes invalidate instead of passing it on; the list hands the collected regions on when the
// drawing is done. Tab and Shift-Tab step the focus among the cell's panes and are always
// consumed. Main thread only.

#include "framework/LDrawContext.h"
#include "framework/LFrame.h"
#include "framework/LRegion.h"

class LListCell : public LFrame {
public:
    // list (not owned) is next handler and container.
    explicit LListCell(LPane* list);
    ~LListCell() override;

    // Starts capturing with the cell's own draw context as it is now.
    void BeginCapture();
    // Ends capturing; redraw and erase get what was invalidated meanwhile (cell coordinates).
    void EndCapture(LRegionRef& redraw, LRegionRef& erase);
    // Hands over what was invalidated so far and goes on capturing.
    void TakeCaptured(LRegionRef& redraw, LRegionRef& erase);
    bool IsCapturing() const { return mCapture != nullptr; }

    // LPane
    LEvent HandleEvent(LEvent event) override;
    void GetDrawContext(LDrawContext& context) override;
    void Invalidate(const LRegionRef& redraw, const LRegionRef& erase) override;

private:
    struct Capture {
        LDrawContext mContext;
        LRegionRef mRedraw;
        LRegionRef mErase;
    };
    Capture* mCapture = nullptr;  // owned; only while drawn as the prototype
};
