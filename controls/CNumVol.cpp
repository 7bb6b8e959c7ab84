/*
 * Turns presses, drags, wheel turns, control-arrow keys and timer ticks into changes of a number
 * that exists only as the field's text. HandleEvent works out a new value for each of these and
 * passes it to SetAndSelect, which clamps it, writes it and tells whether the text changed; only a
 * change is reported to the next handler. A press sets mDirection and starts the repeat timer; a
 * drag clears the direction and deletes the timer. mMoved remembers a reported move until the
 * release, or the move's own return, turns it into the settled event.
 */
#include "controls/CNumVol.h"

#include "controls/ScreenToPane.h"
#include "foundation/NumberText.h"
#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"
#include "framework/LMouse.h"
#include "framework/LTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr i32 kDragDeadZone = 5;

LEvent Consumed()
{
    return LEvent{};
}

}  // namespace

CNumVol::CNumVol(LPane* parent, u32 decimals, u32 style)
    : LNumEdit(parent, decimals != 0 ? kDecimal : 0, style), mDecimals(decimals)
{
    // The control routes every press itself, also over its live text.
    mFieldTakesClicks = false;
}

CNumVol::~CNumVol()
{
    StopRepeat();
}

void CNumVol::StopRepeat()
{
    delete mRepeatTimer;
    mRepeatTimer = nullptr;
}

bool CNumVol::IsRepeating() const
{
    return mRepeatTimer && mRepeatTimer->IsRunning();
}

f64 CNumVol::Clamp(f64 value) const
{
    // The maximum goes first so that the minimum has the last word: with a range of 10 to 5, 7
    // becomes 5 and then 10.
    value = std::min<f64>(value, mMax);
    return std::max<f64>(value, mMin);
}

f64 CNumVol::GetValue()
{
    return GetFloat();
}

void CNumVol::SetValue(f64 value)
{
    SetText(FormatFixed(mDecimals, value));
}

void CNumVol::SelectAll()
{
    LEditText::SelectAll();
}

void CNumVol::SetRange(f32 minimum, f32 maximum, f32 step)
{
    mMin = minimum;
    mMax = maximum;
    mStep = step;
}

bool CNumVol::SetAndSelect(f64 value)
{
    // Texts are compared, not numbers, so a step too small for the shown decimals counts as no
    // change and doesn't add up.
    const LStr before = GetText();
    SetValue(Clamp(value));
    SelectAll();
    return !LStr::Equals(before, GetText());
}

void CNumVol::SetValueClamped(f32 value)
{
    SetAndSelect(value);
}

void CNumVol::SetDecimals(u32 decimals)
{
    if (decimals == mDecimals)
        return;
    // Read before the format changes, since the text is the only store of the value; digits
    // dropped by fewer decimals are gone.
    const f64 value = GetValue();
    mDecimals = decimals;
    mKind = decimals != 0 ? kDecimal : 0;
    SetAndSelect(value);
}

bool CNumVol::Step(i32 n)
{
    return SetAndSelect(GetValue() + f64(n) * mStep);
}

i32 CNumVol::ClickDirection(const CLPoint& point)
{
    // Rounded up, so the middle column of an odd width counts as left: from 0 to 5 the split is at
    // 3.
    mDirection = point.mX < (mRect.mLeft + mRect.mRight + 1) / 2 ? -1 : 1;
    return mDirection;
}

f64 CNumVol::DigitScale(const CLPoint& point)
{
    const LStr text = GetText();
    const i32 length = i32(text.Length());
    if (length == 0)
        return 0;
    const i32 width = TextWidthOf(text);
    const i32 x = point.mX - (LeftFrameWidth() + mRect.mLeft);
    i32 k = 0;
    if (width > 0) {
        const i32 lowest = text.CStr()[0] == '-' ? 1 : 0;
        // Treats all characters as equally wide; a point beside the text takes the nearest end,
        // and a leading minus is skipped.
        const i32 index = std::clamp<i32>(i32(i64(x) * length / width), lowest, length - 1);
        k = length - 1 - index;
    }
    // k counts characters from the right end, so the decimal point must be taken out. For "12.34"
    // with 2 decimals, k = 4 gives 1 (tens), k = 1 gives -1 (tenths), and the point itself, k = 2,
    // gives 0 (units).
    const i32 d = i32(mDecimals);
    if (d > 0)
        k = k > d ? k - d - 1 : k - d;
    return std::pow(10.0, k);
}

i32 CNumVol::KeyStep()
{
    if (!gKeyboard || !gKeyboard->IsControl())
        return 0;
    const u32 keyClass = KeyClass(gKeyboard->Unicode(), gKeyboard->Char());
    if (keyClass != 3 && keyClass != 4)
        return 0;
    const f64 direction = keyClass == 3 ? 1 : -1;
    f64 increment = mStep;
    if (!gKeyboard->IsShift()) {
        // For 0 to 100 with step 1 this is 10; an inverted range gives a negative tenth, so the
        // step wins.
        increment = std::max<f64>(mStep, (f64(mMax) - mMin) / 10);
        if (increment <= 0)
            return 2;
    }
    return SetAndSelect(GetValue() + direction * increment) ? 1 : 2;
}

LEvent CNumVol::MouseStep(f64 steps)
{
    if (!SetAndSelect(GetValue() + steps * mStep))
        return Consumed();
    mDirty = 0;
    mMoved = 1;
    return LEvent::Make(CNumVol_Move, this, LHandler::mNext);
}

LEvent CNumVol::HandleEvent(LEvent event)
{
    if (gMouse && event.mSender == gMouse) {
        if (event.Is(LMouse_Click)) {
            mMoved = 0;
            mLastPoint = gMouse->Location();
            ClickDirection(ScreenToPane(*this, mLastPoint));
            if (!mRepeatTimer)
                mRepeatTimer = new LTimer(this);
            mRepeatTimer->Start(KeyRepeatDelay());
            DispatchEvent(LEvent::Make(LPane_ReqCapture, this, LHandler::mNext));
            // The timer already runs here, so a press that only takes the focus still steps when
            // held.
            if (!IsFocusedInKey()) {
                Activate();
                SelectAll();
                return Consumed();
            }
            return MouseStep(mDirection);
        }
        if (event.Is(LMouse_Move)) {
            const CLPoint at = gMouse->Location();
            const i32 dx = at.mX - mLastPoint.mX;
            const i32 dy = mLastPoint.mY - at.mY;
            const i32 d = std::abs(dx) >= std::abs(dy) ? dx : dy;
            // mLastPoint stays put inside the dead zone, so slow movement adds up until it leaves
            // it. Afterwards mDirection is 0 and even one pixel counts.
            if (mDirection != 0 && std::abs(d) < kDragDeadZone)
                return Consumed();
            StopRepeat();
            mDirection = 0;
            mLastPoint = at;
            // Faster movement counts more per pixel: d = 1 gives 1 step, d = 8 gives 2 x 8 = 16.
            return MouseStep(f64((std::abs(d) + 3) / 4) * d);
        }
        if (event.Is(LMouse_Release)) {
            StopRepeat();
            if (mMoved)
                return LEvent::Make(CNumVol_Fix, this, LHandler::mNext);
            return Consumed();
        }
        if (event.Is(LMouse_Cursor)) {
            SetCursorShape(kArrowCursor);
            return Consumed();
        }
        if (event.Is(LMouse_Wheel) && IsFocusedInKey()) {
            const f64 scale = DigitScale(ScreenToPane(*this, gMouse->Location()));
            const i32 steps = gMouse->TakeWheelY(1, 1);
            // Settled at once, as no release follows a wheel turn; the digit's scale replaces
            // mStep.
            if (SetAndSelect(GetValue() + steps * scale)) {
                mDirty = 0;
                return LEvent::Make(CNumVol_Fix, this, LHandler::mNext);
            }
            return Consumed();
        }
    }
    if (gKeyboard && event.mSender == gKeyboard && event.Is(LKeyboard_Down)) {
        const i32 step = KeyStep();
        if (step == 1) {
            mDirty = 0;
            return LEvent::Make(CNumVol_Fix, this, LHandler::mNext);
        }
        if (step == 2)
            return Consumed();
    }
    if (event.mSender == this && event.Is(CNumVol_Move)) {
        // Cleared so that the release doesn't report the same change a second time.
        mMoved = 0;
        return LEvent::Make(CNumVol_Fix, this, LHandler::mNext);
    }
    if (event.mSender == this && event.Is(LNumEdit_Enter)) {
        // Typed text may lie outside the range, so it is clamped and reformatted before being
        // reported, changed or not.
        SetAndSelect(GetValue());
        return LEvent::Make(CNumVol_Fix, this, LHandler::mNext);
    }
    if (mRepeatTimer && event.mSender == mRepeatTimer && event.Is(LTimer_Expire)) {
        if (mDirection == 0)
            return Consumed();
        if (!SetAndSelect(GetValue() + mDirection * f64(mStep)))
            return Consumed();
        mDirty = 0;
        mMoved = 1;
        // Started again only after a change, so a held press doesn't rearm the timer at the end of
        // the range.
        mRepeatTimer->Start(KeyRepeatInterval());
        return LEvent::Make(CNumVol_Move, this, LHandler::mNext);
    }
    return LNumEdit::HandleEvent(event);
}
