/*
 * Builds the panes that the assignment list cells share and sets their fonts and number ranges; a
 * subclass calls InitCell once its own panes exist.
 */
#include "editor/CTXsAsnCell.h"

#include "controls/DialogResources.h"
#include "framework/LFont.h"

namespace {

LCtlSpec SmallFontSpec()
{
    LFont small;
    GetStdFont(small, kStdFontSmall);
    LCtlSpec spec;
    spec.Init(0, small);
    return spec;
}

} // namespace

CTXsAsnCell::CTXsAsnCell(LPane* list)
    : LListCell(list),
      mName(this, 0),
      mMemo(this, 0),
      mKind(this, SmallFontSpec(), 0),
      mUnit(this, 0, 0),
      mPin(this, 0, 0)
{
    LFont fixed;
    GetStdFont(fixed, kStdFontFixed);
    mName.SetFont(fixed);
    mMemo.SetFont(fixed);
    // CTXsAsnList clamps to these ranges before it stores a number less one, so units are kept as
    // 0 to 15.
    mUnit.SetRange(1, 16, 1);
    mPin.SetRange(1, 34, 1);
}

void CTXsAsnCell::InitCell(const char* id, u32 popupItems)
{
    SetLayout(LoadDialogLayout(id));
    const LRefOf<LStrListHolder> strings = LoadDialogStrings(id);
    for (u32 i = 0; i < popupItems; ++i)
        mKind.AddItem(GetStrListString(strings, i));
}
