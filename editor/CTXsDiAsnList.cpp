/*
 * Fills one row per digital input part and turns clicks in that row back into record edits.
 * FillCell reads the part behind the row and shows only the controls its type has; HandleEvent
 * goes the other way, from the control that sent the event to the cell, the row and the part. The
 * jack menu and JackForItem walk the set's parts in the same order, so a menu position is enough
 * to find an output jack again.
 */
#include "editor/CTXsDiAsnList.h"

#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "foundation/LStrBuilder.h"
#include "framework/LContextMenu.h"
#include "framework/LEventNames.h"
#include "framework/LMenu.h"
#include "framework/LResSource.h"
#include "framework/LStrListRes.h"

#include <new>

CTXsDiAsnCell::CTXsDiAsnCell(LPane* list)
    : CTXsAsnCell(list), mPrg(this), mState(this), mJack(this, 0)
{
    mJack.SetAlignment(1);
    InitCell("TXSDIASNCELL", 5);
}

CTXsDiAsnList::CTXsDiAsnList(LPane* owner, const CTXsDocContext* context)
    : CTXsAsnList(owner, context)
{
    // If the resource or the allocation fails, mJackMenu stays null; FillJackMenu and OpenJackMenu
    // both test for that, and the rows work without a menu.
    LRefOf<LStrListHolder> menu;
    if (LoadStrList(menu, FourCC("TMNU"), LResId("TXSDIJKOMENU")))
        mJackMenu = new (std::nothrow) LMenu(this, menu->List());
    // Done here because virtual calls reach this class's NewCell and AcceptsPartType only once the
    // base constructor has finished.
    GetPrototypeCell();
    Rebuild();
}

CTXsDiAsnList::~CTXsDiAsnList()
{
    delete mJackMenu;
}

bool CTXsDiAsnList::AcceptsPartType(u32 type) const
{
    return type == kPartTypeFNS0 || type == kPartTypeJKI0 || type == kPartTypeSWT0;
}

LListCell* CTXsDiAsnList::NewCell()
{
    return new CTXsDiAsnCell(this);
}

bool CTXsDiAsnList::FillCell(LListCell* listCell, const CLPoint& item)
{
    if (!CTXsAsnList::FillCell(listCell, item))
        return false;
    auto* cell = static_cast<CTXsDiAsnCell*>(listCell);
    const CRecord* part = PartOfRow(item.mY);
    const u32 type = GetU32Field(part, kPartType);
    const bool input = type == kPartTypeJKI0;
    const bool toggle = type == kPartTypeSWT0;
    if (input) {
        // An input jack's current value is the id of the part plugged into it. An id that finds no
        // part, or a part other than an output jack, shows as an empty slot.
        const CRecord* jack = FindPart(Set(), CurrentInt(part));
        const bool isOutput = jack && GetU32Field(jack, kPartType) == kPartTypeJKO0;
        cell->mJack.SetText(isOutput ? GetPartLabel(jack) : LStr());
    }
    if (toggle)
        cell->mState.SetChecked(CurrentInt(part) != 0 ? 1 : 0);
    if (input || toggle)
        cell->mPrg.SetChecked(GetPartPrgFlag(part) ? 1 : 0);
    // Each control is set to show or hide on every fill, so the result does not depend on the part
    // type the cell held before.
    cell->mPrg.SetState(input || toggle ? LPane::kOpShow : LPane::kOpHide);
    cell->mJack.SetState(input ? LPane::kOpShow : LPane::kOpHide);
    cell->mState.SetState(toggle ? LPane::kOpShow : LPane::kOpHide);
    return true;
}

LEvent CTXsDiAsnList::HandleEvent(LEvent event)
{
    CLPoint item;
    if (event.mSender && (event.Is(LStdCheck_Change) || event.Is(CTextSlot_Click))) {
        if (auto* cell = static_cast<CTXsDiAsnCell*>(FindItemOfPane(event.mSender, item))) {
            CRecord* part = PartOfRow(item.mY);
            if (event.Is(LStdCheck_Change) && event.mSender == &cell->mPrg) {
                if (part)
                    SetPartPrgFlag(this, part, cell->mPrg.IsChecked());
                return LEvent{};
            }
            if (event.Is(LStdCheck_Change) && event.mSender == &cell->mState) {
                if (part)
                    SetCurrentInt(part, cell->mState.IsChecked() ? 1 : 0);
                return LEvent{};
            }
            if (event.Is(CTextSlot_Click) && event.mSender == &cell->mJack) {
                if (part)
                    OpenJackMenu(cell, part);
                return LEvent{};
            }
        }
    }
    return CTXsAsnList::HandleEvent(event);
}

void CTXsDiAsnList::FillJackMenu()
{
    if (!mJackMenu)
        return;
    // Removes from the end down to item 0, which stands for no jack and has to keep its place.
    while (mJackMenu->ItemCount() > 1)
        mJackMenu->RemoveItemAt(mJackMenu->ItemCount() - 1);
    const CRecord* set = Set();
    const u32 count = GetListCount(set, kSetParts);
    for (u32 i = 0; i < count; ++i) {
        const CRecord* part = GetListItem(set, kSetParts, i);
        if (GetU32Field(part, kPartType) != kPartTypeJKO0)
            continue;
        LStrBuilder item;
        item.AppendCStr("cJko\n");
        item.AppendCStr(GetPartLabel(part).CStr());
        mJackMenu->NewItem(LStr(item.CStr()), LMenu::kAppend);
    }
    mJackMenu->EnableAll();
}

u32 CTXsDiAsnList::JackForItem(i32 index) const
{
    if (index < 1)
        return 0;
    const CRecord* set = Set();
    const u32 count = GetListCount(set, kSetParts);
    i32 seen = 0;
    for (u32 i = 0; i < count; ++i) {
        const CRecord* part = GetListItem(set, kSetParts, i);
        // Counts output jacks only, from 1. With parts FNS0, JKO0 (id 7), SWT0, JKO0 (id 9), item
        // 2 is reached at the fourth part and gives 9.
        if (GetU32Field(part, kPartType) == kPartTypeJKO0 && ++seen == index)
            return GetU32Field(part, kPartId);
    }
    return 0;
}

void CTXsDiAsnList::ChooseJack(CRecord* input, i32 index)
{
    // A negative index changes nothing, while 0 goes on and stores id 0, which unplugs the input.
    if (index < 0 || !input)
        return;
    SetCurrentInt(input, JackForItem(index));
}

void CTXsDiAsnList::OpenJackMenu(CTXsDiAsnCell* cell, CRecord* input)
{
    if (!mJackMenu)
        return;
    FillJackMenu();
    // The id is kept instead of relying on the record pointer, which may be stale once the menu
    // closes.
    const u32 id = GetU32Field(input, kPartId);
    LMenuItem* chosen = PopupContextMenu(&cell->mJack, mJackMenu, false);
    if (!chosen)
        return;
    // The menu ran its own loop: the row may have gone meanwhile.
    const i32 index = FindPartIndex(Set(), id);
    if (index >= 0)
        ChooseJack(GetListItem(Set(), kSetParts, u32(index)), mJackMenu->IndexOfItem(chosen));
}
