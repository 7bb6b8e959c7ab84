#pragma once

// The output module (part type OUT0): one input AUDIO whose constant starts at 0, no outputs,
// not scheduled; Reset and Process do nothing. The engine sums, per graph, the vector that
// SourceSlot (0) of input 0 designates.

#include "simulator/CDspModule.h"

class CDspOutput : public CDspModule {
public:
    CDspOutput(CSimGraph* owner, u32 partId) : CDspModule(owner, partId) {}

    bool IsScheduled() const override;
    u32 InputCount() const override;
    CDspInPort* InputPort(u32 i) override;

private:
    CDspInPort mAudio;
};
