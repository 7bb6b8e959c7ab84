/*
 * Handles a button press from mouse down to release, with the native control only showing it.
 * TrackMouseDown starts the press and asks for the capture, then HandleEvent follows moves and the
 * release. SetPressed changes the press bits and highlight together and reports them. A double
 * click goes out as its own event first and is replayed as a plain click if it reaches the
 * button's HandleEvent.
 */
#include "controls/CStateButton.h"

#include "controls/ScreenToPane.h"
#include "foundation/LTicks.h"
#include "framework/LEventNames.h"
#include "framework/LMouse.h"

namespace {

constexpr i32 kSmallInsetWidth = 2;
constexpr i32 kRegularInsetWidth = 5;
constexpr i32 kSmallImagePad = 4;
constexpr i32 kRegularImagePad = 10;
constexpr i32 kSmallTextPad = 4;
constexpr i32 kRegularTextPad = 6;

LCtlSpec SmallFontSpec()
{
    LFont small;
    GetStdFont(small, kStdFontSmall);
    LCtlSpec spec;
    spec.Init(0, small);
    return spec;
}

}  // namespace

CStateButton::CStateButton(LPane* parent, const LCtlSpec& spec, u32 style)
    : LStdCtl(parent, Adopt(spec, PlatformControlKind::kStateButton)),
      mSmall((style & kSmall) ? 1 : 0),
      mLastClick(GetTicks())
{
    LImage::GetEmpty(mImage);
}

void CStateButton::SetImage(LImage* image)
{
    LImageRef held;
    // Null becomes the shared empty image, so mImage can be used without a null check, and setting
    // null twice ends at the comparison below.
    LImage::AssignOrEmpty(held, image);
    if (held.Get() == mImage.Get())
        return;
    if (IsControl())
        mView->SetImage(held->GetPlatformImage());
    mImage = held;
    InvalidateOffscreen();
}

void CStateButton::SetState(i32 state)
{
    if (IsControl())
        mView->SetOn(state == 1);
    InvalidateOffscreen();
}

void CStateButton::InvalidateOffscreen()
{
    if (mView && !mView->IsInWindow()) {
        const LRegionRef area = LRegion::FromRect(mRect);
        Invalidate(area, area);
    }
}

void CStateButton::SetPressed(bool pressed)
{
    // Stored before the event goes out, so a handler that asks IsPressed gets the new state.
    mPressBits = pressed ? kPressed : 0;
    if (IsControl())
        mView->SetHighlighted(pressed);
    DispatchEvent(LEvent::Make(pressed ? CStateButton_Push : CStateButton_Unpush, this,
                               LHandler::mNext));
}

bool CStateButton::MouseInside()
{
    return gMouse && mRect.Contains(ScreenToPane(*this, gMouse->Location()));
}

LEvent CStateButton::TrackMouseDown()
{
    // During a replay mPlainClick is 1, which keeps the same click from being judged a double
    // click again and going round in a loop.
    if (!mPlainClick && gMouse && gMouse->IsDoubleClick(mLastClick))
        return LEvent::Make(CStateButton_DblClk, this, LHandler::mNext);
    if (!IsPressed())
        SetPressed(true);
    return LEvent::Make(LPane_ReqCapture, this, LHandler::mNext);
}

LEvent CStateButton::HandleEvent(LEvent event)
{
    if (event.mSender == this && event.Is(CStateButton_DblClk)) {
        // Nobody took the double click: it is a plain press after all.
        mPlainClick = 1;
        const LEvent answer = LStdCtl::HandleEvent(LEvent::Make(LMouse_Click, gMouse, this));
        // Left at 1, the flag would turn off double clicks from then on.
        mPlainClick = 0;
        return answer;
    }
    if (gMouse && event.mSender == gMouse) {
        if (event.Is(LMouse_Move)) {
            const bool inside = MouseInside();
            // Only crossing the edge changes the look; moves that stay on one side send no event.
            if (inside != IsPressed())
                SetPressed(inside);
            LEvent::Consume(event);
            return event;
        }
        if (event.Is(LMouse_Release)) {
            // The press ends before the selection is reported, so the owner acts on a button that
            // is already up. The position is then asked anew, because the release point decides
            // and not the last move.
            if (IsPressed())
                SetPressed(false);
            if (MouseInside())
                return LEvent::Make(LStdCtl_Selected, this, LHandler::mNext);
            LEvent::Consume(event);
            return event;
        }
    }
    return LStdCtl::HandleEvent(event);
}

i32 CStateButton::PrefWidth(LPort&, i32 query)
{
    if (query == -13)
        return TextWidth("M");
    if (query == -11)
        return mSmall ? kSmallInsetWidth : kRegularInsetWidth;
    // A title decides the width even when there is an image, while in PrefHeight a valid image
    // comes first.
    if (!GetTitle().IsEmpty())
        return NaturalRect().Width();
    // An image 16 wide gives 20 in the small look and 26 in the regular one.
    return mImage->GetSize().mX + (mSmall ? kSmallImagePad : kRegularImagePad);
}

i32 CStateButton::PrefHeight(LPort& port, i32 query)
{
    i32 baseline = 0;
    if (BaselineQuery(port, query, baseline))
        return baseline;
    if (mImage->IsValid())
        return mImage->GetSize().mY + (mSmall ? kSmallImagePad : kRegularImagePad);
    return LineHeight() + (mSmall ? kSmallTextPad : kRegularTextPad);
}

// The font is small, but style 0 leaves kSmall off, so the regular insets and pads apply.
CAddButton::CAddButton(LPane* parent) : CStateButton(parent, SmallFontSpec(), 0)
{
    SetTitle(LStr("+"));
}
