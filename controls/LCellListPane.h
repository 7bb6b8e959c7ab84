#pragma once

// The list pane whose items are shown by cell frames (LListCell). A subclass makes cells of
// its own class (NewCell) and shows one item in a cell (FillCell); the list does the rest.
//
// One prototype cell, made on first use, is refilled and moved to draw every item that has no
// live cell. Live cells (whose panes can be clicked, edited and focused) exist only for the
// item last hit-tested under the mouse (the current record), the item whose cell holds the
// keyboard focus (the focused record) and in an array of further records sorted by (row, col),
// whose spares (item (-1, -1)) sort first. With keep-cells false, cells are recycled: a new
// item under the mouse takes over the cell of the item before the previous one, so at most the
// current cell, one more, the focused cell and the prototype exist. With keep-cells true every
// item that got a live cell keeps it and a spare is kept at the front of the array.
//
// A live cell looks exactly as the prototype draws its item, so moving a cell onto an item
// needs no redrawing. Batches (drawing, moving or re-stating all live cells, item shifts,
// re-layout) collect the invalidations of the list and its cells and send them once, and
// answer draw-context questions with one context taken at the start.
//
// Keys: arrows move the focus between cells (in a one-column list left and right move it
// among the panes of a cell whose item is at least as wide as high; likewise up and down in
// a one-row list), scrolling the target into view; there are no Home, End or page keys.
// A pane of a cell that takes the focus clears the selection unless keep-selection is set and
// its item is selected; a new selection takes the focus from the focused cell likewise.
//
// Cells are owned by the list; the prototype lives as long as the list. Main thread only.

#include "controls/LListCell.h"
#include "controls/LListPane.h"
#include "foundation/LArray.h"
#include "framework/LThemeColor.h"

class LCellListPane : public LListPane {
public:
    // owner as LListPane; mode a CCellSelection::Mode.
    LCellListPane(LPane* owner, u32 mode, bool keepSelectionOnCellFocus, bool keepCells);
    // Empties the grid and clears the shown bit, then deletes every cell.
    ~LCellListPane() override;

    // Subclass operations. NewCell: a new cell for this list (null is tolerated: the item is
    // painted as background). FillCell: shows item in cell; false leaves the item empty.
    virtual LListCell* NewCell() = 0;
    virtual bool FillCell(LListCell* cell, const CLPoint& item) = 0;
    // Called after every NewCell, before the prototype is measured and at re-layout. Empty.
    virtual void PrepareCell(LListCell* cell);
    // The cell's background: theme colour 3 when selected, else the list's background.
    virtual void SetCellSelected(LListCell* cell, const CLPoint& item, bool selected);
    // How re-layout sizes items (0 to 4, see OnStateChange); 0 here.
    virtual i32 ItemSizing(CLPoint& size);

    // The live cell of item: the current or focused one, else (lookup only) one of the
    // array's or null; without lookup only the item gets a live cell in the array while the
    // current record stays as it was. Null when the item cannot be shown.
    LListCell* FindCell(const CLPoint& item, bool lookupOnly);
    // Made on first use, which also sets the item size to its preferred size.
    LListCell* GetPrototypeCell();
    // A live cell is refilled; else the item's area is redrawn. Nothing outside the grid.
    void RefreshItem(const CLPoint& item);
    void RefreshAll();
    bool GetFocusedItem(CLPoint& item) const;
    // The live cell whose handler chain holds pane, and its item; null for none.
    LListCell* FindItemOfPane(LHandler* pane, CLPoint& item) const;
    // Null (the default) paints no background and erases what it invalidates.
    void SetBackColor(const LThemeColorRef& colour);
    const LThemeColorRef& BackColor() const { return mBackground; }

    // Moves the focus to the cell of target, to its pane nearest offset from the cell's
    // top-left corner, scrolling it into view. False when that cell takes no focus.
    bool FocusCellAt(const CLPoint& target, const CLPoint& offset);
    // Takes the focus from the focused cell; its cell stays live in the array.
    void UnfocusCell();

    // The records, for tests and benchmarks that check the bounds: the cells that show an
    // item (LiveCellCount) and all cells but the prototype, spares included (CellCount).
    u32 LiveCellCount() const;
    u32 CellCount() const;
    LListCell* Prototype() const { return mPrototype; }
    CLPoint CurrentItem() const { return mCurrent.mItem; }
    LListCell* CurrentCell() const { return mCurrent.mCell; }
    LListCell* FocusedCell() const { return mFocused.mCell; }

    // LPane
    LEvent HandleEvent(LEvent event) override;
    void GetDrawContext(LDrawContext& context) override;
    void Invalidate(const LRegionRef& redraw, const LRegionRef& erase) override;
    void OnStateChange(u32 op) override;
    void OnRectChanged(const CLRect& old) override;
    LHandler* GetTarget() override;
    LPane* FindPaneAt(const CLPoint& point) override;
    i32 PrefWidth(LPort& context, i32 code) override;
    i32 PrefHeight(LPort& context, i32 code) override;
    void Draw(LPort& port) override;

    // LListPane
    void DrawItem(LPort& port, const CLPoint& item, const CLRect& rect) override;
    void OnSelectionChanged(const LRegionRef& changed, const LRegionRef& old) override;
    void OnItemsShifted(u32 axis, i32 index, i32 count) override;
    bool IsOpaque() override;
    void OnScrolled() override;
    void InvalidateRegion(const LRegionRef& region) override;
    void InvalidateAll() override;

private:
    friend class LCellBatch;

    struct Record {
        CLPoint mItem{-1, -1};
        LListCell* mCell = nullptr;  // owned
    };
    struct Pending {
        LDrawContext mContext;
        LRegionRef mRedraw;
        LRegionRef mErase;
    };

    static bool IsValid(const CLPoint& item) { return item.mX >= 0 && item.mY >= 0; }
    bool InGrid(const CLPoint& item) const;
    bool IsSelected(const CLPoint& item) const;

    LListCell* MakeCell();
    void MakeCurrent(const CLPoint& item);
    // A spare at the front of the array when it is empty, or when cells are kept and the
    // front is no spare.
    void EnsureSpare();
    void PlaceCell(Record& record, const CLPoint& item);
    // The states of a placed cell that follow the list's.
    void ApplyListState(LListCell* cell);
    // To the item's rectangle, or op 8 when it is there already.
    void MoveCell(LListCell* cell, const CLPoint& item);
    void Hide(Record& record);
    // Inserts at the sorted place; a record that cannot be kept loses its cell.
    void InsertSorted(const Record& record);
    // Back in (row, col) order after items changed in place.
    void SortOthers();
    // The array's record of a valid item, or -1.
    i32 FindOther(const CLPoint& item) const;
    Record TakeOther(u32 index);
    // The live record (current, focused, array) of a valid item, or null.
    Record* LiveRecord(const CLPoint& item);
    // op to every live cell with a valid item.
    void ToCells(u32 op);
    void MoveAllCells();
    void InvalidateUnlessKept();
    // RefreshItem for every item at or after index along the axis: those in sight, and the
    // live cells of those out of sight.
    void RefreshFrom(u32 axis, i32 index);
    void LayOutAgain();
    void ReshowLiveCells();

    u32 NavigateKey();
    LEvent FocusRequest(LEvent event);

    LThemeColorRef mBackground;
    Pending* mPending = nullptr;    // owned; only during a batch
    LListCell* mPrototype = nullptr; // owned
    Record mCurrent;
    Record mFocused;
    LArrayOf<Record> mOthers;       // owned cells
    bool mKeepSelection;
    bool mKeepCells;
    bool mDestroying = false;
};

// Names the cell that shows an item: the live one (offset (0, 0)), else the prototype with the
// offset from its place to the item's; empty when there is neither.
struct LCellRef {
    LCellRef(LCellListPane* list, const CLPoint& item, bool lookupOnly);

    LCellListPane* mList;  // not owned
    LListCell* mCell = nullptr;      // not owned
    CLPoint mOffset;
    bool mLive = false;
};
