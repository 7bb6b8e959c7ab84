/*
 * Paints the port's background and then a thin line over it. LineRect works the line out from the
 * current rectangle at each call, so a resized pane needs no update here.
 */
#include "controls/LSeparator.h"

#include "framework/LPainters.h"
#include "framework/LPort.h"
#include "platform/PlatformPalette.h"

#include <algorithm>
#include <cmath>

namespace {

// The line takes this share of the text colour, the rest of the window colour.
constexpr u32 kTextShare = 3;
constexpr u32 kShares = 8;

u8 Mix(f32 window, f32 text)
{
    // A window channel of 1.0 and a text channel of 0.0 give 5/8 = 0.625, which rounds to 159 of
    // 255.
    const f32 mixed = (window * f32(kShares - kTextShare) + text * f32(kTextShare)) / f32(kShares);
    return u8(std::lround(std::clamp(mixed, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

LSeparator::LSeparator(LPane* parent) : LPane(parent, parent)
{
    mFlags |= kInactive | kOwnBackground;
}

CLRect LSeparator::LineRect() const
{
    CLRect line = mRect;
    // A square pane gets the horizontal line. With top 10 and height 11 it covers 15 to 16.
    if (mRect.Width64() >= mRect.Height64()) {
        line.mTop = i32(mRect.mTop + mRect.Height64() / 2);
        line.mBottom = line.mTop + 1;
    } else {
        line.mLeft = i32(mRect.mLeft + mRect.Width64() / 2);
        line.mRight = line.mLeft + 1;
    }
    return line;
}

i32 LSeparator::PrefWidth(LPort&, i32)
{
    return 1;
}

i32 LSeparator::PrefHeight(LPort&, i32)
{
    return 1;
}

void LSeparator::Draw(LPort& port)
{
    // LineRect is one pixel thick even for an empty rectangle, so going on would paint outside the
    // pane.
    if (mRect.IsEmpty())
        return;
    const PlatformRGBA window = PlatformGetPaletteColor(PlatformPaletteColor::kWindow);
    const PlatformRGBA text = PlatformGetPaletteColor(PlatformPaletteColor::kText);
    // The pane paints its whole rectangle: the background beside the line.
    if (port.Background()) {
        LRectFill back;
        back.mRect = mRect;
        back.mColor = port.Background();
        back.Paint(port);
    }
    LRectFill fill;
    fill.mRect = LineRect();
    SetRGBColor(fill.mColor, Mix(window.mRed, text.mRed), Mix(window.mGreen, text.mGreen),
                Mix(window.mBlue, text.mBlue), 0);
    fill.Paint(port);
}
