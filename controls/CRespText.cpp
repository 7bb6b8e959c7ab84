#include "controls/CRespText.h"

#include "framework/LEventNames.h"
#include "framework/LMouse.h"
#include "framework/LPainters.h"
#include "framework/LPort.h"

namespace {

constexpr u32 kSelectedTextColor = 1;
constexpr i32 kSelectedTextBackground = 3;

}  // namespace

CRespText::CRespText(LPane* parent, bool opaque) : LTextPane(parent, 0), mOpaque(opaque ? 1 : 0)
{
    mFlags &= ~kInactive;
    SetThemeColor(mSelColor, kSelectedTextBackground);
}

void CRespText::SetSelected(bool selected)
{
    if (IsSelected() == selected)
        return;
    mSelected = selected ? 1 : 0;
    if (selected)
        MakeTextColor(mTextColor, kSelectedTextColor);
    else
        mTextColor = LTextColorRef();
    const LRegionRef area = LRegion::FromRect(mRect);
    Invalidate(area, selected ? LRegionRef() : area);
}

LEvent CRespText::HandleEvent(LEvent event)
{
    if (gMouse && event.mSender == gMouse && event.Is(LMouse_Click))
        return LEvent::Make(CRespText_Click, this, LHandler::mNext);
    // Back unconsumed: nobody took the click as ours, so it goes on as the owner's.
    if (event.mSender == this && event.Is(CRespText_Click))
        return LEvent::Make(LMouse_Click, gMouse, LHandler::mNext);
    return LTextPane::HandleEvent(event);
}

void CRespText::Draw(LPort& port)
{
    // A null background is a transparent one: there is nothing to paint (a null colour would
    // paint black).
    const LThemeColorRef& colour = mSelected ? mSelColor : port.Background();
    if ((mSelected || mOpaque) && colour) {
        LRectFill fill;
        fill.mRect = mRect;
        fill.mColor = colour;
        fill.Paint(port);
    }
    LTextPane::Draw(port);
}
