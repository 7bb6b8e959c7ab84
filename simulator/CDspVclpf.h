#pragma once

// The voltage-controlled four-pole low-pass with resonance (part type VLF0): a ladder of four
// one-pole stages run four times per sample, with the fourth stage fed back, clipped to +-1.
//
// Inputs: 0 AUDIO, 1 CV [V, 1 V per octave; 0.75 puts each stage's cut-off near 440 Hz],
// 2 RESO (feedback gain; at DC the ladder's gain is 1 / (1 + RESO) while unclipped).
// Outputs 0 to 3: 1POLE ... 4POLE, the stage states s1 ... s4. A dither of +-0.001 that flips
// every sample is added to the fed-back s4 before the resonance gain. Scheduled; Reset clears
// the stages and keeps the dither's sign.

#include "simulator/CDspBatch.h"
#include "simulator/CDspFixedModule.h"

class CDspVclpf final : public CDspFixedModule<3, 4> {
public:
    enum : u32 { kAudio = 0, kCv = 1, kReso = 2 };

    using CDspFixedModule::CDspFixedModule;

    void Reset() override;
    void Process() override;
    u32 BatchKey() const override { return kDspBatchVclpf; }

private:
    template <class, class>
    friend struct CDspBatch;

    f32 mDither = 0.001f;
};
