#pragma once

// The function switch (part type FNS0) of a program-change switch configuration: carries its
// digital input pin into the function-switch input state of (usage code "fnus", index) and
// shows that function switch's output state on its digital output pin. It routes nothing: no
// ports, not scheduled. Only the module of graph 0 registers, so each pin is served once.

#include "document/IoAssign.h"
#include "simulator/CDspModule.h"
#include "simulator/CDspPinHub.h"

class CDspFns final : public CDspModule {
public:
    // owner: reached for the engine's pin hub and function-switch listeners (not null).
    CDspFns(CSimGraph* owner, u32 partId);
    // Removes the pin listener and the function-switch listener.
    ~CDspFns() override;

    // "di", "do", the part's usage code and its index among the parts with that code. In
    // graph 0: listens to di and to the output state of (fnus, index), and writes that state
    // to do when the function-switch states have it. Main thread.
    void Setup(const IoAssign& digitalIn, const IoAssign& digitalOut, u32 fnus, u32 index);

    bool IsScheduled() const override { return false; }

private:
    static void OnPin(CDspModule* module, const CDspPinMsg& msg);
    static void OnOutput(void* object, const u8* state);

    IoAssign mDigitalIn;
    IoAssign mDigitalOut;
    u32 mFnus = 0;
    u32 mIndex = 0;
};
