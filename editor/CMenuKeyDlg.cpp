#include "editor/CMenuKeyDlg.h"

#include "foundation/LStrBuilder.h"
#include "framework/LEventNames.h"
#include "framework/LFrameSpec.h"
#include "framework/LKeyboard.h"
#include "framework/LMenuKeys.h"
#include "framework/LStrListRes.h"
#include "framework/LWindowStyle.h"

namespace {

constexpr u32 kDialogStyle = 0;

LFrameSpec DialogSpec()
{
    LFrameSpec spec;
    spec.Init(LFrameSpec::kModalDialog, new LWindowStyle(kDialogStyle));
    return spec;
}

}  // namespace

CMenuKeyDlg::CMenuKeyDlg(LHandler* owner)
    : LModalDialog(owner, nullptr, DialogSpec()),
      mOk(this),
      mCancel(this),
      mPrompt(this, 2),
      mKey(this, 0)
{
    LRefOf<LStrListHolder> texts;
    LoadStrList(texts, FourCC("CST#"), LResId("CMENUKEYDLG"));
    SetTitle(GetStrListString(texts, 0).CStr());
    mOk.SetTitle(GetStrListString(texts, 1));
    mCancel.SetTitle(GetStrListString(texts, 2));
    mPrompt.SetText(GetStrListString(texts, 3));
    mKey.SetAlignment(1);
    SetDefaultButton(&mOk);
    SetEscapeButton(&mCancel);
    LRefOf<LStrListHolder> layout;
    LoadStrList(layout, FourCC("TLYO"), LResId("CMENUKEYDLG"));
    SetLayout(layout);
    Layout();
}

LEvent CMenuKeyDlg::HandleEvent(LEvent event)
{
    if (gKeyboard && event.mSender == gKeyboard && event.Is(LKeyboard_Down)) {
        LStrBuilder spec;
        if (FormatKeyCombo(*gKeyboard, spec)) {
            mCaptured = LStr(spec.CStr());
            LStrBuilder shown;
            KeyComboToShortcut(*gKeyboard, shown);
            mKey.SetText(LStr(shown.CStr()));
            return LEvent{};
        }
    }
    return LModalDialog::HandleEvent(event);
}
