#pragma once

// The envelope generator (part type ENV0): a capacitor charged through the attack, decay and
// release resistances. While GATE > 0 it charges towards 1.6 through A until it reaches the
// limit 1 (aiming above 1 makes the attack end in finite time), then towards S through D;
// without the gate it falls towards 0 through R. A new gate restarts the attack from the
// current level.
//
// Inputs: 0 GATE, 1 A [ohm], 2 D [ohm], 3 S (constant 1), 4 R [ohm]; output CV (0 ... 1).
// With k = C x 44100, each tick moves y by (target - y) / (resistance x k + 1). Scheduled;
// Reset sets the output and the attack flags to 0.

#include "simulator/CDspBatch.h"
#include "simulator/CDspFixedModule.h"

class CDspEnv final : public CDspFixedModule<5, 1> {
public:
    enum : u32 { kGate = 0, kA = 1, kD = 2, kS = 3, kR = 4 };

    CDspEnv(CSimGraph* owner, u32 partId);  // 10 uF

    // "cap" [F].
    void SetCapacitance(f32 farads) { mK = Splat(farads * 44100.0f); }

    void Reset() override;
    void Process() override;
    u32 BatchKey() const override { return kDspBatchEnv; }

private:
    template <class, class>
    friend struct CDspBatch;

    CDspVec mK;              // C x 44100
    CDspVec mAttackDone{};   // per lane 1 once the attack reached 1 under the gate, else 0
};
