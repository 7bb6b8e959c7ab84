/*
 * Maps a range of whole numbers onto a native knob placed between 0 and 1. No value is stored:
 * GetValue computes it from the knob, and SetValue and SetRange move the knob. A hit goes out from
 * SendSelected as a part event, and HandleEvent does the step when that event comes back, then
 * answers with LScrollBar_Change.
 */
#include "controls/LScrollBar.h"

#include "framework/LEventNames.h"
#include "platform/PlatformWindow.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr i32 kNoWindowWidth = 16;

}  // namespace

LScrollBar::LScrollBar(LPane* parent, u32 orientation, u32 continuous)
    : LStdCtl(parent, Adopt(DefaultCtlSpec(), PlatformControlKind::kScrollBar)),
      mOrientation(orientation),
      mContinuous(continuous ? 1 : 0)
{
    if (!mView)
        return;
    const i32 w = ScrollerWidth(GetNativeWindow());
    mView->SetVertical(IsVertical());
    mView->SetSize(IsVertical() ? w : 2 * w, IsVertical() ? 2 * w : w);
    mView->SetContinuous(mContinuous != 0);
    // The range starts as 0 to 0, which is empty; SetRange enables the bar once there is something
    // to scroll.
    mView->SetEnabled(false);
}

i32 LScrollBar::GetValue() const
{
    if (!mView || !HasRange())
        return mMinimum;
    // Subtracted as f64 because the span of two i32 values may not fit in an i32. With 10 to 20
    // and the knob at 0.25, the value is 12.5, rounded to 13.
    const f64 range = f64(mMaximum) - f64(mMinimum);
    // Halves away from zero.
    return i32(std::round(f64(mMinimum) + range * mView->KnobPosition()));
}

void LScrollBar::SetValue(i32 value)
{
    if (!mView)
        return;
    // Keeps the division below from dividing by zero.
    if (!HasRange()) {
        mView->SetKnobPosition(0);
        return;
    }
    const f64 range = f64(mMaximum) - f64(mMinimum);
    mView->SetKnobPosition(std::clamp((f64(value) - f64(mMinimum)) / range, 0.0, 1.0));
}

void LScrollBar::SetRange(i32 value, i32 minimum, i32 maximum, i32 page)
{
    mMinimum = minimum;
    mMaximum = maximum;
    mPage = page;
    if (!mView)
        return;
    if (HasRange()) {
        const f64 range = f64(maximum) - f64(minimum);
        mView->SetKnobPosition(std::clamp((f64(value) - f64(minimum)) / range, 0.0, 1.0));
        // A page of 25 over a range of 0 to 75 fills 25 / 100, a quarter of the slot.
        mView->SetKnobProportion(std::clamp(f64(page) / (range + f64(page)), 0.0, 1.0));
    }
    // An empty range is disabled; a range to scroll follows the enabled rule.
    const bool enabled = HasRange() && WantsEnabled();
    if (mView->IsEnabled() != enabled)
        mView->SetEnabled(enabled);
}

void LScrollBar::SendSelected(PlatformControl*)
{
    const char* name = nullptr;
    switch (mView ? mView->HitPart() : PlatformControl::kPartNone) {
    case PlatformControl::kPartPageUp: name = LScrollBar_PgUp; break;
    case PlatformControl::kPartKnob: name = LScrollBar_Thumb; break;
    case PlatformControl::kPartPageDown: name = LScrollBar_PgDw; break;
    case PlatformControl::kPartLineUp: name = LScrollBar_Up; break;
    case PlatformControl::kPartLineDown: name = LScrollBar_Dw; break;
    // A hit on no known part sends nothing.
    default: return;
    }
    DispatchEvent(LEvent::Make(name, this, LHandler::mNext));
}

LEvent LScrollBar::HandleEvent(LEvent event)
{
    if (event.mSender == this) {
        const bool thumb = event.Is(LScrollBar_Thumb);
        // Held in 64 bits so that negating the page and adding it to the value cannot overflow
        // before the clamp.
        i64 delta = 0;
        if (event.Is(LScrollBar_Up))
            delta = -1;
        else if (event.Is(LScrollBar_Dw))
            delta = 1;
        else if (event.Is(LScrollBar_PgUp))
            delta = -i64(mPage);
        else if (event.Is(LScrollBar_PgDw))
            delta = mPage;
        if (thumb || delta != 0) {
            const i32 old = GetValue();
            const i64 wanted = std::clamp<i64>(i64(old) + delta, INT32_MIN, INT32_MAX);
            // A thumb event has a delta of 0, so this only snaps the knob: in 0 to 10, a knob at
            // 0.34 reads as 3 and moves to 0.3. A page of 10 from 95 in 0 to 100 stops at 100.
            SetValue(i32(wanted));
            // A step that leaves the value as it was ends here without a change event. A thumb
            // event is reported even then, as the value from before the drag is not known.
            if (!thumb && GetValue() == old) {
                LEvent::Consume(event);
                return event;
            }
            return LEvent::Make(LScrollBar_Change, this, LHandler::mNext);
        }
    }
    return LStdCtl::HandleEvent(event);
}

void LScrollBar::OnStateChange(u32 op)
{
    // Activating the window does not enable an empty scroll bar.
    if (ChangesEnabling(op) && !HasRange()) {
        // The base class is not called, so it cannot enable the bar again.
        if (mView && mView->IsEnabled())
            mView->SetEnabled(false);
        return;
    }
    LStdCtl::OnStateChange(op);
}

i32 LScrollBar::PrefWidth(LPort&, i32)
{
    const i32 w = ScrollerWidth(GetNativeWindow());
    // The long side asks for four times the thickness: 16 by 64 for a vertical bar without a
    // window.
    return IsVertical() ? w : 4 * w;
}

i32 LScrollBar::PrefHeight(LPort&, i32)
{
    const i32 w = ScrollerWidth(GetNativeWindow());
    return IsVertical() ? 4 * w : w;
}

i32 ScrollerWidth(PlatformWindow* window)
{
    if (!window)
        return kNoWindowWidth;
    const PlatformWindowStyle& style = window->Style();
    // A raised panel counts as an ordinary window here and gets the regular width.
    const bool floating = style.mPanel && !style.mRaised;
    return PlatformScrollerWidth(floating);
}

i32 GrowBoxInset(PlatformWindow*)
{
    return 0;
}
