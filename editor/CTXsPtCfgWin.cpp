/*
 * Ties one part record at a time to a fixed set of panes and to a form built for that part.
 * SetConfiguredPart makes every switch, including the one to no part when the record is detached
 * or the window is destroyed. Edits in the memo are written to the record, and the record's
 * notices refresh the texts. Whatever changes the number of input rows must be followed by
 * FitWindow, because LayoutBegin passes that number to the layout.
 */
#include "editor/CTXsPtCfgWin.h"

#include "controls/DialogResources.h"
#include "document/CPrefRecords.h"
#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "document/PartTypes.h"
#include "document/PrefValues.h"
#include "editor/CTXsPartCfgFrame.h"
#include "editor/PartControls.h"
#include "framework/LEventNames.h"
#include "framework/LLayoutInterp.h"
#include "framework/LThemeColor.h"

#include <initializer_list>

namespace {

constexpr u32 kPanelKind = 1;
constexpr u32 kPanelFlags = 0;
constexpr i32 kWindowBackground = 1;
constexpr u32 kSingleLine = 0;
constexpr u32 kPlainStyle = 0;

LEvent Consumed()
{
    return LEvent{};
}

LFrameSpec PanelSpec()
{
    LFrameSpec spec;
    spec.Init(LFrameSpec::kFloatingPanel, new LPanelStyle(kPanelKind, kPanelFlags));
    return spec;
}

LFont CaptionFont()
{
    LFont font;
    GetStdFont(font, kStdFontSmall);
    return font;
}

}  // namespace

CTXsPtCfgWin::CTXsPtCfgWin(LHandler* next, LPane* container, const CTXsDocContext& context)
    : LFrame(next, container, PanelSpec()),
      mContext(context),
      mLabel(this, kSingleLine),
      mMemoCaption(this, kSingleLine),
      mMemo(this, kSingleLine, kPlainStyle),
      mControlsArea(this, this),
      mInputsCaption(this, kSingleLine),
      mInputs(this)
{
    LThemeColorRef background;
    SetThemeColor(background, kWindowBackground);
    SetBackColor(background);
    mControlsArea.SetLayout(LoadDialogLayout(kAreaLayoutName), kInterpreted);
    SetLayout(LoadDialogLayout(kResName), kInterpreted);

    const LRefOf<LStrListHolder> strings = LoadDialogStrings(kResName);
    SetTitle(GetStrListString(strings, 0).CStr());
    mMemoCaption.SetText(GetStrListString(strings, 1));
    mInputsCaption.SetText(GetStrListString(strings, 2));
    const LFont caption = CaptionFont();
    mMemoCaption.SetFont(caption);
    mInputsCaption.SetFont(caption);

    // Hidden directly, because SetConfiguredPart(nullptr) returns at once while mPart is already
    // null.
    SetPartPanesState(kOpHide);
    FitWindow();

    const CPrefRect place = ReadRectPref(PlacePrefs(), kPlacePref);
    // Applied after FitWindow, so a stored place wins over the fitted size. An empty rectangle,
    // such as left 300 and right 300, is passed over and the fitted size stays.
    if (place.mLeft < place.mRight && place.mTop < place.mBottom)
        SetWindowBounds({place.mLeft, place.mTop, place.mRight, place.mBottom}, nullptr);
}

CTXsPtCfgWin::~CTXsPtCfgWin()
{
    // Stops the listener and deletes the form while the panes they use still exist. It also refits
    // the window, so the place stored below is that of the emptied window.
    SetConfiguredPart(nullptr);
    const CLRect place = GetWindowRect();
    if (CRecord* prefs = PlacePrefs(); prefs && !place.IsEmpty())
        WriteRectPref(prefs, kPlacePref, {place.mLeft, place.mTop, place.mRight, place.mBottom});
}

CRecord* CTXsPtCfgWin::PlacePrefs() const
{
    // The document's entry lies in the preference record's list of documents.
    const CRecord* top = mContext.mDocRef;
    while (top && top->mParent)
        top = top->mParent;
    // A reference whose topmost record is not a preference record has nowhere to keep a place. The
    // null result makes the destructor skip the writing.
    if (!top || !top->mClass || top->mClass->Kind() != kKindPREF)
        return nullptr;
    return GetSubRecord(top, kPrefMisc);
}

void CTXsPtCfgWin::SetConfiguredPart(CRecord* part)
{
    if (part == mPart)
        return;
    if (mPart) {
        // Stopped before the form goes, so that no notice about the old part arrives halfway
        // through the switch.
        mListener.Stop();
        delete mControls;
        mControls = nullptr;
    }
    mPart = part;
    if (mPart) {
        ShowPartTexts();
        // May be null for a part without a form; the area then stays empty and the other panes
        // still work.
        mControls = LoadPartControls(&mControlsArea, mPart);
        if (mControls)
            mControls->BindPart(mPart);
        Layout();
        // Started last, when the texts and the form already match the part.
        mListener.Start(mPart);
    }
    SetPartPanesState(mPart ? kOpShow : kOpHide);
    // Must come before FitWindow, which needs the new row count. Null empties the list.
    mInputs.SetPart(mPart);
    FitWindow();
}

void CTXsPtCfgWin::SetPartPanesState(u32 op)
{
    // mControlsArea is left out, since its content comes and goes with the form.
    for (LPane* pane : std::initializer_list<LPane*>{&mLabel, &mMemoCaption, &mMemo,
                                                     &mInputsCaption, &mInputs})
        pane->SetState(op);
}

void CTXsPtCfgWin::ShowPartTexts()
{
    mLabel.SetText(GetPartLabel(mPart));
    mMemo.SetText(GetStringField(mPart, kPartMemo));
}

void CTXsPtCfgWin::OnRecordChange(void* context, CRecordChange* change)
{
    auto* self = static_cast<CTXsPtCfgWin*>(context);
    if (!self->mPart || !change || change->mRecord != self->mPart)
        return;
    if (change->mKind == CRecordChange::kTreeDetached) {
        // Drops the pointer along with the form, as the window does not own the part and must not
        // use it once it has left the tree.
        self->SetConfiguredPart(nullptr);
        return;
    }
    if (change->mKind == CRecordChange::kFieldChanged &&
        (change->mField == kPartMemo || change->mField == kPartNumber))
        self->ShowPartTexts();
}

LEvent CTXsPtCfgWin::HandleEvent(LEvent event)
{
    if (event.mSender == &mMemo && event.Is(LEditText_Change)) {
        if (mPart)
            SetStringField(mPart, this, kPartMemo, mMemo.GetText(), true);
        return Consumed();
    }
    if (event.mSender == &mInputs && event.Is(LPane_Pref)) {
        // The list sends this after rebuilding its rows, so the layout already sees the new count.
        FitWindow();
        return Consumed();
    }
    return LFrame::HandleEvent(event);
}

void CTXsPtCfgWin::LayoutBegin(LPort&, LLayoutInterp& interp)
{
    interp.SetVar("ins", mInputs.Rows());
}
