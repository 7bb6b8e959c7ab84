#pragma once

// The digital input assignments: a row for every function switch, input jack and switch.
// Input jacks and switches also show their "prg" flag (undoable); a switch shows its
// simulated state as a check box, an input jack the label of the output jack plugged into it
// in the simulation, chosen from the jack menu that a click on the slot opens (item 0
// unplugs). Simulated values are the document's current values, not undoable. Main thread
// only.

#include "controls/CTextSlot.h"
#include "controls/LStdCheck.h"
#include "editor/CTXsAsnList.h"

class LMenu;

class CTXsDiAsnCell : public CTXsAsnCell {
public:
    explicit CTXsDiAsnCell(LPane* list);

    LStdCheck mPrg;
    LStdCheck mState;
    CTextSlot mJack;
};

class CTXsDiAsnList : public CTXsAsnList {
public:
    CTXsDiAsnList(LPane* owner, const CTXsDocContext* context);
    ~CTXsDiAsnList() override;

    const char* ParamsKey() const override { return "di"; }
    bool AcceptsPartType(u32 type) const override;
    LListCell* NewCell() override;
    bool FillCell(LListCell* cell, const CLPoint& item) override;
    LEvent HandleEvent(LEvent event) override;

    // The jack menu refilled with the set's output jacks (after its first item, which stands
    // for none), in the set's order.
    void FillJackMenu();
    // The output jack id for item i of the jack menu: 0 for item 0 or an item past the jacks.
    u32 JackForItem(i32 index) const;
    // Sets the input part's plugged jack from the chosen item (-1: dismissed, nothing).
    void ChooseJack(CRecord* input, i32 index);
    LMenu* JackMenu() const { return mJackMenu; }

private:
    void OpenJackMenu(CTXsDiAsnCell* cell, CRecord* input);

    LMenu* mJackMenu = nullptr; // owned
};
