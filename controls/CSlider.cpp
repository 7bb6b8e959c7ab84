/*
 * Lets a native slider report a drag step by step and its end separately. TrackMouseDown sets
 * mTracking; while it is set, SendSelected reports changes as CSlider_Change and SetValue does
 * nothing, until the mouse release in HandleEvent clears it.
 */
#include "controls/CSlider.h"

#include "framework/LEventNames.h"
#include "framework/LMouse.h"

namespace {

constexpr i32 kDefaultThickness = 22;

i32 Thickness()
{
    const i32 metric = PlatformSliderThickness();
    return metric > 0 ? metric : kDefaultThickness;
}

}  // namespace

CSlider::CSlider(LPane* parent)
    : LStdCtl(parent, Adopt(DefaultCtlSpec(), PlatformControlKind::kSlider))
{
}

bool CSlider::NotifyClick()
{
    DispatchEvent(LEvent::Make(CSlider_Click, this, LHandler::mNext));
    return true;
}

LEvent CSlider::TrackMouseDown()
{
    if (!NotifyClick())
        return {};
    // Set before the base call, so that a value reported during that call already counts as part
    // of the drag.
    mTracking = 1;
    return LStdCtl::TrackMouseDown();
}

void CSlider::SendSelected(PlatformControl* sender)
{
    if (mTracking) {
        DispatchEvent(LEvent::Make(CSlider_Change, this, LHandler::mNext));
        return;
    }
    LStdCtl::SendSelected(sender);
}

LEvent CSlider::HandleEvent(LEvent event)
{
    if (mTracking && gMouse && event.mSender == gMouse && event.Is(LMouse_Release)) {
        const CLPoint at = gMouse->Location();
        // The slider may go while it reports its last change: then nothing of it is touched.
        if (mView && !mView->TrackRelease(at.mX, at.mY))
            return {};
        mTracking = 0;
        return LEvent::Make(LStdCtl_Selected, this, LHandler::mNext);
    }
    return LStdCtl::HandleEvent(event);
}

void CSlider::OnRectChanged(const CLRect& old)
{
    if (mView)
        mView->SetVertical(mRect.Height() > mRect.Width());
    LStdCtl::OnRectChanged(old);
}

void CSlider::Draw(LPort& port)
{
    if (HasFlags(kShown | kWindowShown))
        LStdCtl::Draw(port);
}

i32 CSlider::GetValue() const
{
    return mView ? mView->Value() : 0;
}

void CSlider::SetRange(i32 minimum, i32 maximum)
{
    if (mView)
        mView->SetRange(minimum, maximum);
}

void CSlider::SetValue(i32 value)
{
    // An owner that answers CSlider_Change with SetValue can't move the slider against the user's
    // hand.
    if (mView && !mTracking)
        mView->SetValue(value);
}

i32 CSlider::PrefWidth(LPort&, i32)
{
    return Thickness();
}

i32 CSlider::PrefHeight(LPort&, i32 query)
{
    if (query == -12 || query == -10)
        return Ascent();
    return Thickness();
}
