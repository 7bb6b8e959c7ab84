#include "controls/CPianoKbd.h"

#include "controls/ScreenToPane.h"
#include "framework/LEventNames.h"
#include "framework/LMouse.h"
#include "framework/LPainters.h"

#include <algorithm>

namespace {

constexpr i32 kKeysPerOctave = 7;
constexpr i32 kMiddleC = 60;
constexpr i32 kTopNote = 127;

// Semitones of the white keys of an octave, and of the black key on each boundary of an
// octave (-1: none); with the centre of the black key relative to the boundary.
constexpr i32 kWhiteSemitone[kKeysPerOctave] = {0, 2, 4, 5, 7, 9, 11};
constexpr i32 kBlackSemitone[kKeysPerOctave] = {-1, 1, 3, -1, 6, 8, 10};
constexpr i32 kBlackCentre[kKeysPerOctave] = {0, -1, 1, 0, -1, 0, 1};
// A black key spans its centre - 4 to its centre + 5.
constexpr i32 kBlackLeft = 4;
constexpr i32 kBlackRight = 5;

}  // namespace

CPianoKbd::CPianoKbd(LPane* parent) : LPane(parent, parent)
{
}

i32 CPianoKbd::WhiteKeyCount() const
{
    return std::clamp<i32>((mRect.Width() - 1) / kWhiteKeyWidth, 0, kMaxWhiteKeys);
}

i32 CPianoKbd::OctaveShift() const
{
    const i32 n = WhiteKeyCount();
    i32 shift = n / 14;
    // The top key decides: with some widths the centring alone would put it above 127.
    if (n > 0) {
        const i32 top = n - 1;
        const i32 topNote = kMiddleC + 12 * (top / kKeysPerOctave - shift) +
                            kWhiteSemitone[top % kKeysPerOctave];
        if (topNote > kTopNote)
            ++shift;
    }
    return shift;
}

u8 CPianoKbd::NoteOf(i32 octave, i32 semitone) const
{
    return u8(kMiddleC + 12 * (octave - OctaveShift()) + semitone);
}

CLRect CPianoKbd::WhiteKeyRect(i32 index) const
{
    if (index < 0 || index >= WhiteKeyCount())
        return {};
    const i32 left = mRect.mLeft + kWhiteKeyWidth * index;
    return {left, mRect.mTop, left + kWhiteKeyWidth, mRect.mBottom};
}

CLRect CPianoKbd::BlackKeyRect(i32 boundary) const
{
    // Only inner boundaries: one past the last white key there is no key to play.
    if (boundary < 1 || boundary >= WhiteKeyCount() ||
        kBlackSemitone[boundary % kKeysPerOctave] < 0)
        return {};
    const i32 centre =
        mRect.mLeft + kWhiteKeyWidth * boundary + kBlackCentre[boundary % kKeysPerOctave];
    return {centre - kBlackLeft, mRect.mTop, centre + kBlackRight,
            mRect.mTop + mRect.Height() / 2};
}

u8 CPianoKbd::NoteAt(const CLPoint& point) const
{
    const i64 x = i64(point.mX) - mRect.mLeft;
    // Left of the keyboard is beside it as much as right of it.
    if (x < 0 || x / kWhiteKeyWidth >= WhiteKeyCount())
        return kNoNote;
    const i32 offset = i32(x);
    const i32 octave = offset / kOctaveWidth;
    if (i64(point.mY) - mRect.mTop < mRect.Height() / 2) {
        const i32 boundary = (offset + kWhiteKeyWidth / 2) / kWhiteKeyWidth;
        const CLRect black = BlackKeyRect(boundary);
        if (!black.IsEmpty() && point.mX >= black.mLeft && point.mX < black.mRight)
            return NoteOf(octave, kBlackSemitone[boundary % kKeysPerOctave]);
    }
    const i32 key = offset / kWhiteKeyWidth - kKeysPerOctave * octave;
    return NoteOf(octave, kWhiteSemitone[key]);
}

void CPianoKbd::Send(const char* name, u8 note)
{
    CEv sender(note);
    DispatchEvent(LEvent::Make(name, &sender, LHandler::mNext));
}

void CPianoKbd::MoveTo(u8 note)
{
    if (note == mNote)
        return;
    if (mNote != kNoNote)
        Send(CPianoKbd_CEv_Off, mNote);
    mNote = note;
    if (mNote != kNoNote)
        Send(CPianoKbd_CEv_On, mNote);
}

LEvent CPianoKbd::HandleEvent(LEvent event)
{
    if (gMouse && event.mSender == gMouse) {
        if (event.Is(LMouse_Click)) {
            const u8 note = NoteAt(ScreenToPane(*this, gMouse->Location()));
            if (note != kNoNote) {
                // A note whose release never came (the capture went elsewhere) stops first.
                if (mNote != kNoNote)
                    Send(CPianoKbd_CEv_Off, mNote);
                mNote = note;
                Send(CPianoKbd_CEv_On, note);
                return LEvent::Make(LPane_ReqCapture, this, LHandler::mNext);
            }
        } else if (event.Is(LMouse_Move)) {
            MoveTo(NoteAt(ScreenToPane(*this, gMouse->Location())));
            LEvent::Consume(event);
            return event;
        } else if (event.Is(LMouse_Release)) {
            MoveTo(kNoNote);
            LEvent::Consume(event);
            return event;
        }
    }
    return LPane::HandleEvent(event);
}

void CPianoKbd::Draw(LPort& port)
{
    const i32 n = WhiteKeyCount();
    LBorderPainter ring;
    ring.mRect = {mRect.mLeft, mRect.mTop,
                  std::min(mRect.mRight, mRect.mLeft + kWhiteKeyWidth * n + 1), mRect.mBottom};
    ring.Paint(port);
    if (n < 2)
        return;
    LRegionFill keys;
    for (i32 i = 1; i < n; ++i) {
        const i32 x = mRect.mLeft + kWhiteKeyWidth * i;
        LRegion::Union(keys.mRegion, LRegion::FromRect({x, mRect.mTop, x + 1, mRect.mBottom}));
        LRegion::Union(keys.mRegion, LRegion::FromRect(BlackKeyRect(i)));
    }
    keys.Paint(port);
}
