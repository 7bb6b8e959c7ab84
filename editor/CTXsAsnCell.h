#pragma once

// The cell of an assignment list: one part's label and memo, the kind of its connection (a
// pop-up whose item 0 means not assigned; the items come from the subclass), and the IO unit
// and pin numbers as the user sees them (1 to 16, 1 to 34). Subclasses add their panes after
// these, then lay the cell out and fill the pop-up (InitCell), so the layout's pane numbers
// are 1 name, 2 memo, 3 kind, 4 unit, 5 pin, then the subclass's. Main thread only.

#include "controls/CNumVol.h"
#include "controls/LListCell.h"
#include "controls/LPopupList.h"
#include "controls/LTextPane.h"

class CTXsAsnCell : public LListCell {
public:
    // list (not owned) is next handler and container.
    explicit CTXsAsnCell(LPane* list);

    // Lays the cell out with the 'TLYO' of id and adds the pop-up items from its 'CST#' list
    // (popupItems strings from 0).
    void InitCell(const char* id, u32 popupItems);

    LTextPane mName;
    LTextPane mMemo;
    LPopupList mKind;
    CNumVol mUnit;
    CNumVol mPin;
};
