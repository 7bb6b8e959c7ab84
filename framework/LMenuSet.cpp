/*
 * Moves the set's menus into the global bar and back, with mInstalled recording which ones are
 * out.
 */
#include "framework/LMenuSet.h"

LMenuSet::LMenuSet(LHandler* next, const char* tmnb, LResSource* source)
    : LMenuBar(next, tmnb, source, NotGlobal{})
{
}

LMenuSet::~LMenuSet()
{
    Remove();
}

void LMenuSet::Install()
{
    LMenuBar* bar = Current();
    if (!bar || IsInstalled())
        return;
    // MenuAt(0) is read afresh each round because UnlinkMenu takes the front menu out. Recording
    // comes before unlinking, so a failed append leaves that menu in the set.
    while (LMenu* menu = MenuAt(0)) {
        if (!mInstalled.AppendOne(menu))
            break;
        UnlinkMenu(menu);
        bar->LinkMenu(menu, false);
    }
}

void LMenuSet::Remove()
{
    LMenuBar* bar = Current();
    for (u32 i = mInstalled.Count(); i-- > 0;) {
        LMenu* menu = mInstalled[i];
        mInstalled.Remove(i, 1);
        if (bar)
            bar->UnlinkMenu(menu);
        LinkMenu(menu, true);
    }
}

u32 LMenuSet::SetMenuCount() const
{
    return IsInstalled() ? mInstalled.Count() : MenuCount();
}

LMenu* LMenuSet::SetMenuAt(u32 index) const
{
    if (IsInstalled())
        return index < mInstalled.Count() ? mInstalled[index] : nullptr;
    return MenuAt(index);
}
