#pragma once

// The calculation modules: stateless, one output, each combining its inputs lane by lane once
// per tick (part types ADD0, SUB0, MIN0, MAX0, RCP0, ROD0, SGN0, BAL0, MIX0, MUX0). All are
// scheduled and keep the default Reset. Input constants start at 0.
//
// ADD0, MIX0 and MUX0 have a variable number of inputs: separately allocated ports (their
// addresses stay put while the count changes, as the wiring keeps pointers into them) in an
// array the module owns. A new count deletes ports from the end or appends ports with constant
// 0; the ports that remain keep their constants. The count setters allocate: main thread, before
// the module is wired; false when memory ran out (the ports made so far stay).

#include "simulator/CDspBatch.h"
#include "simulator/CDspFixedModule.h"

#include "foundation/LArray.h"

// The owned ports of a variable input list.
class CDspInPortArray {
public:
    CDspInPortArray() = default;
    CDspInPortArray(const CDspInPortArray&) = delete;
    CDspInPortArray& operator=(const CDspInPortArray&) = delete;
    ~CDspInPortArray();  // deletes every port

    bool SetCount(u32 n);
    u32 Count() const { return mPorts.Count(); }
    CDspInPort* At(u32 i) const { return i < mPorts.Count() ? mPorts[i] : nullptr; }
    CDspInPort* const* Data() const { return mPorts.Data(); }

private:
    LArrayOf<CDspInPort*> mPorts;  // owned ports
};

// A module with a variable list of inputs and one output, batched by kind and input count:
// the base of ADD0 and MIX0.
template <CDspBatchKind kBatchKind>
class CDspInListModule : public CDspModule {
public:
    using CDspModule::CDspModule;

    bool IsScheduled() const override { return true; }
    u32 InputCount() const override { return mInputs.Count(); }
    u32 OutputCount() const override { return 1; }
    CDspInPort* InputPort(u32 i) override { return mInputs.At(i); }
    CDspOutPort* OutputPort(u32 i) override { return i == 0 ? &mOut : nullptr; }
    u32 BatchKey() const override { return DspBatchKey(kBatchKind, mInputs.Count()); }

protected:
    CDspInPortArray mInputs;
    CDspOutPort mOut;
};

// ADD0: r = a0 + a1 + ... + a(n-1), added from the first input to the last, starting from 0.
class CDspAdd final : public CDspInListModule<kDspBatchAdd> {
public:
    CDspAdd(CSimGraph* owner, u32 partId);  // 2 inputs

    // n inputs a0 ... a(n-1), at least 2 (the factory hands it max(2, "ins")).
    bool SetInputCount(u32 n);

    void Process() override;

private:
    template <class, class>
    friend struct CDspBatch;
};

// SUB0: r = a0 - a1.
class CDspSub final : public CDspFixedModule<2, 1> {
public:
    using CDspFixedModule::CDspFixedModule;
    void Process() override;
};

// MIN0: r = min(a0, a1); a NaN in either input gives a1.
class CDspMin final : public CDspFixedModule<2, 1> {
public:
    using CDspFixedModule::CDspFixedModule;
    void Process() override;
};

// MAX0: r = max(a0, a1); a NaN in either input gives a1.
class CDspMax final : public CDspFixedModule<2, 1> {
public:
    using CDspFixedModule::CDspFixedModule;
    void Process() override;
};

// RCP0: r = 1 / a, IEEE division (0 gives an infinity of its sign).
class CDspRecip final : public CDspFixedModule<1, 1> {
public:
    using CDspFixedModule::CDspFixedModule;
    void Process() override;
};

// ROD0: r = a rounded to the nearest integer, halves to the even one.
class CDspRound final : public CDspFixedModule<1, 1> {
public:
    using CDspFixedModule::CDspFixedModule;
    void Process() override;
};

// SGN0: folds a into a signed range: r = a where a < R / 2, else a - R.
class CDspSign final : public CDspFixedModule<1, 1> {
public:
    CDspSign(CSimGraph* owner, u32 partId);  // range 1

    // The range R ("rng"), in the unit of the signal.
    void SetRange(f32 range);

    void Process() override;

private:
    CDspVec mRange;      // R in all lanes
    CDspVec mHalfRange;  // R x 0.5 in all lanes
};

// BAL0: inputs x, y, t; r = (y - x) x t + x (t = 0 gives x, t = 1 gives y).
class CDspBal final : public CDspFixedModule<3, 1> {
public:
    using CDspFixedModule::CDspFixedModule;
    void Process() override;
};

// MIX0: inputs a0, m0, a1, m1, ...; r = a0 x m0 + a1 x m1 + ..., pairs added in order
// starting from 0.
class CDspMix final : public CDspInListModule<kDspBatchMix> {
public:
    CDspMix(CSimGraph* owner, u32 partId);  // 1 pair

    // pairs value/level pairs, at least 1 (the factory hands it max(1, "ins")).
    bool SetPairCount(u32 pairs);

    void Process() override;

private:
    template <class, class>
    friend struct CDspBatch;
};

// MUX0: input 0 SEL, inputs 1 ... n the data inputs a0 ... a(n-1). Per lane, SEL rounded to the
// nearest integer (halves to even) selects a(k), k clamped to 0 ... n - 1; a SEL that does not
// convert to an i32 (NaN, infinities, beyond the i32 range) selects a0.
class CDspMux final : public CDspModule {
public:
    CDspMux(CSimGraph* owner, u32 partId);  // 2 data inputs

    // n data inputs, at least 1 (the factory hands it max(1, "ins")).
    bool SetDataInputCount(u32 n);

    void Process() override;
    bool IsScheduled() const override { return true; }
    u32 InputCount() const override { return mData.Count() + 1; }
    u32 OutputCount() const override { return 1; }
    CDspInPort* InputPort(u32 i) override { return i == 0 ? &mSel : mData.At(i - 1); }
    CDspOutPort* OutputPort(u32 i) override { return i == 0 ? &mOut : nullptr; }

private:
    CDspInPort mSel;
    CDspInPortArray mData;
    CDspIVec mTop;  // n - 1 in all lanes
    CDspOutPort mOut;
};
