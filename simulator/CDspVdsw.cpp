/*
 * Turns analog readings into a selected position and drives one virtual pin per position. OnPin
 * confirms a position over successive readings before it moves the pin, so a noisy value between
 * two positions does not switch back and forth.
 */
#include "simulator/CDspVdsw.h"

#include "simulator/CSimContext.h"
#include "simulator/CSimGraph.h"

#include <cmath>

namespace {

// round(positions x value), halves away from zero; kNone outside 0 ... 255 and for NaN.
u8 PositionOf(u8 positions, f32 value)
{
    // With 4 positions, 0.6 gives round(2.4) = 2, while 1.0 gives 4, which is past the last pin.
    // NaN fails both comparisons.
    const f32 pos = std::round(f32(positions) * value);
    return pos >= 0.0f && pos <= 255.0f ? u8(pos) : CDspVdsw::kNone;
}

}  // namespace

CDspVdsw::CDspVdsw(CSimGraph* owner, u32 partId) : CDspModule(owner, partId) {}

CDspVdsw::~CDspVdsw()
{
    Owner()->Context().PinHub().RemoveAnalogListener(this, &OnPin);
}

void CDspVdsw::Setup(const IoAssign& analogIn, u8 positions, u8 unit)
{
    mAnalogIn = analogIn;
    mPositions = positions < 3 ? 2 : positions;
    mUnit = unit;
    if (Owner()->Index() == 0)
        Owner()->Context().PinHub().AddAnalogListener(this, &OnPin, mAnalogIn);
}

void CDspVdsw::OnPin(CDspModule* module, const CDspPinMsg& msg)
{
    CDspVdsw* vds = static_cast<CDspVdsw*>(module);
    const u8 pos = PositionOf(vds->mPositions, msg.mValue1);
    // Readings 1, 1, 1 set the candidate, mark it stable and then apply it; a different reading in
    // between starts over.
    if (pos != vds->mCandidate) {
        vds->mCandidate = pos;
        vds->mStable = 0;
    } else if (!vds->mStable) {
        vds->mStable = 1;
    } else if (vds->mCurrent != vds->mCandidate) {
        CDspPinHub& pins = vds->Owner()->Context().PinHub();
        // The old pin is cleared before the new one is set, so this unit never has two on. kNone
        // is 255 and never below mPositions, so it touches no pin.
        if (vds->mCurrent < vds->mPositions)
            pins.SetVirtualPin(vds->mUnit, vds->mCurrent, 0);
        vds->mCurrent = vds->mCandidate;
        if (vds->mCurrent < vds->mPositions)
            pins.SetVirtualPin(vds->mUnit, vds->mCurrent, 1);
    }
}
