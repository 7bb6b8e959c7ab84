#pragma once

// The two lists of the switch-group window. The group list shows the set's switch groups, one
// row each: memo, exclusive and may-all-be-off boxes, every edit one undo step with the list as
// context (consecutive memo edits merged); Delete removes the selected groups in one step, and
// rows are dragged to another place of the same list (groups are never dropped in from
// elsewhere nor copied by dragging). The member list shows the member parts of one group by
// label and memo ("?" for an id no part has); Delete removes the selected members in one step.
// Both follow the set through change notices. Main thread only.

#include "controls/CListDragDropHelper.h"
#include "controls/LCellListPane.h"
#include "controls/LEditText.h"
#include "controls/LListCell.h"
#include "controls/LStdCheck.h"
#include "controls/LTextPane.h"
#include "foundation/LTypes.h"
#include "framework/LScrapData.h"

struct CRecord;
struct CRecordChange;
struct CTXsDocContext;

class CTXsSwGrpCell : public LListCell {
public:
    explicit CTXsSwGrpCell(LPane* list);

    LEditText mMemo;
    LStdCheck mExclusive;
    LStdCheck mAllOff;
};

class CTXsSwGrpList : public LCellListPane {
public:
    // The scrap type of dragged groups.
    static LScrapType GroupType();

    // owner (not owned) is next handler and container; context (not owned) outlives the list.
    CTXsSwGrpList(LPane* owner, const CTXsDocContext* context);
    ~CTXsSwGrpList() override;

    CRecord* Set() const;
    CRecord* GroupOfRow(i32 row) const;

    LListCell* NewCell() override;
    bool FillCell(LListCell* cell, const CLPoint& item) override;
    LEvent HandleEvent(LEvent event) override;
    void OnRectChanged(const CLRect& old) override;
    void Draw(LPort& port) override;

private:
    static void OnRecordChange(void* self, CRecordChange* change);
    void RecordChanged(const CRecordChange* change);
    LEvent CellEvent(LEvent event);

    const CTXsDocContext* mContext; // not owned
    CListDragDropHelper mDrag;
};

class CTXsSwGrpMemCell : public LListCell {
public:
    explicit CTXsSwGrpMemCell(LPane* list);

    LTextPane mLabel;
    LTextPane mMemo;
};

class CTXsSwGrpMemList : public LCellListPane {
public:
    // The scrap type that marks a drag of members; it carries no data.
    static LScrapType MemberType();

    CTXsSwGrpMemList(LPane* owner, const CTXsDocContext* context);
    ~CTXsSwGrpMemList() override;

    // Shows the members of group (an 'SWGP' of the set, or null for none).
    void SetGroup(CRecord* group);
    CRecord* Group() const { return mGroup; }
    CRecord* Set() const;

    LListCell* NewCell() override;
    bool FillCell(LListCell* cell, const CLPoint& item) override;
    LEvent HandleEvent(LEvent event) override;
    void OnRectChanged(const CLRect& old) override;
    void Draw(LPort& port) override;

    // Moves the selected members, in their order, to index target counted once they are
    // taken out; one undo step; the moved rows become the selection.
    void MoveSelectedMembers(u32 target);

private:
    static void OnRecordChange(void* self, CRecordChange* change);
    void RecordChanged(const CRecordChange* change);
    void DeleteSelectedMembers();
    // The drag helper's answer for the event; true when the event is done with.
    bool HandleDrag(LEvent& event, bool& forward);

    const CTXsDocContext* mContext; // not owned
    CRecord* mGroup = nullptr;      // not owned
    CListDragDropHelper mDrag;
};
