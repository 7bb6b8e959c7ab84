/*
 * Asks for a number of banks and programs in a modal dialog and returns them as settings.
 * SetCounts fills the fields beforehand, and Settings is read once the dialog has a result.
 */
#include "editor/CTXsPrgRWin.h"

#include "controls/DialogResources.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds, then clamps while still in floating point, so a negative value never reaches the
// unsigned conversion. For 2 to 8, 2.5 gives 3 and 9 gives 8.
u32 Stepped(CNumVol& field, u32 low, u32 high)
{
    const f64 value = std::round(field.GetValue());
    return u32(std::clamp<f64>(value, low, high));
}

}  // namespace

CTXsPrgRWin::CTXsPrgRWin(LHandler* next, LPane* container)
    : LModalDialog(next, container, ModalDialogSpec(0)),
      mDefault(this),
      mEscape(this),
      mBankLabel(this, 0),
      mBanks(this, 0, 0),
      mProgLabel(this, 0),
      mProgs(this, 0, 0)
{
    const LRefOf<LStrListHolder> strings = LoadDialogStrings("TXSPRGRWIN");
    SetTitle(GetStrListString(strings, 0).CStr());
    mDefault.SetTitle(GetStrListString(strings, 1));
    mEscape.SetTitle(GetStrListString(strings, 2));
    mBankLabel.SetText(GetStrListString(strings, 3));
    mProgLabel.SetText(GetStrListString(strings, 4));
    // These limits have to match the ones in Banks() and Progs().
    mBanks.SetRange(1, 4, 1);
    mProgs.SetRange(2, 8, 1);
    SetDefaultButton(&mDefault);
    SetEscapeButton(&mEscape);
    SetLayout(LoadDialogLayout("TXSPRGRWIN"));
}

CTXsPrgRWin::~CTXsPrgRWin() = default;

void CTXsPrgRWin::SetCounts(u32 banks, u32 progs)
{
    mBanks.SetValueClamped(f32(banks));
    mProgs.SetValueClamped(f32(progs));
}

u32 CTXsPrgRWin::Banks()
{
    return Stepped(mBanks, 1, 4);
}

u32 CTXsPrgRWin::Progs()
{
    return Stepped(mProgs, 2, 8);
}

CProgSwitchSettings CTXsPrgRWin::Settings()
{
    CProgSwitchSettings settings;
    // Only the default button enables switching; the counts are filled in whatever the result.
    settings.mEnabled = Result() == kDefault ? 1 : 0;
    settings.mBanks = u8(Banks());
    settings.mProgs = u8(Progs());
    return settings;
}
