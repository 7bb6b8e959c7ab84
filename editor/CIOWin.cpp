/*
 * Edits two values of a set record, its number of IO units and one configuration byte, and lists
 * the units. Data runs in a circle: HandleEvent clamps a field's value and changes the record, the
 * record root reports the change to OnRecordChange, and LoadFields copies the record's values into
 * both fields. The constructor registers that listener last, when the window is complete, and the
 * destructor removes it; both reach the root through mContext.
 */
#include "editor/CIOWin.h"

#include "document/CDsgnRecord.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/CUndoGroup.h"
#include "document/SetEditing.h"
#include "editor/CTXsDocContext.h"
#include "controls/DialogResources.h"
#include "framework/LEventNames.h"
#include "framework/LFont.h"
#include "framework/LThemeColor.h"

#include <algorithm>

namespace {

LFrameSpec IoWinSpec()
{
    LFrameSpec spec;
    spec.Init(LFrameSpec::kOrdinaryWindow, new LWindowStyle(3));
    return spec;
}

} // namespace

CIOWin::CIOWin(LHandler* next, LPane* container, const CTXsDocContext* context)
    : LFrame(next, container, IoWinSpec()),
      mContext(context),
      mCountLabel(this, 0),
      mCount(this, 0, 0),
      mPtrxLabel(this, 0),
      mPtrx(this, 0, 0),
      mHeader(this, 0, false, true),
      mList(this, context),
      mBorder(this)
{
    LThemeColorRef background;
    SetThemeColor(background, 1);
    SetBackColor(background);
    LFont small;
    GetStdFont(small, kStdFontSmall);
    const LRefOf<LStrListHolder> strings = LoadDialogStrings("IOWIN");
    mCountLabel.SetFont(small);
    mCountLabel.SetText(GetStrListString(strings, 1));
    mPtrxLabel.SetFont(small);
    mPtrxLabel.SetText(GetStrListString(strings, 2));
    mCount.SetRange(0, kMaxUnits, 1);
    mPtrx.SetRange(0, kMaxPtrx, 1);
    // The order of these titles must match the panes array in LayoutEnd, which positions the
    // columns by index.
    for (u32 i = 3; i <= 6; ++i)
        mHeader.AddItem(GetStrListString(strings, i), small);
    SetLayout(LoadDialogLayout("IOWIN"));
    SetTitle(GetStrListString(strings, 0).CStr());
    LoadFields();
    if (CRecordRoot* holder = GetRecordRoot(mContext->mRoot))
        holder->AddListener(this, &CIOWin::OnRecordChange);
}

CIOWin::~CIOWin()
{
    if (CRecordRoot* holder = GetRecordRoot(mContext->mRoot))
        holder->RemoveListener(this, &CIOWin::OnRecordChange);
}

CRecord* CIOWin::Set() const
{
    // Looked up again at each call, so the window holds no pointer to the set between events.
    // Callers that edit must expect null.
    return GetSubRecord(mContext->mRoot, kDsgnSet);
}

void CIOWin::LoadFields()
{
    mCount.SetValue(GetListCount(Set(), kSetIoUnits));
    mPtrx.SetValue(GetU8Field(GetSubRecord(Set(), kSetConfig), kConfigPtrx));
}

void CIOWin::SetUnitCount(i32 n)
{
    CRecord* set = Set();
    if (!set)
        return;
    // A negative count becomes 0. The upper limit is not applied here but in HandleEvent, through
    // the range of mCount.
    n = std::max(n, 0);
    CUndoGroup step(this);
    // Deletes from the end, so the units that stay keep their indexes: going from 5 to 3 removes
    // index 4, then 3.
    while (i32(GetListCount(set, kSetIoUnits)) > n)
        DeleteListRecord(set, this, kSetIoUnits, GetListCount(set, kSetIoUnits) - 1);
    while (i32(GetListCount(set, kSetIoUnits)) < n) {
        // Without this exit a failed append would leave the count as it was and the loop would not
        // end.
        if (AddIOUnit(set, this) < 0)
            break;
    }
}

LEvent CIOWin::HandleEvent(LEvent event)
{
    if (event.Is(CNumVol_Fix) && event.mSender == &mCount) {
        SetUnitCount(i32(mCount.Clamp(mCount.GetValue())));
        return LEvent{};
    }
    if (event.Is(CNumVol_Fix) && event.mSender == &mPtrx) {
        if (CRecord* config = GetSubRecord(Set(), kSetConfig))
            SetU8Field(config, this, kConfigPtrx, u8(mPtrx.Clamp(mPtrx.GetValue())), false);
        return LEvent{};
    }
    return LFrame::HandleEvent(event);
}

void CIOWin::LayoutEnd(LPort& context, LLayoutInterp& interp)
{
    LFrame::LayoutEnd(context, interp);
    auto* cell = static_cast<CTXsIoCell*>(mList.GetPrototypeCell());
    if (!cell)
        return;
    // Moves the cell's x positions into the header's, so that each column is centred over its
    // pane: with origin 10 and a pane from 20 to 60, the column goes to 10 + 40 = 50.
    const i32 origin = mList.LocalToWindow(&mHeader).mX;
    const LPane* panes[4] = {&cell->mNumber, &cell->mDigitalIns, &cell->mAnalogIns,
                             &cell->mDigitalOuts};
    for (i32 i = 0; i < 4; ++i) {
        const CLRect& r = panes[i]->Rect();
        mHeader.SetColumn(i, origin + (r.mLeft + r.mRight) / 2, 1, context);
    }
}

void CIOWin::OnRecordChange(void* self, CRecordChange* change)
{
    auto* window = static_cast<CIOWin*>(self);
    const CRecord* record = change->mRecord;
    const CRecord* set = window->Set();
    const bool units = record == set && change->mField == kSetIoUnits;
    // The null test keeps a change without a record from matching a set without a configuration,
    // where both sides would be null.
    const bool ptrx = record && record == GetSubRecord(set, kSetConfig) &&
                      change->mField == kConfigPtrx;
    if (units || ptrx)
        window->LoadFields();
}
