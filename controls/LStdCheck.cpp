#include "controls/LStdCheck.h"

#include "framework/LEventNames.h"

namespace {

// A check box has no title of its own; its label is a pane beside it. One zero-width space
// keeps the native box at the height a titled one has.
constexpr const char* kNoTitle = "\u200B";
constexpr i32 kEmptyHeight = 16;

}  // namespace

LStdCheck::LStdCheck(LPane* parent, const LCtlSpec& spec)
    : LStdCtl(parent, Adopt(spec, PlatformControlKind::kCheckBox))
{
    if (spec.mMode == LCtlSpec::kOwnView && IsControl())
        mView->SetTitle(kNoTitle);
}

void LStdCheck::SetChecked(u8 checked)
{
    mChecked = checked;
    if (IsControl())
        mView->SetOn(checked != 0);
}

bool LStdCheck::IsChecked() const
{
    return IsControl() && mView->IsOn();
}

void LStdCheck::SendSelected(PlatformControl* sender)
{
    if (IsControl())
        mView->SetOn(mChecked != 0);
    LStdCtl::SendSelected(sender);
}

LEvent LStdCheck::HandleEvent(LEvent event)
{
    if (event.mSender == this && event.Is(LStdCtl_Selected)) {
        SetChecked(IsChecked() ? 0 : 1);
        return LEvent::Make(LStdCheck_Change, this, LHandler::mNext);
    }
    return LStdCtl::HandleEvent(event);
}

i32 LStdCheck::PrefWidth(LPort&, i32)
{
    return NaturalRect().Width();
}

i32 LStdCheck::PrefHeight(LPort& port, i32 query)
{
    i32 baseline = 0;
    if (BaselineQuery(port, query, baseline))
        return baseline;
    if (query == -1)
        return LineHeight() + 2;
    const CLRect natural = NaturalRect();
    return natural.IsEmpty() ? kEmptyHeight : natural.Height();
}
