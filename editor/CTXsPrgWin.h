#pragma once

// The program window of a set document: the set's programs (DSGN 'prgs', a PRGS list of PROG
// records) one per row, with the program number, a recall button and the program's name.
//
// The add button stores the simulator's current bound states as a new program after the
// selection; a recall button hands the row's program to the simulator and copies what the
// simulator then holds into the document's current values (PRDC 'phct', not undoable);
// renaming writes no undo record. Rows are reordered, copied and deleted with the row
// clipboard commands and row drags (editor/RowCommands.h); a drop from another list, or one
// that may only copy, inserts copies.
//
// The window is a floating panel; it keeps no position and closing hides it. Undo context of
// its edits: the window (add) or the list (clipboard commands and drags), whose chains reach
// the document. Main thread only.

#include "controls/CListDragDropHelper.h"
#include "controls/CStateButton.h"
#include "controls/LCellListPane.h"
#include "controls/LEditText.h"
#include "controls/LListNavi.h"
#include "controls/LTextPane.h"
#include "editor/CTXsDocContext.h"
#include "framework/LFrame.h"
#include "framework/LScrapData.h"

class CSimEngine;
struct CRecordChange;

// A row: number, recall button, name.
class CTXsPrgCell : public LListCell {
public:
    explicit CTXsPrgCell(LPane* list);

    // As wide as the list once it has a width (a row spans the list), else the layout's.
    i32 PrefWidth(LPort& context, i32 code) override;

    LTextPane mNumber;
    CStateButton mRecall;
    LEditText mName;
};

class CTXsPrgList : public LCellListPane {
public:
    // owner (not owned) is next handler and container; engine not owned.
    CTXsPrgList(LPane* owner, const CTXsDocContext& context, CSimEngine* engine);
    ~CTXsPrgList() override;

    // The clipboard and drag type of programs.
    static LScrapType ScrapType();

    // Set while a recalled program is copied into the document's current values: the
    // document does not pass those changes on to the simulator, which holds them already.
    bool IsApplying() const { return mApplying; }
    // The program list (PRGS), or null.
    CRecord* Programs() const;

    // Hands the row's program to the engine, then copies the engine's bound states into the
    // current values and selects the row. Nothing for a row beyond the list.
    void Recall(i32 row);

    LListCell* NewCell() override;
    bool FillCell(LListCell* cell, const CLPoint& item) override;
    i32 ItemSizing(CLPoint& size) override;

    LEvent HandleEvent(LEvent event) override;
    void OnRectChanged(const CLRect& old) override;
    void Draw(LPort& port) override;

private:
    static void OnRecordChange(void* context, CRecordChange* change);
    void SelectRows(u32 first, u32 count);
    LEvent HandleCellEvent(LEvent event);

    CTXsDocContext mContext;
    CSimEngine* mEngine;  // not owned
    CListDragDropHelper mDragHelper;
    bool mApplying = false;
    LRefOf<LStrListHolder> mCellLayout;
};

class CTXsPrgWin : public LFrame {
public:
    // next (the document) and engine not owned.
    CTXsPrgWin(LHandler* next, LPane* container, const CTXsDocContext& context,
               CSimEngine* engine);
    ~CTXsPrgWin() override;

    // Stores the engine's bound states as a new program at the row below the selection (the
    // end without one), one undo step, and selects it. False when nothing was inserted.
    bool AddProgram();

    CTXsPrgList& List() { return mList; }
    LListNavi& Navigator() { return mNavi; }
    CAddButton& AddButton() { return mAdd; }

    LEvent HandleEvent(LEvent event) override;

private:
    CTXsDocContext mContext;
    CSimEngine* mEngine;  // not owned
    CAddButton mAdd;
    LListNavi mNavi;
    CTXsPrgList mList;
};
