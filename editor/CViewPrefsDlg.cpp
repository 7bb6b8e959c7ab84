/*
 * Connects the shared font panel to the focused row of the slot list. A click, or a state change
 * that leaves the list shown and focused, leads to ChooseFont, which opens the panel at the slot's
 * present font. The panel answers through FontChosen, and ApplyFont stores the choice, refreshes
 * the row and asks for the focus again. The list and FontChosen together identify the attachment,
 * so closing the panel takes the same pair.
 */
#include "editor/CViewPrefsDlg.h"

#include "controls/CCellSelection.h"
#include "controls/DialogResources.h"
#include "editor/CViewPrefs.h"
#include "framework/LEventNames.h"
#include "framework/LFont.h"
#include "framework/LFrameSpec.h"
#include "framework/LResChain.h"
#include "framework/LStrListRes.h"
#include "framework/LWindowMgr.h"
#include "framework/LWindowStyle.h"

namespace {

constexpr u32 kClosableStyle = 3;

LFrameSpec DialogSpec()
{
    LFrameSpec spec;
    spec.Init(LFrameSpec::kOrdinaryWindow, new LWindowStyle(kClosableStyle));
    return spec;
}

bool ModalDialogInFront()
{
    return gWindowMgr && gWindowMgr->FindFrontWindowOfKind(LFrameSpec::kModalDialog);
}

}  // namespace

// ---- CVPFontCell ---------------------------------------------------------------------------

CVPFontCell::CVPFontCell(LPane* list)
    : LListCell(list), mName(this, 0), mFamily(this, CTextSlot::kClearable), mLine(this)
{
    mFamily.SetState(kOpTakeFocusRingOutside);
    mFamily.SetState(kOpFocusOnClick);
    SetLayout(LoadDialogLayout("CVPFONTCELL"));
}

// ---- CVPFontList ---------------------------------------------------------------------------

CVPFontList::CVPFontList(LPane* owner)
    : LCellListPane(owner, CCellSelection::kNone, false, false),
      mNames(LoadDialogStrings("CVPFONTLIST"))
{
    InsertCols(0, 1);
    InsertRows(0, i32(CViewPrefs::kSlotCount));
}

CVPFontList::~CVPFontList()
{
    // The panel holds a plain pointer to this list and would otherwise call FontChosen with it
    // after the list is gone.
    CloseFontPanel(this, FontChosen);
}

LListCell* CVPFontList::NewCell()
{
    return new CVPFontCell(this);
}

bool CVPFontList::FillCell(LListCell* cell, const CLPoint& item)
{
    if (!cell || item.mY < 0 || u32(item.mY) >= CViewPrefs::kSlotCount)
        return false;
    auto* fontCell = static_cast<CVPFontCell*>(cell);
    fontCell->mName.SetText(GetStrListString(mNames, u32(item.mY)));
    LStr family;
    f32 size = 0;
    if (!CViewPrefs::GetFont(u32(item.mY), family, size))
        family = LStr();
    // An unset slot shows an empty field, not the name of the standard font that ChooseFont falls
    // back to.
    fontCell->mFamily.SetText(family);
    return true;
}

i32 CVPFontList::ItemSizing(CLPoint&)
{
    return 1;
}

CVPFontCell* CVPFontList::CellOfFamily(LHandler* pane, CLPoint& item) const
{
    if (!pane)
        return nullptr;
    auto* cell = static_cast<CVPFontCell*>(FindItemOfPane(pane, item));
    // A pane elsewhere in the row also finds the cell; only the family field counts, so events
    // from the others stay with the base class.
    return cell && pane == &cell->mFamily ? cell : nullptr;
}

LEvent CVPFontList::HandleEvent(LEvent event)
{
    CLPoint item;
    if (CVPFontCell* cell = CellOfFamily(event.mSender, item)) {
        if (event.Is(CTextSlot_Click)) {
            ChooseFont(false);
            return LEvent{};
        }
        if (event.Is(CTextSlot_Changed)) {
            // Only clearing the field has an effect here. An empty family makes GetFont answer
            // false, so ChooseFont then replaces the size 0 stored with it by the standard font's
            // size.
            if (cell->mFamily.Text().IsEmpty())
                ApplyFont(u32(item.mY), LStr(), 0);
            return LEvent{};
        }
    }
    return LCellListPane::HandleEvent(event);
}

void CVPFontList::OnStateChange(u32 op)
{
    LCellListPane::OnStateChange(op);
    if (op != kOpWindowHidden && op != kOpFocus && op != kOpUnfocus && op != kOpWindowKey)
        return;
    // The key window is left out of this test on purpose of ChooseFont's own check: a focused list
    // in a window that is not key gets there and returns, so the panel is neither opened nor
    // closed.
    if (HasFlags(kShown | kWindowShown | kFocused))
        ChooseFont(false);
    else
        CloseFontPanel(this, FontChosen);
}

void CVPFontList::OnRectChanged(const CLRect& old)
{
    LCellListPane::OnRectChanged(old);
    // Items follow the list's width only, so a change of height alone sets nothing.
    if (ItemWidth() != mRect.Width())
        SetItemSize(mRect.Width(), ItemHeight());
}

void CVPFontList::ChooseFont(bool modal)
{
    CLPoint item;
    if (!HasFlags(kFocused | kWindowKey) || !GetFocusedItem(item))
        return;
    const u32 slot = u32(item.mY);
    LFontRecord font;
    if (!CViewPrefs::GetFont(slot, font.mFamily, font.mSize)) {
        LFont standard;
        GetStdFont(standard, slot);
        font.mFamily = standard.FamilyName();
        font.mSize = f32(standard.PointSize());
    }
    RunFontPanel(modal, font, this, FontChosen, kFontPanelSize);
}

void CVPFontList::FontChosen(void* ref, const LFontRecord& font, u32)
{
    auto* list = static_cast<CVPFontList*>(ref);
    CLPoint item;
    // The slot comes from the row focused when the font is picked, not from the one focused when
    // the panel opened.
    if (ModalDialogInFront() || !list->GetFocusedItem(item))
        return;
    list->ApplyFont(u32(item.mY), font.mFamily, font.mSize);
}

void CVPFontList::ApplyFont(u32 slot, const LStr& family, f32 size)
{
    // Storing comes before the refresh because FillCell reads the family from the preferences.
    CViewPrefs::SetFont(slot, family, size);
    const CLPoint item{0, i32(slot)};
    RefreshItem(item);
    if (auto* cell = static_cast<CVPFontCell*>(FindCell(item, false)))
        DispatchEvent(LEvent::Make(LPane_ReqFocus, &cell->mFamily, cell));
}

// ---- CViewPrefsDlg -------------------------------------------------------------------------

CViewPrefsDlg::CViewPrefsDlg(LHandler* owner)
    : LDialog(owner, nullptr, DialogSpec()), mList(this)
{
    SetTitle(GetStrListString(LoadDialogStrings("CVIEWPREFSDLG"), 0).CStr());
    SetLayout(LoadDialogLayout("CVIEWPREFSDLG"));
    mList.GetPrototypeCell();
    Layout();
}

void CViewPrefsDlg::OnStateChange(u32 op)
{
    LDialog::OnStateChange(op);
    // The window is fitted after LDialog has dealt with the new layout.
    if (op == kOpLayOutAgain)
        FitWindow();
}
