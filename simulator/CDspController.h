#pragma once

// The base of the MIDI controller modules, pitch bend (CDspBend, part type BND0) and control
// change (CDspCtlc, CCG0). Each registers in the engine's controller registry under a key
// (-1 pitch bend, else the controller number); when the registry posts a controller value,
// CV := value x RANGE lane by lane. They compute nothing per tick: not scheduled; Reset sets CV
// to 0.
//
// Input 0 RANGE (constant 0), output 0 CV. The callback runs on the main thread while the
// audio thread reads CV, so it writes CV with the engine mutex held.

#include "simulator/CDspModule.h"

// A controller registry callback: module is the registered CDspModule (as the listener's
// context), value the controller value.
using CDspControllerFn = void (*)(void* module, const f32* value);

class CDspController : public CDspModule {
public:
    enum : u32 { kRange = 0 };  // input
    enum : u32 { kCv = 0 };     // output

    static constexpr i32 kPitchBendKey = -1;

    // Leaves the controller registry.
    ~CDspController() override;

    void Reset() override;
    bool IsScheduled() const override { return false; }
    u32 InputCount() const override { return 1; }
    u32 OutputCount() const override { return 1; }
    CDspInPort* InputPort(u32 i) override { return i == kRange ? &mRange : nullptr; }
    CDspOutPort* OutputPort(u32 i) override { return i == kCv ? &mCv : nullptr; }

    // The registry's callback of these modules: CV := *value x RANGE. Main thread; locks the
    // engine mutex.
    static void OnValue(void* module, const f32* value);

protected:
    // owner: reached for the engine's controller registry and mutex (not null).
    CDspController(CSimGraph* owner, u32 partId) : CDspModule(owner, partId) {}

    // Registers under key (moving an earlier registration there). Main thread.
    void Listen(i32 key);

private:
    CDspInPort mRange;
    CDspOutPort mCv;
};
