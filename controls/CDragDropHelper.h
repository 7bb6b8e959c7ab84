#pragma once

// Makes a list pane a drop target. The list's owner hands it the list's events (Track); it
// follows the drop events (framework/LDropTracker.h), autoscrolls the list while a drag is
// held near an edge (a quarter of the list's width and height, at most 8 pixels), and keeps
// the insertion mark and the drag's feedback.
//
// The mark stands at an item (MarkPos) in one of five kinds (MarkKind); the list draws it at
// the end of its drawing (DrawMark). A drag over the list is accepted when the owner begins
// the mark (BeginMark) on the drag's entry; only then does it show and count on the drop.
//
// Feedback modes (SetDropMode): 0 none, 1 move, or copy when the source allows copy only,
// 2 move, 3 copy, 4 copy with the plus cursor. Main thread only.

#include "controls/CScrollHelper.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LDropTracker.h"
#include "framework/LHandler.h"
#include "framework/LRegion.h"

class LListPane;
class LPort;

class CDragDropHelper : public LDropTracker {
public:
    enum MarkKind : u32 {
        kLineAbove = 0,     // a line along the item's top
        kLineLeft = 1,      // a line along the item's left
        kItemFrame = 2,     // a frame around the item
        kRowFrame = 3,      // a frame around the item's row, across the list
        kColumnFrame = 4,   // a frame around the item's column, down the list
    };
    static constexpr i32 kMaxScrollMargin = 8;
    static constexpr i32 kMarkHalfWidth = 2;

    // list: not owned; in its window already.
    explicit CDragDropHelper(LListPane* list);
    ~CDragDropHelper() override;

    // The tracker's state (LDropTracker::State), as this helper answers it: an entry hides the
    // mark (2), a leave stops the scrolling and hides it (3), a move autoscrolls and answers 4
    // only while the mark shows (else 0), a drop stops the scrolling and answers 5 only when
    // the mark showed (hiding it; else 0).
    u32 Track(const LEvent& event) override;

    // The drop's feedback and mFeedback become mode, 1 resolved to copy (3) when the source
    // allows copy only, else move (2).
    void SetDropMode(u32 mode);
    // The mark shows (nowhere yet), then SetDropMode.
    void BeginMark(u32 mode);
    // While the mark shows: SetDropMode, then the mark moves to item and kind (the list drawn
    // again at once).
    void UpdateMark(u32 mode, const CLPoint& item, u32 kind);
    // While the mark shows, its region in the highlight colour; the list calls it last.
    void DrawMark(LPort& port);
    // The mark's region in the list's coordinates; empty when there is none to draw.
    LRegionRef MarkRegion() const;

    LListPane* List() const { return mList; }
    bool IsMarkShown() const { return mMarkShown != 0; }
    CLPoint MarkPos() const { return mMarkPos; }
    u32 MarkKindNow() const { return mMarkKind; }
    u32 Feedback() const { return mFeedback; }
    const CScrollHelper& Scroller() const { return mScroller; }

protected:
    // Hides a shown mark: its region drawn again at once.
    void HideMark();

    // The scroller's owner: its ticks scroll the list, as far as it can scroll.
    class ScrollSink final : public LHandler {
    public:
        explicit ScrollSink(CDragDropHelper* helper) : LHandler(nullptr), mHelper(helper) {}
        LEvent HandleEvent(LEvent event) override;

    private:
        CDragDropHelper* mHelper;  // not owned: the enclosing object
    };

    LListPane* mList;              // not owned
    CLPoint mMarkPos{-1, -1};
    ScrollSink mScrollSink{this};
    CScrollHelper mScroller{&mScrollSink};
    u8 mMarkShown = 0;
    u32 mMarkKind = kLineAbove;
    u32 mFeedback = 0;

private:
    void InvalidateMark();
};
