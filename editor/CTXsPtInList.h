#pragma once

// The inputs of one part as a cell list: one row per entry of the part's input values
// ('invs'), each showing the input's name and its value text in an edit field. A value is
// written back, undoable with the list as context, when its field gets Return or Enter or
// loses the focus. The list follows the part through change notices: a change of one entry
// refreshes its row; any other change of the inputs (an entry added or removed, the whole
// array replaced) rebuilds every row and sends "LPane_Pref" to the owner, so the window can
// fit its new row count. A part that leaves its tree is let go.
//
// Main thread only.

#include "controls/LAsciiEditText.h"
#include "controls/LCellListPane.h"
#include "controls/LTextPane.h"
#include "editor/CTreeListener.h"

struct CRecord;
struct CRecordChange;

// One input's row: the name (right-aligned) and the value field, both in the fixed-pitch
// font, laid out by "TXSPTINCELL".
class CTXsPtInCell : public LListCell {
public:
    static constexpr char kResName[] = "TXSPTINCELL";

    // list (not owned) is next handler and container.
    explicit CTXsPtInCell(LPane* list);
    ~CTXsPtInCell() override;

    LTextPane& Name() { return mName; }
    LAsciiEditText& Value() { return mValue; }

private:
    // The pane numbers of the layout follow this order.
    LTextPane mName;
    LAsciiEditText mValue;
};

class CTXsPtInList : public LCellListPane {
public:
    // owner (not owned) is next handler and container.
    explicit CTXsPtInList(LPane* owner);
    ~CTXsPtInList() override;

    // Shows the inputs of part (a PART record, or null for none) and follows its changes.
    void SetPart(CRecord* part);
    CRecord* Part() const { return mPart; }

    // LCellListPane
    LListCell* NewCell() override;
    bool FillCell(LListCell* cell, const CLPoint& item) override;
    LEvent HandleEvent(LEvent event) override;
    // Rows span the list's width.
    void OnRectChanged(const CLRect& old) override;

private:
    static void OnRecordChange(void* context, CRecordChange* change);
    // Every row removed, then one per input value inserted.
    void Rebuild();
    // The field's whole text selected and written into the input of row.
    void WriteValue(CTXsPtInCell* cell, i32 row);

    CRecord* mPart = nullptr;      // not owned
    CTreeListener mListener{this, &CTXsPtInList::OnRecordChange};
};
