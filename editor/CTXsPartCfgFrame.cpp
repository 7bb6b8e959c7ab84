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
    Listen(false);
}

void CTXsPartCfgFrame::Listen(bool on)
{
    if (on) {
        mRoot = mPart ? GetRecordRoot(mPart) : nullptr;
        if (mRoot)
            mRoot->AddListener(this, &CTXsPartCfgFrame::OnRecordChange);
    } else if (mRoot) {
        mRoot->RemoveListener(this, &CTXsPartCfgFrame::OnRecordChange);
        mRoot = nullptr;
    }
}

void CTXsPartCfgFrame::BindPart(CRecord* part)
{
    if (part == mPart)
        return;
    Listen(false);
    mPart = part;
    // By key path, as every later change is shown; a fresh form shows its template values for
    // what the part does not hold.
    if (CRecord* params = GetPartParams(mPart); params && IsParamsRecord(params))
        FillFormFromParams(params, &mForm);
    Listen(true);
}

void CTXsPartCfgFrame::OnRecordChange(void* context, CRecordChange* change)
{
    auto* self = static_cast<CTXsPartCfgFrame*>(context);
    if (!self->mPart || !change)
        return;
    if (change->mKind == CRecordChange::kTreeDetached && change->mRecord == self->mPart) {
        self->Listen(false);
        self->mPart = nullptr;
        return;
    }
    // A removed parameter is no longer below the part; its notice still names the owner.
    CParamChange param;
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
            SetRecordFieldFromForm(this, control, GetPartParams(mPart));
            UpdateInputCount(this, mPart);
            if (mPart->mParent)
                DropDanglingConnections(mPart->mParent, this, mPart);
        }
        return Consumed();
    }
    if (event.Is(LPane_Pref) && event.mSender == &mForm) {
        FitToForm();
        return LEvent::Make(LPane_Pref, this, LHandler::mNext);
    }
    return LFrame::HandleEvent(event);
}

void CTXsPartCfgFrame::FitToForm()
{
    const CLRect form = mForm.Rect();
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
