#pragma once

// The voltage-controlled amplifier (part type VCA0): inputs AUDIO, CV; output AUDIO =
// CV^3 x AUDIO per lane (CV -1 inverts). Scheduled; nothing to reset.

#include "simulator/CDspBatch.h"
#include "simulator/CDspFixedModule.h"

class CDspVca final : public CDspFixedModule<2, 1> {
public:
    enum : u32 { kAudio = 0, kCv = 1 };

    using CDspFixedModule::CDspFixedModule;

    void Process() override;
    u32 BatchKey() const override { return kDspBatchVca; }

private:
    template <class, class>
    friend struct CDspBatch;
};
