/*
 * Builds the switch-group window and turns its button and selection events into edits of the set.
 * A selection change in the group list picks the group whose members the other list shows, and the
 * add-member path works on that shown group, so the selection must have been followed before a
 * member can be added. New rows are not put into the lists here: the code writes to the set's
 * records, the lists hear of it, and then the new row is selected. The switch dialog hands its
 * choice back as a part id, with 0 standing for no choice.
 */
#include "editor/CTXsSwGrpWin.h"

#include "controls/DialogResources.h"
#include "document/CDsgnRecord.h"
#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "document/CUndoGroup.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "editor/CTXsDocContext.h"
#include "foundation/LStrBuilder.h"
#include "framework/LEventNames.h"
#include "framework/LFont.h"
#include "framework/LThemeColor.h"

#include <cstring>

namespace {

LFrameSpec WinSpec()
{
    LFrameSpec spec;
    spec.Init(LFrameSpec::kOrdinaryWindow, new LWindowStyle(6));
    return spec;
}

// Scans the group's id array from the start; an empty array gives false.
bool IsMember(const CRecord* group, u32 id)
{
    const u32 count = GetArrayLength(group, kSwitchGroupParts);
    const auto* ids = static_cast<const u32*>(GetArrayData(group, kSwitchGroupParts));
    for (u32 i = 0; i < count; ++i) {
        if (ids[i] == id)
            return true;
    }
    return false;
}

// Integer midpoint in the coordinates of the pane's own rectangle: left 10 and right 31 give 41 /
// 2 = 20.
i32 Centre(const LPane& pane)
{
    return (pane.Rect().mLeft + pane.Rect().mRight) / 2;
}

} // namespace

// ---- the switch dialog ----

CTXsSwSelDlg::CTXsSwSelDlg(LHandler* owner)
    : LModalDialog(owner, nullptr, ModalDialogSpec()),
      mOk(this),
      mCancel(this),
      mMessage(this, 2),
      mSwitches(this, DefaultCtlSpec(), 0)
{
    const LRefOf<LStrListHolder> strings = LoadDialogStrings("SWSELDLG");
    SetTitle(GetStrListString(strings, 0).CStr());
    mOk.SetTitle(GetStrListString(strings, 1));
    mCancel.SetTitle(GetStrListString(strings, 2));
    mMessage.SetText(GetStrListString(strings, 3));
    SetDefaultButton(&mOk);
    SetEscapeButton(&mCancel);
    SetLayout(LoadDialogLayout("SWSELDLG"));
}

void CTXsSwSelDlg::FillSwitches(const CRecord* set, const CRecord* group)
{
    const u32 count = GetListCount(set, kSetParts);
    for (u32 i = 0; i < count; ++i) {
        const CRecord* part = GetListItem(set, kSetParts, i);
        // Two tests leave a part out: it is no switch, or its id is already in the group, so the
        // dialog never offers a duplicate member.
        if (GetU32Field(part, kPartType) != kPartTypeSWT0 ||
            IsMember(group, GetU32Field(part, kPartId)))
            continue;
        LStrBuilder text;
        text.AppendCStr(GetPartLabel(part).CStr());
        text.AppendCStr(" (");
        text.AppendCStr(GetStringField(part, kPartMemo).CStr());
        text.AppendCStr(")");
        mSwitches.AddItem(LStr(text.CStr()));
    }
    // Runs even if no item was added; ChosenPart checks the index against the item count and
    // answers 0 in that case.
    mSwitches.SetSelectedIndex(0);
}

// Finds the part again from the item's text, since the items carry no id. The text must therefore
// keep the form FillSwitches gives it, with the label first and a blank after it.
u32 CTXsSwSelDlg::ChosenPart(const CRecord* set) const
{
    const i32 chosen = mSwitches.GetSelectedIndex();
    if (chosen < 0 || u32(chosen) >= mSwitches.CountItems())
        return 0;
    const LStr title = mSwitches.GetItemTitle(u32(chosen));
    const char* text = title.CStr();
    // For "SW1 (Main)" word is 3. The length test below then keeps a label such as "SW10" from
    // matching on its first three characters.
    const size_t word = std::strcspn(text, " \t\r\n");
    const u32 count = GetListCount(set, kSetParts);
    for (u32 i = 0; i < count; ++i) {
        const CRecord* part = GetListItem(set, kSetParts, i);
        if (GetU32Field(part, kPartType) != kPartTypeSWT0)
            continue;
        const LStr label = GetPartLabel(part);
        if (std::strlen(label.CStr()) == word && std::strncmp(label.CStr(), text, word) == 0)
            return GetU32Field(part, kPartId);
    }
    return 0;
}

// ---- the window ----

CTXsSwGrpWin::CTXsSwGrpWin(LHandler* next, LPane* container, const CTXsDocContext* context)
    : LFrame(next, container, WinSpec()),
      mContext(context),
      mAddGroup(this),
      mGroupHeader(this, 0, false, true),
      mGroupNavi(this, LListNavi::kVertBar, false),
      mGroups(&mGroupNavi, context),
      mAddMember(this),
      mMemberHeader(this, 0, false, true),
      mMemberNavi(this, LListNavi::kVertBar, false),
      mMembers(&mMemberNavi, context)
{
    LThemeColorRef background;
    SetThemeColor(background, 1);
    SetBackColor(background);
    // The lists were constructed with the navigators as their owners; this makes them the
    // navigators' main panes as well.
    mGroupNavi.SetMainPane(&mGroups);
    mMemberNavi.SetMainPane(&mMembers);
    SetLayout(LoadDialogLayout("SWGRPWIN"));
    const LRefOf<LStrListHolder> strings = LoadDialogStrings("SWGRPWIN");
    SetTitle(GetStrListString(strings, 0).CStr());
    LFont small;
    GetStdFont(small, kStdFontSmall);
    for (u32 i = 1; i <= 3; ++i)
        mGroupHeader.AddItem(GetStrListString(strings, i), small);
    for (u32 i = 4; i <= 5; ++i)
        mMemberHeader.AddItem(GetStrListString(strings, i), small);
    // Brings the member list and the add-member button in line with the initial selection, before
    // any selection event has arrived.
    FollowSelection();
}

CTXsSwGrpWin::~CTXsSwGrpWin() = default;

CRecord* CTXsSwGrpWin::Set() const
{
    return GetSubRecord(mContext->mRoot, kDsgnSet);
}

void CTXsSwGrpWin::FollowSelection()
{
    // A negative row means there is no single selected group; the member list then gets null and
    // the button is disabled.
    const CLPoint one = mGroups.SingleSelectedItem();
    CRecord* group = one.mY >= 0 ? mGroups.GroupOfRow(one.mY) : nullptr;
    mMembers.SetGroup(group);
    // CStateButton::SetState sets the button's own state; the pane's is LPane's.
    mAddMember.LPane::SetState(group ? LPane::kOpEnable : LPane::kOpDisable);
}

void CTXsSwGrpWin::AddGroup()
{
    const i32 index = AddSwitchGroup(Set(), this);
    // A negative index reports that no group was added, and the selection stays as it was.
    if (index >= 0)
        mGroups.SelectItem({0, index});
}

void CTXsSwGrpWin::AddMember(u32 partId)
{
    CRecord* group = mMembers.Group();
    if (!group || partId == 0)
        return;
    // Taken before the insertion, the old length is both the place to append at and the row of the
    // new member: with 3 members the id goes to index 3 and row 3 is selected.
    const u32 at = GetArrayLength(group, kSwitchGroupParts);
    {
        // The inner block ends the undo step before the selection changes, so the step holds just
        // the insertion.
        CUndoGroup step(this);
        InsertArrayItem(group, this, kSwitchGroupParts, at, &partId);
    }
    mMembers.SelectItem({0, i32(at)});
}

void CTXsSwGrpWin::AskMember()
{
    if (!mMembers.Group())
        return;
    CTXsSwSelDlg dialog(this);
    // The dialog is filled from the shown group. With no switch left to offer, the default button
    // still leads to id 0, which AddMember ignores.
    dialog.FillSwitches(Set(), mMembers.Group());
    if (dialog.DoModal() == i32(LModalDialog::kDefault))
        AddMember(dialog.ChosenPart(Set()));
}

// An event dealt with here is answered with an empty event; the rest goes to the frame. The sender
// is compared as well, so a selection change in the member list does not touch the shown group.
LEvent CTXsSwGrpWin::HandleEvent(LEvent event)
{
    if (event.Is(LStdCtl_Selected) && event.mSender == &mAddGroup) {
        AddGroup();
        return LEvent{};
    }
    if (event.Is(LStdCtl_Selected) && event.mSender == &mAddMember) {
        AskMember();
        return LEvent{};
    }
    if (event.Is(LListPane_SelChange) && event.mSender == &mGroups) {
        FollowSelection();
        return LEvent{};
    }
    return LFrame::HandleEvent(event);
}

void CTXsSwGrpWin::LayoutEnd(LPort& context, LLayoutInterp& interp)
{
    // The base class must finish first, because the header columns are worked out from the
    // rectangles it has laid out.
    LFrame::LayoutEnd(context, interp);
    if (auto* cell = static_cast<CTXsSwGrpCell*>(mGroups.GetPrototypeCell())) {
        // The list and its header have different left edges, so a cell position is shifted by the
        // list's origin as seen from the header: origin 4 and a memo box from 10 to 110 put the
        // column at 4 + 60 = 64.
        const i32 origin = mGroups.LocalToWindow(&mGroupHeader).mX;
        mGroupHeader.SetColumn(0, origin + Centre(cell->mMemo), 1, context);
        mGroupHeader.SetColumn(1, origin + Centre(cell->mExclusive), 1, context);
        mGroupHeader.SetColumn(2, origin + Centre(cell->mAllOff), 1, context);
    }
    if (auto* cell = static_cast<CTXsSwGrpMemCell*>(mMembers.GetPrototypeCell())) {
        const i32 origin = mMembers.LocalToWindow(&mMemberHeader).mX;
        mMemberHeader.SetColumn(0, origin + Centre(cell->mLabel), 1, context);
        mMemberHeader.SetColumn(1, origin + Centre(cell->mMemo), 1, context);
    }
}
