#pragma once

// The passive one-pole filters: the RC low-pass (LPF0) and high-pass (HPF0) given by a
// resistance input and a capacitor parameter, and the high-pass given by its cut-off frequency
// (HPF1). Per lane, at 44100 Hz; scheduled. Reset sets the output to 0 and keeps the previous
// input of the high-passes.
//
// With k = C x 44100, R x k is the RC time constant in samples. The low-pass is
// y += (x - y) / (R k + 1), a pole at 1 - 1 / (R k + 1); the high-pass is
// y = (x - x1) + y (1 - 1 / (R k)), stable for R k > 0.5 only (R = 0 divides by zero).

#include "simulator/CDspBatch.h"
#include "simulator/CDspFixedModule.h"

// LPF0: inputs IN, R [ohm]; output OUT.
class CDspLpf final : public CDspFixedModule<2, 1> {
public:
    enum : u32 { kIn = 0, kR = 1 };

    CDspLpf(CSimGraph* owner, u32 partId);  // 1 uF

    // "cap" [F].
    void SetCapacitance(f32 farads) { mK = Splat(farads * 44100.0f); }

    void Reset() override;
    void Process() override;
    u32 BatchKey() const override { return kDspBatchLpf; }

private:
    template <class, class>
    friend struct CDspBatch;

    CDspVec mK;  // C x 44100
};

// HPF0: inputs IN, R [ohm]; output OUT.
class CDspHpf final : public CDspFixedModule<2, 1> {
public:
    enum : u32 { kIn = 0, kR = 1 };

    CDspHpf(CSimGraph* owner, u32 partId);  // 1 uF

    // "cap" [F].
    void SetCapacitance(f32 farads) { mK = Splat(farads * 44100.0f); }

    void Reset() override;
    void Process() override;
    u32 BatchKey() const override { return kDspBatchHpf; }

private:
    template <class, class>
    friend struct CDspBatch;

    CDspVec mK;          // C x 44100
    CDspVec mPrevIn{};   // IN of the previous tick
};

// HPF1: inputs IN, Fc [Hz] (constant 160); output OUT.
// y = (x - x1) + y (1 - 2 pi Fc / 44100).
class CDspHpfFc final : public CDspFixedModule<2, 1> {
public:
    enum : u32 { kIn = 0, kFc = 1 };

    CDspHpfFc(CSimGraph* owner, u32 partId);

    void Reset() override;
    void Process() override;
    u32 BatchKey() const override { return kDspBatchHpfFc; }

private:
    template <class, class>
    friend struct CDspBatch;

    CDspVec mPrevIn{};  // IN of the previous tick
};
