/*
 * Keeps a row of text items as the frame's child panes and at most one of them selected. An item's
 * index is its position in the child list, so ItemAt, IndexOf and ItemCount walk that list and no
 * second table has to be kept in step. Clicks come in through HandleEvent, which finds the item,
 * selects it and notifies the next handler.
 */
#include "controls/CHeaderFrame.h"

#include "framework/LEventNames.h"

namespace {

constexpr i32 kSelectedTextBackground = 3;

}  // namespace

CHeaderFrame::CHeaderFrame(LPane* parent, u32 alignment, bool selectable, bool opaqueItems)
    : LFrame(parent, parent),
      mAlignment(alignment),
      mOpaque(opaqueItems ? 1 : 0),
      mSelectable(selectable ? 1 : 0)
{
    SetThemeColor(mSelColor, kSelectedTextBackground);
}

CRespText* CHeaderFrame::AddItem(const LStr& text, const LFont& font)
{
    auto* item = new CRespText(this, mOpaque != 0);
    item->SetAlignment(mAlignment);
    item->SetText(text);
    item->SetFont(font);
    item->SetRect({0, 0, 1, 1});
    if (HasFlags(kEnabled | kWindowActive))
        item->SetState(kOpWindowActive);
    if (HasFlags(kShown | kWindowShown))
        item->SetState(kOpWindowShown);
    return item;
}

CRespText* CHeaderFrame::ItemAt(i32 index) const
{
    if (index < 0)
        return nullptr;
    i32 i = 0;
    for (LPane* child = Children().Front(); child; child = SSListOf<LPane>::Next(child), ++i) {
        // Every child of a header is one of its items.
        if (i == index)
            return static_cast<CRespText*>(child);
    }
    return nullptr;
}

i32 CHeaderFrame::IndexOf(const LPane* pane) const
{
    i32 i = 0;
    for (LPane* child = Children().Front(); child; child = SSListOf<LPane>::Next(child), ++i) {
        if (child == pane)
            return i;
    }
    return -1;
}

i32 CHeaderFrame::ItemCount() const
{
    i32 n = 0;
    for (LPane* child = Children().Front(); child; child = SSListOf<LPane>::Next(child))
        ++n;
    return n;
}

bool CHeaderFrame::IsItemLive(LPane* item)
{
    return item && item->FindPaneAt({item->Rect().mLeft, item->Rect().mTop}) == item;
}

// Choosing a missing item clears the selection: with item 2 selected in a header of three,
// Select(9) deselects it, leaves -1 and returns true.
bool CHeaderFrame::Select(i32 index)
{
    if (index == mSelected)
        return false;
    const i32 before = mSelected;
    // Without a selection the index is -1, for which ItemAt answers null.
    if (CRespText* previous = ItemAt(mSelected))
        previous->SetSelected(false);
    CRespText* item = ItemAt(index);
    if (IsItemLive(item)) {
        item->SetSelColor(mSelColor);
        item->SetSelected(true);
        mSelected = index;
    } else {
        mSelected = -1;
    }
    // Compared with the old selection, not with index, since a failed choice may leave -1 as it
    // was.
    return mSelected != before;
}

LEvent CHeaderFrame::HandleEvent(LEvent event)
{
    if (event.Is(CRespText_Click) && event.mSender && event.mSender != this) {
        if (!mSelectable)
            return LEvent::Forward(event, event.mSender);
        // The sender of "CRespText_Click" is a text pane.
        const i32 index = IndexOf(static_cast<LPane*>(static_cast<CRespText*>(event.mSender)));
        // A text pane that is not a direct child gets its click back, as in a header that is not
        // selectable.
        if (index < 0)
            return LEvent::Forward(event, event.mSender);
        // The result is ignored, so a click on the item already selected is still announced.
        Select(index);
        return LEvent::Make(CHeaderFrame_Selected, this, LHandler::mNext);
    }
    return LFrame::HandleEvent(event);
}
