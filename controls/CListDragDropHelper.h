#pragma once

// The whole drag cycle for reordering a list's rows (axis 1) or columns (axis 0), and for
// dragging them to other lists. The list's owner hands it every event of the list first
// (HandleEvent) and acts on the state it answers:
//
//   kConsumed      nothing to do; the owner consumes the event
//   kNotDrag       not a drag matter; the owner handles the event as usual
//   kDragStarted   a press has become a drag source (a CDragger follows the mouse)
//   kClickEnded    a click on a selected item ended without a drag (it is now the only
//                  selection), or the press ended elsewhere
//   kNeedsPayload  the drag needs its data: the owner calls SetDragPayload and passes the
//                  event on
//   kDragEntered   a drag came over the list: the owner checks the offered types and calls
//                  SetDropMode to accept it
//   kDropped       an accepted drop: the owner performs it at Target() with Operation() and
//                  MoveTarget
//
// A press on an unselected item that is held still for kPressDelayMs starts a drag; moving
// before that lets the list select by dragging. A press on a selected item starts it at once.
// While a drag moves over the list, "CListDragDropHelper_Sense" goes from the list to itself
// (dispatched) with Target() set, and the insertion mark follows: a line above the row
// boundary nearest the mouse (left of the column boundary), or with the link flag and Shift a
// frame around the item under it.
//
// Idle; pressed (press timer running); dragging out (a dragger exists); being dragged over
// (the mark shows). Main thread only.

#include "controls/CDragDropHelper.h"
#include "foundation/LTypes.h"
#include "framework/LTimer.h"

class CDragger;
class LScrapData;

class CListDragDropHelper : public CDragDropHelper {
public:
    enum Answer : u32 {
        kConsumed = 0,
        kNotDrag = 1,
        kDragStarted = 2,
        kClickEnded = 3,
        kNeedsPayload = 4,
        kDragEntered = 5,
        kDropped = 6,
    };
    enum Flags : u32 {
        kLinkWithShift = 0x1,  // Shift while dragging requests a link
    };
    static constexpr u32 kPressDelayMs = 333;

    // list: not owned; in its window already. axis: LListPane::kRows or kColumns.
    CListDragDropHelper(LListPane* list, u32 axis, u32 flags);
    // A drag over the list leaves it first (the owner still gets the event); deletes the
    // dragger and stops the timers.
    ~CListDragDropHelper() override;

    // The state for the owner, above.
    u32 HandleEvent(const LEvent& event);

    // mDropMode = mode, then BeginMark(mode).
    void SetDropMode(u32 mode);
    // Takes over one reference of data: to the running drag's dragger (keepOwnPlace: a drop on
    // the dragged items' own place still counts), else released.
    void SetDragPayload(LScrapData* data, bool keepOwnPlace);
    // 4 link with the link flag and Shift held; 3 copy when the drag did not start in this list
    // or the source allows copy only; else 2 move.
    u32 DropOperation() const;
    // Where a drop at position lands once the selected items are taken out: (-1, -1) when the
    // position, the item left of it or the item above it is selected; else the position less
    // one column for each selected item in an earlier column and one row for each in an
    // earlier row.
    static CLPoint MoveTarget(const CLPoint& position, const LRegionRef& selection);

    // Whether the drag over the list started in it.
    bool IsFromThisList() const { return mSource.mX >= 0; }
    CLPoint Source() const { return mSource; }
    CLPoint Pressed() const { return mPressed; }
    CLPoint Target() const { return mTarget; }
    u32 Operation() const { return mOperation; }
    u32 Axis() const { return mAxis; }
    bool KeepsOwnPlace() const { return mKeepOwnPlace != 0; }
    CDragger* Dragger() const { return mDragger; }
    const LTimer& PressTimer() const { return mPressTimer; }

private:
    u32 NotDropEvent(const LEvent& event);
    u32 DraggedOver();
    u32 DroppedOn();
    u32 DraggerEnded();
    // The pressed item becomes the only selection and the list asks for the focus.
    void SelectPressed();
    void DeleteDragger();
    bool LinkRequested() const;

    LTimer mPressTimer;                 // next handler: the list
    CDragger* mDragger = nullptr;       // owned while a drag runs
    CLPoint mSource{-1, -1};
    u32 mFlags;
    CLPoint mPressed{-1, -1};
    CLPoint mTarget{-1, -1};
    u8 mPressedSelected = 0;
    u8 mKeepOwnPlace = 0;
    u32 mAxis;
    u32 mOperation = 0;
    u32 mDropMode = 1;
};
