#pragma once

// The voltage divider switch (part type VDS0): one analog input read as a selector of
// "div" positions (at least 2), each shown as a virtual pin (unit, position) that switch
// modules with a virtual-pin input (IO type 3 or 4) listen to. A reading selects position
// round(positions x value); a new position takes effect on its third equal reading in a row,
// clearing the previous position's pin and setting the new one's. Positions from "positions"
// on (and readings outside 0 ... 255 positions) set no pin.
//
// No ports, not scheduled. Only the module of graph 0 listens, so each pin is driven once.

#include "document/IoAssign.h"
#include "simulator/CDspModule.h"
#include "simulator/CDspPinHub.h"

class CDspVdsw final : public CDspModule {
public:
    static constexpr u8 kNone = 255;

    // owner: reached for the engine's pin hub (not null).
    CDspVdsw(CSimGraph* owner, u32 partId);
    // Removes the analog listener.
    ~CDspVdsw() override;

    // "ai", "div" (low 8 bits; below 3 gives 2) and the part's index among the VDS0 parts
    // before it, which names the unit of its virtual pins. In graph 0 it listens to ai.
    // Main thread.
    void Setup(const IoAssign& analogIn, u8 positions, u8 unit);

    bool IsScheduled() const override { return false; }

    u8 Positions() const { return mPositions; }
    // The position in effect, or kNone.
    u8 Position() const { return mCurrent; }

private:
    static void OnPin(CDspModule* module, const CDspPinMsg& msg);

    IoAssign mAnalogIn;
    u8 mPositions = 2;
    u8 mUnit = 0;
    u8 mCurrent = kNone;
    u8 mCandidate = kNone;  // the position of the last reading
    u8 mStable = 0;         // the candidate was read twice in a row
};
