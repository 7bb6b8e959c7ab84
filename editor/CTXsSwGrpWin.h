#pragma once

// The switch-group window of a set document: the groups on the left, the members of the one
// selected group on the right, each list in a navigator under its column header with an add
// button. Adding a group appends one with default values and selects it; adding a member asks
// for a switch of the set that is not a member yet (CTXsSwSelDlg) and appends its id, one undo
// step each with the window as context. The add-member button is live only while exactly one
// group is selected. The document makes the window on first use and deletes it with itself;
// closing it hides it. Main thread only.

#include "controls/CColumnHeader.h"
#include "controls/CStateButton.h"
#include "controls/LDialog.h"
#include "controls/LListNavi.h"
#include "controls/LPopupList.h"
#include "controls/LStdButton.h"
#include "controls/LTextPane.h"
#include "editor/CTXsSwGrpLists.h"
#include "framework/LFrame.h"

struct CRecord;
struct CTXsDocContext;

// Asks for one switch to add to a group.
class CTXsSwSelDlg : public LModalDialog {
public:
    explicit CTXsSwSelDlg(LHandler* owner);

    // One item per switch of the set, in set order, that is not a member of group yet:
    // label, " (", memo, ")".
    void FillSwitches(const CRecord* set, const CRecord* group);
    // The id of the first switch whose label equals the chosen item's first word; 0 for none.
    u32 ChosenPart(const CRecord* set) const;

    LStdButton mOk;
    LStdButton mCancel;
    LTextPane mMessage;
    LPopupList mSwitches;
};

class CTXsSwGrpWin : public LFrame {
public:
    // next: the document (not owned); container null for a window of its own; context (not
    // owned) outlives the window.
    CTXsSwGrpWin(LHandler* next, LPane* container, const CTXsDocContext* context);
    ~CTXsSwGrpWin() override;

    // Appends a group and selects it; one undo step.
    void AddGroup();
    // Appends the part to the shown group's members and selects the new row; one undo step.
    // Nothing without a shown group or for id 0.
    void AddMember(u32 partId);
    // Runs the switch dialog and adds its choice.
    void AskMember();

    LEvent HandleEvent(LEvent event) override;

    const CTXsDocContext* mContext; // not owned
    CAddButton mAddGroup;
    CColumnHeader mGroupHeader;
    LListNavi mGroupNavi;
    CTXsSwGrpList mGroups;
    CAddButton mAddMember;
    CColumnHeader mMemberHeader;
    LListNavi mMemberNavi;
    CTXsSwGrpMemList mMembers;

protected:
    void LayoutEnd(LPort& context, LLayoutInterp& interp) override;

private:
    // The member list from the group selection, and the add-member button's state.
    void FollowSelection();
    CRecord* Set() const;
};
