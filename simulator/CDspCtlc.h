#pragma once

// The control change (part type CCG0): a controller module registered under its MIDI
// controller number "ctl" once set up. Input 0 RANGE, output 0 CV = value x RANGE.

#include "simulator/CDspController.h"

class CDspCtlc final : public CDspController {
public:
    // owner: reached for the engine's controller registry and mutex (not null).
    CDspCtlc(CSimGraph* owner, u32 partId) : CDspController(owner, partId) {}

    // "ctl" (low 8 bits): the controller number to listen to (moves an earlier registration).
    // Main thread.
    void SetController(u8 controller)
    {
        mController = controller;
        Listen(controller);
    }
    u8 Controller() const { return mController; }

private:
    u8 mController = 0;
};
