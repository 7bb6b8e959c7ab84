/*
 * Holds what the kinds of form control share: the identifier and initial value read from the block
 * at construction, defaults for a control without a value or pane, and the change notice to the
 * form.
 */
#include "controls/CEqCtl.h"

#include "foundation/LStrBuilder.h"
#include "framework/LEventNames.h"
#include "framework/LPane.h"
#include "framework/LPort.h"
#include "framework/LTmplRoot.h"

LStr EqAttr(const LTmplRoot* block, const char* name, const char* deflt)
{
    return LTmplRoot::ValueOr(block, name, LStr(deflt));
}

CEqCtl::CEqCtl(LHandler* form, const CEqFormStyle& style, const LTmplRoot* block)
    : LHandler(form), mId(EqAttr(block, "id")), mIni(EqAttr(block, "ini"))
{
    // Prefix "eq" and id "gain" make "eq.gain", the name FindById then expects; with either one
    // empty, the id stays as read.
    if (mId.Length() > 0 && style.mIdPrefix.Length() > 0) {
        LStrBuilder id;
        id.Append(style.mIdPrefix.CStr(), style.mIdPrefix.Length());
        id.Append(".", 1);
        id.Append(mId.CStr(), mId.Length());
        mId = LStr(id.CStr());
    }
}

LStr CEqCtl::GetValue()
{
    return LStr();
}

void CEqCtl::SetValue(const LStr&)
{
}

LPane* CEqCtl::GetPane()
{
    return nullptr;
}

LPane* CEqCtl::Place(LPort& context, i32 x, i32 y)
{
    LPane* pane = GetPane();
    if (pane)
        pane->SetRect({x, y, x + pane->PrefWidth(context, 0), y + pane->PrefHeight(context, 0)});
    // Null when the kind has no pane; nothing is placed then.
    return pane;
}

void CEqCtl::ShowInitial()
{
    SetValue(mIni);
}

CEqCtl* CEqCtl::FindById(const LStr& name)
{
    return LStr::Equals(mId, name) ? this : nullptr;
}

void CEqCtl::SendChange()
{
    DispatchEvent(LEvent::Make(CEqCtl_Change, this, mNext));
}
