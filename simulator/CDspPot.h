#pragma once

// The potentiometer (part type POT0): an analog input read as a knob position 0 ... 1, shaped
// by a taper and mapped to vmin ... vmax, optionally in "div" equal steps, optionally glided.
//
// No inputs; output 0 OUT (equal in all lanes). Without interpolation the module is not
// scheduled: the callbacks write OUT. With interpolation (intp on and div 0) it is scheduled and
// every change glides to the new value in 256 equal steps, one per tick. The callbacks run on the
// main thread and the audio thread reads OUT and steps the glide, so the callbacks change them
// with the engine mutex held.
//
// Analog updates go through a hysteresis: after a program recall, readings within the engine's
// analog hysteresis (0.05) of the last reading are ignored, so the recalled value stays until
// the knob really moves.

#include "document/IoAssign.h"
#include "simulator/CDspModule.h"
#include "simulator/CDspPinHub.h"
#include "simulator/CSimStateBinds.h"

enum CDspPotTaper : u32 {
    kPotTaperB = 0,    // "B": linear
    kPotTaperA15 = 1,  // "A15": v^3
    kPotTaperA25 = 2,  // "A25": v^2
    kPotTaperC15 = 3,  // "C15": 1 - (1 - v)^3
    kPotTaperC25 = 4,  // "C25": 1 - (1 - v)^2
};

// What the factory reads from the part's parameters.
struct CDspPotConfig {
    bool mProgram = false;      // "prg" > 0: takes part in program recall
    IoAssign mAnalogIn;         // "ai"
    u32 mDivisions = 0;         // "div" (negative counts as 0): 0 continuous, else that many steps
    u32 mTaper = kPotTaperB;    // "crv" as a CDspPotTaper; other values count as B
    bool mInterpolate = false;  // "intp" != 0
    f32 mMin = 0.0f;            // "vmin"
    f32 mMax = 1.0f;            // "vmax"
};

class CDspPot final : public CDspModule {
public:
    enum : u32 { kOut = 0 };  // output

    static constexpr u32 kGlideSteps = 256;

    // owner: reached for the engine's pin hub, state binds and mutex (not null).
    CDspPot(CSimGraph* owner, u32 partId);
    // Removes the analog listener and the state bind.
    ~CDspPot() override;

    // Stores the configuration, listens to the analog input, joins program recall or leaves it,
    // and computes the output from the current knob value. Main thread.
    void Setup(const CDspPotConfig& config);

    // One glide step while one is left. Audio thread, engine mutex held.
    void Process() override;
    bool IsScheduled() const override { return mInterpolate; }
    u32 OutputCount() const override { return 1; }
    CDspOutPort* OutputPort(u32 i) override { return i == kOut ? &mOut : nullptr; }

    // The output a knob value v gives (taper, steps and range applied).
    static f32 Map(f32 v, u32 taper, u32 divisions, f32 vmin, f32 vmax);
    // The knob position of an output value (inverse taper, clamped to 0 ... 1; divisions are
    // not undone).
    static f32 KnobOf(f32 value, u32 taper, f32 vmin, f32 vmax);

private:
    static void OnPin(CDspModule* module, const CDspPinMsg& msg);
    static void OnBind(CDspModule* module, CSimBindMsg& msg);

    // Sets the output (or the glide towards it) from the hysteresis value.
    void Recompute();

    IoAssign mAnalogIn;
    f32 mMin = 0.0f;
    f32 mMax = 1.0f;
    u32 mDivisions = 0;
    u32 mTaper = kPotTaperB;
    // Hysteresis: the knob value in use, the last reading, and whether readings near the last
    // one are ignored (after a recall).
    f32 mValue = 0.0f;
    f32 mLast = 0.0f;
    u8 mArmed = 0;
    bool mInterpolate = false;
    // Shared with Process: changed on the main thread with the engine mutex held.
    f32 mCurrent = 0.0f;
    f32 mStep = 0.0f;
    u32 mStepsLeft = 0;
    CDspOutPort mOut;
};
