/*
 * Prepares a progress dialog with a single button in both the default and the escape role, and
 * lays it out at construction. SetMessage repeats the layout only while the dialog is off screen,
 * and LayoutBegin supplies the message width to the layout.
 */
#include "controls/CSimpleProgressDialog.h"

#include "controls/DialogResources.h"
#include "framework/LFont.h"
#include "framework/LLayoutInterp.h"

namespace {

constexpr u32 kSingleLine = 0;
constexpr u32 kFixedPitchFont = 3;

}  // namespace

CSimpleProgressDialog::CSimpleProgressDialog(LHandler* owner, LPane* container,
                                             const LFrameSpec& spec)
    : LModalDialog(owner, container, spec),
      mButton(this),
      mMessage(this, kSingleLine),
      mProgress(this),
      mIcon(this),
      mActivity(this, kSingleLine)
{
    LFont fixed;
    GetStdFont(fixed, kFixedPitchFont);
    mActivity.SetFont(fixed);
    mActivity.SetText(LStr(">---"));
    mActivity.SetState(kOpHide);

    const LRefOf<LStrListHolder> strings = LoadDialogStrings(kResName);
    SetTitle(GetStrListString(strings, 0).CStr());
    mButton.SetTitle(GetStrListString(strings, 1));
    SetDefaultButton(&mButton);
    SetEscapeButton(&mButton);
    SetAppIcon(mIcon);
    SetLayout(LoadDialogLayout(kResName), kInterpreted);
    // Comes last, once titles, icon and layout are set. A derived class's LayoutBegin isn't
    // reached from here, as its part doesn't exist yet.
    Layout();
}

CSimpleProgressDialog::~CSimpleProgressDialog() = default;

void CSimpleProgressDialog::SetMessage(const LStr& text)
{
    mMessage.SetText(text);
    // Once on screen, a new text leaves the window's size alone.
    if (!HasFlags(kShown | kWindowShown))
        Layout();
}

void CSimpleProgressDialog::LayoutBegin(LPort&, LLayoutInterp& interp)
{
    interp.SetVar("msgchars", i32(mMsgChars));
}
