/*
 * Sets up a native bar with a maximum of 100 and prefers 58 by 14, except that size query -1 gives
 * 0 both ways.
 */
#include "controls/LProgressBar.h"

namespace {

constexpr i32 kBarWidth = 58;
constexpr i32 kBarHeight = 14;

}  // namespace

LProgressBar::LProgressBar(LPane* parent)
    : LStdCtl(parent, Adopt(DefaultCtlSpec(), PlatformControlKind::kProgressBar))
{
    if (mView)
        mView->SetMaximum(i32(mMaximum));
}

i32 LProgressBar::PrefWidth(LPort&, i32 query)
{
    return query == -1 ? 0 : kBarWidth;
}

i32 LProgressBar::PrefHeight(LPort&, i32 query)
{
    return query == -1 ? 0 : kBarHeight;
}
