/*
 * Shows a part's input values as rows, where the row number is the index into the value array.
 * SetPart chooses the part and starts following it; WriteValue is the one way back into the
 * record. Notices from the record refresh a single row or rebuild them all, and a rebuild is
 * reported to the owner. Removing a row can take the focus from its field and so trigger a write,
 * which is why the order of removing rows and changing mPart matters throughout.
 */
#include "editor/CTXsPtInList.h"

#include "controls/DialogResources.h"
#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "document/PartTypes.h"
#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"

namespace {

constexpr u32 kRightAligned = 2;
constexpr u32 kSingleLine = 0;
constexpr u32 kReturnOrEnter = 5;  // KeyClass

LEvent Consumed()
{
    return LEvent{};
}

// Whether part still stands in its list: during the notices of its removal it does not, and
// an edit then would be recorded for a record that is no longer there.
bool InPlace(const CRecord* part)
{
    return part && GetRecordRoot(part) && GetListIndex(part) >= 0;
}

LFont FixedFont()
{
    LFont font;
    GetStdFont(font, kStdFontFixed);
    return font;
}

}  // namespace

// ---- Cell ----------------------------------------------------------------------------------

CTXsPtInCell::CTXsPtInCell(LPane* list)
    : LListCell(list), mName(this, kSingleLine), mValue(this, kSingleLine, 0)
{
    const LFont font = FixedFont();
    mName.SetFont(font);
    mName.SetAlignment(kRightAligned);
    mValue.SetFont(font);
    SetLayout(LoadDialogLayout(kResName), kInterpreted);
}

CTXsPtInCell::~CTXsPtInCell() = default;

// ---- List ----------------------------------------------------------------------------------

CTXsPtInList::CTXsPtInList(LPane* owner) : LCellListPane(owner, CCellSelection::kNone, false, false)
{
    InsertCols(0, 1);
}

CTXsPtInList::~CTXsPtInList()
{
    // Nothing is written while the rows go.
    mListener.Stop();
    mPart = nullptr;
}

void CTXsPtInList::SetPart(CRecord* part)
{
    // Stopped first, so that a write caused by the removal below does not come back as a notice
    // while rows are going.
    mListener.Stop();
    // A value typed for the old part is written to it as its field loses the focus.
    if (Rows() > 0)
        RemoveRows(0, Rows());
    // Changed only once the old rows are gone; otherwise a late write would put the old part's
    // text into the new part.
    mPart = part;
    Rebuild();
    mListener.Start(mPart);
}

void CTXsPtInList::Rebuild()
{
    if (Rows() > 0)
        RemoveRows(0, Rows());
    const u32 count = mPart ? GetArrayLength(mPart, kPartInputs) : 0;
    if (count > 0)
        InsertRows(0, i32(count));
    GetPrototypeCell();
}

LListCell* CTXsPtInList::NewCell()
{
    return new CTXsPtInCell(this);
}

bool CTXsPtInList::FillCell(LListCell* cell, const CLPoint& item)
{
    // Guards the raw array access below: with three inputs, rows 0 to 2 pass. The array is asked
    // instead of Rows(), because the rows lag behind it until the notice has been handled.
    if (!mPart || item.mY < 0 || u32(item.mY) >= GetArrayLength(mPart, kPartInputs))
        return false;
    auto* row = static_cast<CTXsPtInCell*>(cell);
    row->Name().SetText(GetPartInputName(mPart, u32(item.mY)));
    const auto* values = static_cast<const LStr*>(GetArrayData(mPart, kPartInputs));
    row->Value().SetText(values[item.mY]);
    return true;
}

void CTXsPtInList::WriteValue(CTXsPtInCell* cell, i32 row)
{
    // Done even when the write is refused, so Return leaves the text selected in either case.
    cell->Value().SelectAll();
    if (!InPlace(mPart) || row < 0 || u32(row) >= GetArrayLength(mPart, kPartInputs))
        return;
    // A copy, because the write's notice can refresh this very row and reset the field while the
    // text is still in use.
    const LStr text = cell->Value().GetText();
    SetArrayItem(mPart, this, kPartInputs, u32(row), &text, false);
}

LEvent CTXsPtInList::HandleEvent(LEvent event)
{
    const bool keyDown = event.Is(LEditText_Down);
    if ((keyDown || event.Is(LPane_Unfocus)) && event.mSender) {
        CLPoint item;
        auto* cell = static_cast<CTXsPtInCell*>(FindItemOfPane(event.mSender, item));
        // Events from the name pane share the cell but must not write anything.
        if (cell && event.mSender == &cell->Value()) {
            if (!keyDown) {
                WriteValue(cell, item.mY);
                // The list's own bookkeeping of the focus still sees the notice.
                return LCellListPane::HandleEvent(event);
            }
            if (gKeyboard && KeyClass(gKeyboard->Unicode(), gKeyboard->Char()) == kReturnOrEnter) {
                // The field keeps the focus after Return, so leaving it later writes once more,
                // with the same text unless more was typed.
                WriteValue(cell, item.mY);
                return Consumed();
            }
        }
    }
    return LCellListPane::HandleEvent(event);
}

void CTXsPtInList::OnRectChanged(const CLRect& old)
{
    LCellListPane::OnRectChanged(old);
    if (mRect.Width() > 0 && mRect.Width() != ItemWidth())
        SetItemSize(mRect.Width(), ItemHeight());
}

void CTXsPtInList::OnRecordChange(void* context, CRecordChange* change)
{
    auto* self = static_cast<CTXsPtInList*>(context);
    if (!self->mPart || !change || change->mRecord != self->mPart)
        return;
    if (change->mKind == CRecordChange::kTreeDetached) {
        self->mListener.Stop();
        // Cleared before the rows go: InPlace then fails for null, and a field losing its focus
        // writes nothing to the detached part.
        self->mPart = nullptr;
        if (self->Rows() > 0)
            self->RemoveRows(0, self->Rows());
        return;
    }
    if (change->mField != kPartInputs)
        return;
    // With four rows, a change of item 2 refreshes row 2 alone. kNoIndex stands for no single
    // entry and falls through to the rebuild.
    if (change->mKind == CRecordChange::kFieldChanged && change->mItem != kNoIndex &&
        i32(change->mItem) < self->Rows()) {
        self->RefreshItem({0, i32(change->mItem)});
        return;
    }
    // These arrive before the array changes, so a rebuild now would count the old entries.
    if (change->mKind == CRecordChange::kWillInsert || change->mKind == CRecordChange::kWillRemove)
        return;
    self->Rebuild();
    // Sent after the rebuild, since the window reads Rows() while it fits itself.
    DispatchEvent(LEvent::Make(LPane_Pref, self, self->LHandler::mNext));
}
