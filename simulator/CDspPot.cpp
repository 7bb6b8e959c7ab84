/*
 * Turns a knob position into the output value. Pin readings and program values enter through
 * OnPin, and Recompute maps them by taper and range, then publishes the result at once or lets
 * Process glide to it. OnBind writes the output directly, past the mapping, and arms a hold
 * against small pin movements. Recompute and OnBind take the engine mutex because Process uses the
 * same glide state and output.
 */
#include "simulator/CDspPot.h"

#include "foundation/LMutex.h"
#include "simulator/CSimContext.h"
#include "simulator/CSimGraph.h"

#include <bit>
#include <cmath>

namespace {

// Each curve keeps 0 and 1 in place. At 0.5, A15 gives 0.125, A25 0.25, C15 0.875 and C25 0.75.
f32 Taper(f32 v, u32 taper)
{
    switch (taper) {
    case kPotTaperA15: return v * v * v;
    case kPotTaperA25: return v * v;
    case kPotTaperC15: {
        const f32 w = 1.0f - v;
        return 1.0f - w * w * w;
    }
    case kPotTaperC25: {
        const f32 w = 1.0f - v;
        return 1.0f - w * w;
    }
    default: return v;
    }
}

// Undoes Taper for 0 ... 1; KnobOf clamps to that range first, as the square roots need it.
f32 InverseTaper(f32 v, u32 taper)
{
    switch (taper) {
    case kPotTaperA15: return std::cbrt(v);
    case kPotTaperA25: return std::sqrt(v);
    case kPotTaperC15: return 1.0f - std::cbrt(1.0f - v);
    case kPotTaperC25: return 1.0f - std::sqrt(1.0f - v);
    default: return v;
    }
}

CDspPot* AsPot(CDspModule* module)
{
    return static_cast<CDspPot*>(module);
}

}  // namespace

CDspPot::CDspPot(CSimGraph* owner, u32 partId) : CDspModule(owner, partId) {}

CDspPot::~CDspPot()
{
    // Both registrations refer to this object, so they must end with it.
    CSimContext& context = Owner()->Context();
    context.PinHub().RemoveAnalogListener(this, &OnPin);
    context.StateBinds().Remove(this, &OnBind);
}

void CDspPot::Setup(const CDspPotConfig& config)
{
    mAnalogIn = config.mAnalogIn;
    mMin = config.mMin;
    mMax = config.mMax;
    mDivisions = config.mDivisions;
    mTaper = config.mTaper;
    // A stepped pot does not glide, as that would output values between its steps.
    mInterpolate = config.mDivisions == 0 && config.mInterpolate;
    CSimContext& context = Owner()->Context();
    context.PinHub().AddAnalogListener(this, &OnPin, mAnalogIn);
    if (config.mProgram)
        context.StateBinds().Add(this, &OnBind, PartId(), Owner()->Index());
    else
        context.StateBinds().Remove(this, &OnBind);
    Recompute();
}

f32 CDspPot::Map(f32 v, u32 taper, u32 divisions, f32 vmin, f32 vmax)
{
    const f32 t = Taper(v, taper);
    if (divisions == 0)
        return (vmax - vmin) * t + vmin;
    // Step i of 0 ... divisions - 1. A reading below 0 (or NaN) is the first step, not a
    // wrapped unsigned index that would land on the last one.
    const f32 f = std::floor(t * f32(divisions));
    const u32 top = divisions - 1;
    u32 i = 0;
    if (f >= f32(top))
        i = top;
    else if (f > 0.0f)
        i = u32(f);
    // Five divisions over 0 ... 10: t = 0.5 gives step 2 and 5.0; t = 1 is held at step 4 and
    // gives 10. A single division gives vmin, with the divisor kept at 1 to avoid dividing by
    // zero.
    return f32(i) * (vmax - vmin) / f32(top < 2 ? 1 : top) + vmin;
}

f32 CDspPot::KnobOf(f32 value, u32 taper, f32 vmin, f32 vmax)
{
    f32 v = 0.0f;
    if (vmax != vmin) {
        v = (value - vmin) / (vmax - vmin);
        v = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;  // NaN gives 0
    }
    return InverseTaper(v, taper);
}

void CDspPot::Recompute()
{
    const f32 out = Map(mValue, mTaper, mDivisions, mMin, mMax);
    LMutexLocker lock(Owner()->Context().Mutex());
    if (!mInterpolate) {
        mCurrent = out;
        mOut.mVector = Splat(out);
        return;
    }
    // A new target during a glide starts a full-length glide from the value reached so far, so the
    // output does not jump.
    mStepsLeft = kGlideSteps;
    mStep = (out - mCurrent) * (1.0f / f32(kGlideSteps));
}

void CDspPot::Process()
{
    if (mStepsLeft == 0)
        return;
    mStepsLeft--;
    mCurrent += mStep;
    mOut.mVector = Splat(mCurrent);
}

void CDspPot::OnPin(CDspModule* module, const CDspPinMsg& msg)
{
    CDspPot* pot = AsPot(module);
    if (msg.mKind == CDspPinMsg::kPinUpdate) {
        const f32 x = msg.mValue2;
        // While armed, mLast stays put, so slow turns add up: with hysteresis 0.02 and mLast 0.50,
        // a reading of 0.51 is ignored and 0.53 takes over.
        if (pot->mArmed &&
            std::fabs(x - pot->mLast) <= pot->Owner()->Context().AnalogHysteresis())
            return;
        pot->mArmed = 0;
        pot->mLast = x;
        if (x != pot->mValue) {
            pot->mValue = x;
            pot->Recompute();
        }
    } else if (msg.mKind == CDspPinMsg::kProgramValue) {
        pot->mValue = pot->mLast = msg.mValue2;
        pot->mArmed = 0;
        pot->Recompute();
    }
}

void CDspPot::OnBind(CDspModule* module, CSimBindMsg& msg)
{
    CDspPot* pot = AsPot(module);
    LMutexLocker lock(pot->Owner()->Context().Mutex());
    if (msg.mOperation == CSimBindMsg::kSet) {
        // The value is the f32 that a get gave, as its bits.
        f32 v = std::bit_cast<f32>(msg.mValue);
        v = v < pot->mMax ? v : pot->mMax;  // NaN gives vmax
        v = pot->mMin < v ? v : pot->mMin;
        pot->mArmed = 1;
        // Steps left from a running glide now add 0, so the set value holds.
        pot->mStep = 0.0f;
        pot->mCurrent = v;
        pot->mOut.mVector = Splat(v);
    } else if (msg.mOperation == CSimBindMsg::kGet) {
        // Argument 1 asks for the knob position, worked back from the output.
        const f32 v = msg.mArgument == 1
                          ? KnobOf(pot->mCurrent, pot->mTaper, pot->mMin, pot->mMax)
                          : pot->mCurrent;
        msg.mValue = std::bit_cast<u32>(v);
    }
}
