#pragma once

// A module with a fixed number of ordinary input and output ports, held as arrays; the base of
// most computing modules. Input constants start at 0 in all lanes.

#include "simulator/CDspModule.h"

template <u32 kInputs, u32 kOutputs>
class CDspFixedModule : public CDspModule {
public:
    using CDspModule::CDspModule;

    bool IsScheduled() const override { return true; }
    u32 InputCount() const override { return kInputs; }
    u32 OutputCount() const override { return kOutputs; }
    CDspInPort* InputPort(u32 i) override { return i < kInputs ? &mIn[i] : nullptr; }
    CDspOutPort* OutputPort(u32 i) override { return i < kOutputs ? &mOut[i] : nullptr; }

protected:
    CDspInPort mIn[kInputs];
    CDspOutPort mOut[kOutputs];
};
