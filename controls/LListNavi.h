#pragma once

// The list navigator: a frame that wraps a list pane in the list-box border and couples it with
// scroll bars and, optionally, with header lists that scroll along one axis with it: a column
// header shares the main list's columns (it scrolls horizontally with it), a row header its
// rows.
//
// The lists are children of the navigator (their container and next handler) but members of
// the window that makes them; the navigator only points at them and forgets one when it goes.
// It owns its scroll bars. It keeps the bars' ranges in step with the list on every
// "LListPane_Change", turns bar parts and the wheel into scrolls (clamped to the list's scroll
// range, but never below the first item shown, so a list scrolled past its end is not pulled
// back), mirrors every scroll of the main list into its headers and sends "LListNavi_Navi" to
// its next handler after each scroll it makes itself.
//
// Layout: inside the border (one pixel in from the rectangle) the headers keep their current
// height (width) and the bars take their preferred sizes along the outer edges; the main list
// gets the rest. Main thread only.

#include "foundation/LTypes.h"
#include "framework/LFrame.h"

class LListPane;
class LScrollBar;

class LListNavi : public LFrame {
public:
    // Flags.
    static constexpr u32 kVertBar = 1;
    static constexpr u32 kHorzBar = 2;
    static constexpr u32 kVertBarLeft = 4;      // else on the right
    static constexpr u32 kHorzBarTop = 8;       // else at the bottom
    static constexpr u32 kColHeaderBelow = 16;  // else above the list
    static constexpr u32 kRowHeaderRight = 32;  // else left of the list

    // owner (not owned) is next handler and container. Makes the scroll bars the flags ask for;
    // no lists yet, steps 1. showsFocus: a click asks for the focus and the border shows it.
    LListNavi(LPane* owner, u32 flags, bool showsFocus);
    // Deletes the scroll bars.
    ~LListNavi() override;

    LEvent HandleEvent(LEvent event) override;
    // The border ring where the redraw meets it is erased too.
    void Invalidate(const LRegionRef& redraw, const LRegionRef& erase) override;
    void OnStateChange(u32 op) override;
    // Invalidates the old and the new border, lays out and updates the bars.
    void OnRectChanged(const CLRect& old) override;
    // Hidden: false; else the rectangle inset by 1 with its border ring.
    bool Intersects(const LRegionRef& region) override;
    // Size codes: -3 the border alone; -2 the chrome's minimum; -1 and 3 the chrome before
    // the list (left or top); 1 one item with all chrome; 2 all chrome; any other the list.
    i32 PrefWidth(LPort& context, i32 code) override;
    i32 PrefHeight(LPort& context, i32 code) override;
    // The border (with the focus look when it shows focus and is focused in the key window),
    // then the frame.
    void Draw(LPort& port) override;

    // The previous main list is hidden, the new one (or null) shown and laid out, and the bars'
    // values applied to it before and after the bars are updated.
    void SetMainPane(LListPane* list);
    // Headers and the corner pane where they meet (null: none), laid out at once.
    void SetColumnHeader(LListPane* header);
    void SetRowHeader(LListPane* header);
    void SetCorner(LPane* corner);

    // The bars' value, range and page from the main list (else the header of that axis), and
    // the steps from its item size; value 0, range 0..0, page 1 with neither.
    void UpdateScrollBars();
    // Scrolls the main list (else the header of that axis), clamped to
    // [0, max(scroll range, first item shown)]; the headers follow.
    void ScrollColsTo(i32 col);
    void ScrollRowsTo(i32 row);
    // Places the headers, the bars, the corner and the main list inside the border.
    void Layout();

    LListPane* MainPane() const { return mMain; }
    LListPane* ColumnHeader() const { return mColHeader; }
    LListPane* RowHeader() const { return mRowHeader; }
    LScrollBar* HorzBar() const { return mHorzBar; }
    LScrollBar* VertBar() const { return mVertBar; }
    LPane* Corner() const { return mCorner; }
    u32 NaviFlags() const { return mNaviFlags; }
    i32 ColStep() const { return mColStep; }
    i32 RowStep() const { return mRowStep; }
    bool ShowsFocus() const { return mShowsFocus != 0; }

private:
    // The rectangle inset by 1, in the container's coordinates: where the border goes.
    CLRect BorderRect() const;
    // The border ring of the adorner flags, in the container's coordinates.
    LRegionRef BorderRing(u32 flags) const;
    // The list that drives an axis: the main list, else that axis's header.
    LListPane* ColList() const;
    LListPane* RowList() const;
    // The headers to the main list's first column and row.
    void FollowMain();
    // A bar part as a scroll of its axis; false when it is not one of the parts.
    bool ScrollByPart(LEvent& event, bool vertical);
    LEvent Wheel(LEvent event);
    void SendNavi();
    // PrefWidth (width) or PrefHeight, the same with the axes exchanged.
    i32 PrefAlong(LPort& context, i32 code, bool width);
    // Grow-box room of the window at the bottom right; the bars stop short of it.
    void FitBarsToGrowBox(CLRect& horz, CLRect& vert, const CLRect& inner);

    LListPane* mMain = nullptr;       // not owned
    LListPane* mColHeader = nullptr;  // not owned
    LListPane* mRowHeader = nullptr;  // not owned
    LScrollBar* mHorzBar = nullptr;   // owned
    LScrollBar* mVertBar = nullptr;   // owned
    LPane* mCorner = nullptr;         // not owned
    u32 mNaviFlags;
    i32 mColStep = 1;
    i32 mRowStep = 1;
    u8 mShowsFocus;
};
