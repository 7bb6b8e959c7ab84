/*
 * Adds a program flag and a position slider to the rows of an assignment list. FillCell copies the
 * part's values into the two controls, and HandleEvent writes a change of either back to the part
 * of that row. Rows of other types than POT0 hide both controls, and events of other panes go to
 * the base list.
 */
#include "editor/CTXsAiAsnList.h"

#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "framework/LEventNames.h"

#include <cmath>

CTXsAiAsnCell::CTXsAiAsnCell(LPane* list) : CTXsAsnCell(list), mPrg(this), mPosition(this)
{
    mPosition.SetRange(0, CTXsAiAsnList::kSliderSteps);
    InitCell("TXSAIASNCELL", 2);
}

CTXsAiAsnList::CTXsAiAsnList(LPane* owner, const CTXsDocContext* context)
    : CTXsAsnList(owner, context)
{
    // Called here because a base constructor's virtual calls would not reach this class's NewCell
    // and AcceptsPartType.
    GetPrototypeCell();
    Rebuild();
}

bool CTXsAiAsnList::AcceptsPartType(u32 type) const
{
    return type == kPartTypePOT0 || type == kPartTypeVDS0;
}

LListCell* CTXsAiAsnList::NewCell()
{
    return new CTXsAiAsnCell(this);
}

bool CTXsAiAsnList::FillCell(LListCell* listCell, const CLPoint& item)
{
    if (!CTXsAsnList::FillCell(listCell, item))
        return false;
    auto* cell = static_cast<CTXsAiAsnCell*>(listCell);
    const CRecord* part = PartOfRow(item.mY);
    if (GetU32Field(part, kPartType) == kPartTypePOT0) {
        cell->mPrg.SetChecked(GetPartPrgFlag(part) ? 1 : 0);
        // A value of 0.5 gives slider position 512; HandleEvent turns 512 back into 0.5.
        cell->mPosition.SetValue(i32(std::lround(f64(CurrentFloat(part)) * kSliderSteps)));
        cell->mPrg.SetState(LPane::kOpShow);
        cell->mPosition.SetState(LPane::kOpShow);
    } else {
        // Hidden explicitly, since the cell may have shown a potentiometer before.
        cell->mPrg.SetState(LPane::kOpHide);
        cell->mPosition.SetState(LPane::kOpHide);
    }
    return true;
}

LEvent CTXsAiAsnList::HandleEvent(LEvent event)
{
    CLPoint item;
    if (event.mSender && (event.Is(LStdCheck_Change) || event.Is(CSlider_Change))) {
        if (auto* cell = static_cast<CTXsAiAsnCell*>(FindItemOfPane(event.mSender, item))) {
            CRecord* part = PartOfRow(item.mY);
            if (event.Is(LStdCheck_Change) && event.mSender == &cell->mPrg) {
                if (part)
                    SetPartPrgFlag(this, part, cell->mPrg.IsChecked());
                return LEvent{};
            }
            if (event.Is(CSlider_Change) && event.mSender == &cell->mPosition) {
                // The event is consumed even when the row has no part.
                if (part)
                    SetCurrentFloat(part, f32(cell->mPosition.GetValue() * (1.0 / kSliderSteps)));
                return LEvent{};
            }
        }
    }
    return CTXsAsnList::HandleEvent(event);
}

void CTXsAiAsnList::OnRectChanged(const CLRect& old)
{
    CTXsAsnList::OnRectChanged(old);
    if (mRect.Width() > 0)
        SetItemSize(mRect.Width(), ItemHeight());
}
