#pragma once

// The pane of the set window in which a set is edited as a diagram: parts as boxes, wires as
// orthogonal routes (editor/CTXsViewModel.h). The user selects and drags parts (x freely, y in
// grid steps), draws a wire from a port to a port of the other kind, drags the end of a wire to
// another input (or away, which deletes it), drags the segments of a route, selects with a
// rubber band and deletes the selection with its wires.
//
// Every edit is written to the set's records, one user action one undo step, with the view as
// undo context; the picture follows the records through their change notices only, so undo
// and redo need nothing here. A press, a drag or a release that changes nothing writes
// nothing.
//
// The view shows the diagram point held in its scroll position at its centre. After every
// visible change its extent timer (delay 0) sends "CTXsView_Ext" to the next handler, which
// may then read Extent(); a wheel movement goes to the next handler as
// "CTXsView_CScrl_Scroll" from a CTXsViewScroll carrying the deltas.
//
// Main thread only.

#include "editor/CTXsViewModel.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LPane.h"
#include "framework/LTimer.h"

#include <vector>

class CTXsViewDoc;

// The sender of "CTXsView_CScrl_Scroll": the wheel movement in pixels.
class CTXsViewScroll : public LHandler {
public:
    CTXsViewScroll(i32 dx, i32 dy) : LHandler(nullptr), mDx(dx), mDy(dy) {}
    i32 mDx;
    i32 mDy;
};

class CTXsView : public LPane {
public:
    // container (not owned) is next handler and container; document (not owned) outlives
    // the view. Loads the model and follows the document's record holder.
    CTXsView(LPane* container, CTXsViewDoc& document);
    ~CTXsView() override;

    LEvent HandleEvent(LEvent event) override;
    // Lay out again (op 23): the model is loaded again, since the fonts may have changed.
    void OnStateChange(u32 op) override;
    void Draw(LPort& port) override;

    // The diagram point shown at the centre; a new one redraws the whole view.
    void SetScroll(const CLPoint& point);
    const CLPoint& Scroll() const { return mScroll; }
    // Every box's and route's bounds together; all zero when empty.
    CLRect Extent() const { return mModel.Extent(); }

    // The selected parts, each with every wire at it, in one undo step.
    void DeleteSelection();

    // A point of the container's coordinates in diagram coordinates, and back.
    CLPoint ToDiagram(const CLPoint& point) const;
    CLPoint FromDiagram(const CLPoint& point) const;

    CTXsViewModel& Model() { return mModel; }
    const CTXsHit& Hover() const { return mHover; }
    const CLRect& Band() const { return mBand; }

private:
    static void OnRecordChange(void* context, CRecordChange* change);

    // The mouse handlers, with p the mouse in diagram coordinates.
    bool OnClick(const CLPoint& p);
    void OnDrag(const CLPoint& p);
    void OnRelease(const CLPoint& p);
    void OnHover(const CLPoint& p);

    void DragParts(i32 dx, i32 dy);
    void CommitMove();
    void EndWireDrawing(const CLPoint& p);
    // The boxes and routes a drag moved, as the records have them.
    void RestoreDragged();

    CLPoint MouseInDiagram();
    // The area a hover hit highlights, in diagram coordinates; empty for none.
    CLRect HoverRect(const CTXsHit& hit) const;
    void InvalidateDiagram(const CLRect& rect);
    void InvalidateAll();
    // Whole view redrawn and the extent timer started.
    void Changed();

    // A wire that a part drag moves: its index and whether its source or destination moves.
    struct DragWire {
        u32 mWire;
        u32 mSourceBox;
        u32 mDestinationBox;
        bool mSourceMoves;
        bool mDestinationMoves;
    };

    CTXsViewDoc& mDocument;
    CTXsViewModel mModel;
    CLPoint mScroll;
    CLPoint mPress;
    CTXsHit mHit;
    CTXsHit mHover;
    CLRect mBand;
    LTimer mExtentTimer{this};
    std::vector<DragWire> mDragWires; // during a part drag
    bool mPressed = false;            // between a press and its release
    bool mMoved = false;              // the drag since the press left its point
};
