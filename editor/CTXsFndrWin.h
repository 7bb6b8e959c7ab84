#pragma once

// The part finder of a set document: the parts of one part type, chosen from a pop-up of the
// types the set has, one row each in part-list order (the row of a part is its index among
// the parts of that type). The list's selection and the parts' selected flags stay equal:
// a selection the user makes selects exactly those parts (parts of other types lose their
// selection) and is announced with "CTXsFndrList_UserSel" to the list's next handler, so the
// document can scroll the set view; a selection made in the set window selects the rows
// without that event. Dragging rows reorders the parts of the type in the part list (one undo
// step with the list as undo context); the list takes no other drops.
//
// The window is a floating panel; it keeps no position and closing hides it. Main thread only.

#include "controls/CListDragDropHelper.h"
#include "controls/CTextSlot.h"
#include "controls/LCellListPane.h"
#include "controls/LListNavi.h"
#include "controls/LTextPane.h"
#include "editor/CTXsDocContext.h"
#include "framework/LFrame.h"
#include "framework/LMenu.h"
#include "framework/LScrapData.h"

struct CRecordChange;

// A row: the part's label and memo.
class CTXsFndrCell : public LListCell {
public:
    explicit CTXsFndrCell(LPane* list);

    // As wide as the list once it has a width (a row spans the list), else the layout's.
    i32 PrefWidth(LPort& context, i32 code) override;

    LTextPane mLabel;
    LTextPane mMemo;
};

class CTXsFndrList : public LCellListPane {
public:
    // owner (not owned) is next handler and container.
    CTXsFndrList(LPane* owner, const CTXsDocContext& context);
    ~CTXsFndrList() override;

    // The drag type of the rows (carries no data).
    static LScrapType ScrapType();

    // Shows the parts of the type (0: none); rebuilds when it differs.
    void SetType(u32 type);
    u32 Type() const { return mType; }
    // One row per part of the type; the rows of selected parts are selected.
    void Rebuild();
    // The id of the part in the top row of the selection; 0 without a selection.
    u32 FirstSelectedPartId() const;
    // The part shown in the row, or null.
    CRecord* PartAt(i32 row) const;
    // Moves the selected rows' parts, in their order, before the part of row target (the end
    // of the part list past the last row): one undo step.
    void Reorder(i32 target);

    LListCell* NewCell() override;
    bool FillCell(LListCell* cell, const CLPoint& item) override;
    i32 ItemSizing(CLPoint& size) override;
    void SetSelectionVirtual(const LRegionRef& region) override;

    LEvent HandleEvent(LEvent event) override;
    void OnRectChanged(const CLRect& old) override;
    void Draw(LPort& port) override;

private:
    static void OnRecordChange(void* context, CRecordChange* change);
    CRecord* Set() const;
    // The row of a part of the shown type, else -1.
    i32 RowOf(const CRecord* part) const;
    u32 CountOfType() const;

    CTXsDocContext mContext;
    CListDragDropHelper mDragHelper;
    u32 mType = 0;
    LRefOf<LStrListHolder> mCellLayout;
};

class CTXsFndrWin : public LFrame {
public:
    // next (the document) not owned.
    CTXsFndrWin(LHandler* next, LPane* container, const CTXsDocContext& context);
    ~CTXsFndrWin() override;

    // Fills the type menu with the display names of the types the set has, in the part-type
    // table's order; the menu's item count.
    u32 BuildTypeMenu();
    // The type whose display name the text is: the slot shows it and the list its parts.
    void ChooseType(const LStr& name);

    CTXsFndrList& List() { return mList; }
    LListNavi& Navigator() { return mNavi; }
    CTextSlot& TypeSlot() { return mSlot; }
    LMenu& TypeMenu() { return mMenu; }

    LEvent HandleEvent(LEvent event) override;

private:
    CTXsDocContext mContext;
    LMenu mMenu;
    LTextPane mCaption;
    CTextSlot mSlot;
    LListNavi mNavi;
    CTXsFndrList mList;
};
