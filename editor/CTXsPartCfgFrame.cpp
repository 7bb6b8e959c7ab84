/*
 * Ties a parameter form to one part in both directions. BindPart fills the form and starts a
 * listener on the part. A control edit goes through HandleEvent into the part's records, and
 * changes to the parameters come back through OnRecordChange, which refills the form by the same
 * route as the first fill. The listener is stopped before the bound part changes and started again
 * once the form is filled.
 */
#include "editor/CTXsPartCfgFrame.h"

#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/CUndoGroup.h"
#include "document/Params.h"
#include "document/SetEditing.h"
#include "editor/CEqFormBinding.h"
#include "framework/LEventNames.h"

namespace {

LEvent Consumed()
{
    return LEvent{};
}

// Whether record is part or lies below it.
bool LiesIn(const CRecord* record, const CRecord* part)
{
    for (; record; record = record->mParent) {
        if (record == part)
            return true;
    }
    return false;
}

CEqFormStyle PartFormStyle()
{
    CEqFormStyle style;
    GetStdFont(style.mFont, kStdFontSmall);
    return style;
}

}  // namespace

CTXsPartCfgFrame::CTXsPartCfgFrame(LPane* parent, const LTmplNode* controls)
    : LFrame(parent, parent), mStyle(PartFormStyle()), mForm(this)
{
    mForm.Build(mStyle, controls);
    FitToForm();
}

CTXsPartCfgFrame::~CTXsPartCfgFrame()
{
    // No notice may reach the form while its rows go.
    mListener.Stop();
}

void CTXsPartCfgFrame::BindPart(CRecord* part)
{
    if (part == mPart)
        return;
    // Stopped before mPart changes, so no notice about the old part is judged against the new one.
    mListener.Stop();
    mPart = part;
    // By key path, as every later change is shown; a fresh form shows its template values for
    // what the part does not hold.
    if (CRecord* params = GetPartParams(mPart); params && IsParamsRecord(params))
        FillFormFromParams(params, &mForm);
    mListener.Start(mPart);
}

void CTXsPartCfgFrame::OnRecordChange(void* context, CRecordChange* change)
{
    auto* self = static_cast<CTXsPartCfgFrame*>(context);
    if (!self->mPart || !change)
        return;
    if (change->mKind == CRecordChange::kTreeDetached && change->mRecord == self->mPart) {
        self->mListener.Stop();
        self->mPart = nullptr;
        return;
    }
    // A removed parameter is no longer below the part; its notice still names the owner.
    CParamChange param;
    // Two tests are needed: the decoded owner catches a parameter that has already left the tree,
    // and the walk up the parents catches changes deeper inside the part. Replacing the whole
    // parameter list is a change of the part itself, which the next test covers.
    const bool inParams = (DecodeParamChange(change, &param) && param.mOwner == self->mPart) ||
                          (change->mRecord != self->mPart && LiesIn(change->mRecord, self->mPart));
    const bool paramsReplaced = change->mRecord == self->mPart && change->mField == kPartParams;
    if (inParams || paramsReplaced)
        FillFormFromParams(GetPartParams(self->mPart), &self->mForm);
}

LEvent CTXsPartCfgFrame::HandleEvent(LEvent event)
{
    if (event.Is(CEqCtl_Change) && event.mSender) {
        if (mPart) {
            auto* control = static_cast<CEqCtl*>(event.mSender);
            CUndoGroup step(this);
            // The order counts: the value is written first, the input count is then fitted to it,
            // and only after that can connections to vanished inputs be found. A part without a
            // parent has no set to search for connections.
            SetRecordFieldFromForm(this, control, GetPartParams(mPart));
            UpdateInputCount(this, mPart);
            if (mPart->mParent)
                DropDanglingConnections(mPart->mParent, this, mPart);
        }
        return Consumed();
    }
    if (event.Is(LPane_Pref) && event.mSender == &mForm) {
        // The frame is resized before the event goes on, so the next handler meets the new size.
        FitToForm();
        return LEvent::Make(LPane_Pref, this, LHandler::mNext);
    }
    return LFrame::HandleEvent(event);
}

void CTXsPartCfgFrame::FitToForm()
{
    const CLRect form = mForm.Rect();
    // The top left corner stays put. A frame at 10, 5 with a form reaching to 200, 80 ends at 210,
    // 85.
    SetRect({mRect.mLeft, mRect.mTop, mRect.mLeft + form.mRight, mRect.mTop + form.mBottom});
}

i32 CTXsPartCfgFrame::PrefWidth(LPort& context, i32 code)
{
    return mForm.PrefWidth(context, code);
}

i32 CTXsPartCfgFrame::PrefHeight(LPort& context, i32 code)
{
    return mForm.PrefHeight(context, code);
}
