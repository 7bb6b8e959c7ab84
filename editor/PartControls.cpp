/*
 * Builds a part's parameter form by parsing a text template and walking it down to the controls of
 * the part's type.
 */
#include "editor/PartControls.h"

#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "editor/CTXsPartCfgFrame.h"
#include "foundation/FourCCText.h"
#include "framework/LTextRes.h"
#include "framework/LTmplReader.h"
#include "framework/LTmplRoot.h"

CTXsPartCfgFrame* LoadPartControls(LPane* parent, const CRecord* part, LResSource* source)
{
    if (!part)
        return nullptr;
    LTextRes text(LResId("PTCFGRTMPL"), source, FourCC("TTXT"));
    if (text.Text().Length() == 0)
        return nullptr;
    LTmplRoot root;
    if (ParseTmplText(text.Text().CStr(), root) != kTmplOk)
        return nullptr;
    const LTmplRoot* types = LTmplRoot::ChildListOf(&root, "ptcfgrtmpl");
    const LStr type = FourCCToString(GetU32Field(part, kPartType));
    const LTmplNode* controls = LTmplRoot::FindChild(LTmplRoot::ChildListOf(types, type.CStr()), "controls");
    if (!controls)
        return nullptr;
    // controls points into the tree held by root, which ends with this call, so the frame can use
    // it only while it is being constructed.
    return new CTXsPartCfgFrame(parent, controls);
}
