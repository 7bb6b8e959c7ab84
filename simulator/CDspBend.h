#pragma once

// The pitch bend (part type BND0): a controller module registered under the pitch-bend key
// from construction on. Input 0 RANGE, output 0 CV = bend x RANGE.

#include "simulator/CDspController.h"

class CDspBend final : public CDspController {
public:
    // owner: reached for the engine's controller registry and mutex (not null).
    CDspBend(CSimGraph* owner, u32 partId) : CDspController(owner, partId)
    {
        Listen(kPitchBendKey);
    }
};
