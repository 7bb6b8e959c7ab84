#pragma once

// The keyboard (part type KBD0): outputs 0 CV [V, 1 V per octave, key 60 = 0], 1 GATE (1 while
// the voice's key is held) and 2 VELO (0 ... 1), one lane per voice. They designate the graph's
// pitch, gate and velocity vectors, which the engine's note handling writes; the module itself
// holds no signal. No inputs, not scheduled.

#include "simulator/CDspModule.h"

class CDspKbd final : public CDspModule {
public:
    enum : u32 { kCv = 0, kGate = 1, kVelo = 2 };  // outputs

    // owner: the graph whose keyboard vectors the outputs designate (not null).
    CDspKbd(CSimGraph* owner, u32 partId);

    bool IsScheduled() const override { return false; }
    u32 OutputCount() const override { return 3; }
    CDspOutPort* OutputPort(u32 i) override { return i < 3 ? &mOut[i] : nullptr; }

private:
    CDspStatePort mOut[3];
};
