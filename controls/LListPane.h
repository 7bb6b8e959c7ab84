#pragma once

// A pane that shows a grid of equally sized items and lets the user select some of them with
// the mouse. It holds no item data: its owner says how many columns and rows there are and a
// subclass draws each item when asked (DrawItem). The pane keeps the geometry (item size, the
// first visible item), the selection as a region in item coordinates (item (col, row) is the
// unit square at (col, row); always inside the grid {0, 0, cols, rows}), and the mouse
// tracking with autoscroll.
//
// Item (col, row) occupies {left + (col - first.col) x width, top + (row - first.row) x height}
// with the item size; items left of or above the first visible one lie outside the pane.
//
// Only what changed is redrawn: a selection change invalidates the visible items whose state
// changed, a resize with a fixed top-left corner the strips that appeared or vanished, a
// scroll the grid's area before and after. Drawing asks DrawItem only for the items that meet
// the port's clip, including those beyond the last column or row (the subclass paints the
// empty area); the pane draws no background of its own.
//
// Events, all from the pane to its next handler (the owner): "LListPane_Clicked" (a click was
// handled; Clicked() is the item under it), "LListPane_Change" (grid, item size or scroll
// position), "LListPane_SelChange"; on a click also "LPane_ReqFocus" and "LPane_ReqCapture".
// The pane handles no keys: they go on to the owner.
//
// Idle, or tracking from a click to the release (holding the mouse capture), with an
// autoscroll timer while the mouse is dragged outside in a direction that can still scroll.
// Main thread only.

#include "controls/CCellSelection.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LPane.h"
#include "framework/LRegion.h"

class LPort;
class LTimer;

class LListPane : public LPane {
public:
    // Axes of OnItemsShifted.
    static constexpr u32 kColumns = 0;
    static constexpr u32 kRows = 1;

    // owner (not owned) is both next handler and container; mode is a CCellSelection::Mode.
    // No columns or rows, first item (0, 0), clicked item (-1, -1), items 20 x 20.
    LListPane(LPane* owner, u32 mode);
    // Deletes the autoscroll timer and releases the selection.
    ~LListPane() override;

    // Mouse clicks, drags and releases from the mouse object and the autoscroll timer; all
    // else as LPane.
    LEvent HandleEvent(LEvent event) override;
    // The LPane context with its visible region cut to the pane's rectangle.
    void GetDrawContext(LDrawContext& context) override;
    // A resize with the top-left corner in place invalidates old XOR new, else old and new.
    void OnRectChanged(const CLRect& old) override;
    // The item size, whatever the code.
    i32 PrefWidth(LPort& context, i32 code) override;
    i32 PrefHeight(LPort& context, i32 code) override;
    // DrawItem for each item that meets the port's clip within the pane.
    void Draw(LPort& port) override;

    // Draws one item into its rectangle (pane coordinates).
    virtual void DrawItem(LPort& port, const CLPoint& item, const CLRect& rect) = 0;
    // SetSelection; the mouse path calls this, the structure and selection operations do not.
    virtual void SetSelectionVirtual(const LRegionRef& region);
    // After the selection changed: changed is old XOR new. Empty.
    virtual void OnSelectionChanged(const LRegionRef& changed, const LRegionRef& old);
    // After items were inserted or removed along the axis at index (count < 0 removed). Empty.
    virtual void OnItemsShifted(u32 axis, i32 index, i32 count);
    // True: the pane paints its whole rectangle.
    virtual bool IsOpaque();
    // After the first visible item changed. Empty.
    virtual void OnScrolled();
    // Invalidate with the region as redraw and erase region (nothing for an empty one).
    virtual void InvalidateRegion(const LRegionRef& region);
    // InvalidateRegion of the pane's rectangle.
    virtual void InvalidateAll();

    // The grid. Inserting count (at least 1) columns or rows at index moves the selection at
    // or after index along; the grid becomes max(old, index) + count long, so inserting beyond
    // the end extends it. Removing rows drops their selection and moves the rest up, and
    // scrolls back when no row is left at or after the first visible one. Each sends
    // "LListPane_Change".
    void InsertCols(i32 index, i32 count);
    void InsertRows(i32 index, i32 count);
    void RemoveRows(i32 index, i32 count);
    // Each at least 1; a new size redraws everything and sends "LListPane_Change".
    void SetItemSize(i32 width, i32 height);
    // A new first visible item (not clamped: callers clamp) invalidates the grid's area before
    // and after, calls OnScrolled and sends "LListPane_Change".
    void ScrollTo(const CLPoint& first);

    // Geometry; points in the pane's coordinates, divisions truncating toward zero.
    // The item under the point, not clamped to the grid.
    CLPoint ItemAt(const CLPoint& point) const;
    // The item boundary nearest the point (for insertion marks).
    CLPoint NearestBoundary(const CLPoint& point) const;
    CLRect ItemRect(const CLPoint& item) const;
    // A global point in the pane's coordinates, through the pane's draw context.
    CLPoint ScreenToLocal(const CLPoint& point);
    // Whole items that fit.
    i32 VisibleCols() const;
    i32 VisibleRows() const;
    // Items that are at least partly shown.
    i32 PartlyVisibleCols() const;
    i32 PartlyVisibleRows() const;
    // The scroll range: the largest first column (row) that still fills the pane.
    i32 MaxFirstCol() const;
    i32 MaxFirstRow() const;
    // Limits a scroll step so that the first item stays between 0 and the scroll range (the
    // last column or row may become the first when one item is larger than the pane).
    void ClampScrollDelta(CLPoint& delta) const;
    // The autoscroll step for a mouse at point: -1 before the pane's left (top) edge, +1 at or
    // after its right (bottom) edge, else 0; limited by ClampScrollDelta.
    CLPoint AutoscrollDirection(const CLPoint& point) const;

    // The selection. SetSelection cuts the region to the grid; a real change calls
    // OnSelectionChanged, invalidates the visible items that changed and sends
    // "LListPane_SelChange".
    void SetSelection(const LRegionRef& region);
    void ClearSelection();
    // Exactly that item.
    void SelectItem(const CLPoint& item);
    void AddToSelection(const CLPoint& item);
    void RemoveFromSelection(const CLPoint& item);
    // SetSelectionVirtual, only when the region cut to the grid differs from the selection.
    void SetSelectionIfChanged(const LRegionRef& region);
    // A selection whose bounds are not exactly one item.
    bool IsMultiSelection() const;
    // The item when the selection's bounds are exactly one item, else (-1, -1).
    CLPoint SingleSelectedItem() const;
    // The bottom-right corner (exclusive) of the selection's bounds; (cols, rows) for none.
    CLPoint SelectionEnd() const;

    i32 Cols() const { return mCols; }
    i32 Rows() const { return mRows; }
    CLPoint First() const { return mFirst; }
    CLPoint Clicked() const { return mClicked; }
    i32 ItemWidth() const { return mItemWidth; }
    i32 ItemHeight() const { return mItemHeight; }
    const LRegionRef& Selection() const { return mSelection; }
    const CCellSelection& Tracker() const { return mTracker; }
    bool IsAutoscrolling() const { return mTimer != nullptr; }

private:
    void InsertItems(u32 axis, i32 index, i32 count);
    // Where the items (a rectangle in item coordinates) lie in the pane with first as the
    // first visible item; saturated.
    CLRect ItemsToPane(const CLRect& items, const CLPoint& first) const;
    // The grid's rectangle with first as the first visible item, clipped to the pane.
    CLRect GridArea(const CLPoint& first) const;
    // The items at least partly shown, in item coordinates.
    CLRect PartlyVisibleItems() const;
    LRegionRef CutToGrid(const LRegionRef& region) const;
    void Send(const char* name);

    LEvent Click(LEvent event);
    // The drag's selection for a mouse at point, the item clamped to the partly shown ones.
    void TrackTo(const CLPoint& point);
    void Dragged();
    void AutoscrollStep();
    void StopAutoscroll();

    i32 mCols = 0;
    i32 mRows = 0;
    CLPoint mFirst;
    CLPoint mClicked{-1, -1};
    i32 mItemWidth = 20;
    i32 mItemHeight = 20;
    LTimer* mTimer = nullptr;  // owned; only while dragging outside in a direction that scrolls
    LRegionRef mSelection;
    CCellSelection mTracker;
};
