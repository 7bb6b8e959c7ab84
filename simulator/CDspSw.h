#pragma once

// The switch (part type SWT0): a toggle on a digital input that routes one of its inputs OFF or
// ON to its output COM, and shows its state on a digital output.
//
// Inputs: 0 OFF, 1 ON (constants 0). Output 0 COM. Not scheduled, no Process: COM is not a copy.
// OutputPort answers the output port of the selected input's source (or, when it has none, a
// state port designating the selected input's constant), and WiredInput answers only the
// selected input, so only the selected source is wired and ordered. A toggle therefore takes
// effect at the next wiring, which the state-change notifier asks for.
//
// A press (input 0 -> 1) toggles when it comes at least 50 ms after the previous input change;
// quicker presses are contact bounce. Switches whose input is a device or virtual pin (IO type 1
// or 3) take part in the graph's switch groups: turning one on tells the others, and turning
// one off may be refused.

#include "document/IoAssign.h"
#include "foundation/LTicks.h"
#include "simulator/CDspModule.h"
#include "simulator/CDspPassThrough.h"
#include "simulator/CDspPinHub.h"
#include "simulator/CSimStateBinds.h"

// The toggle with its debounce.
struct CDspSwitchState {
    static constexpr i32 kDebounceMs = 50;

    u8 mState = 0;      // 0 OFF selected, 1 ON selected
    u8 mLastInput = 0;  // 0 or 1
    LTicks mTime = 0;   // of the last input change

    // A new input (0 or 1) at now: true when it toggled the state. An input equal to the last
    // one changes nothing; any other notes the time.
    bool Input(u8 input, LTicks now);
};

class CDspSw final : public CDspModule {
public:
    enum : u32 { kOff = 0, kOn = 1 };  // inputs
    enum : u32 { kCom = 0 };           // output

    // owner: reached for the engine's pin hub, state binds and notifier and the graph's
    // switch groups (not null). The switch starts off, its debounce time at the current tick
    // count.
    CDspSw(CSimGraph* owner, u32 partId);
    // Removes the switch-group entry, the state bind and the pin listener.
    ~CDspSw() override;

    // "prg" > 0, "di", "do": listens to di, joins program recall or leaves it, joins the graph's
    // switch groups when di is of IO type 1 or 3, and writes the state to do. Main thread.
    void Setup(bool program, const IoAssign& digitalIn, const IoAssign& digitalOut);

    bool IsScheduled() const override { return false; }
    u32 InputCount() const override { return 2; }
    u32 OutputCount() const override { return 1; }
    CDspInPort* InputPort(u32 i) override { return i < 2 ? &mIn[i] : nullptr; }
    // Whatever the index: the port that passes the selected input on.
    CDspOutPort* OutputPort(u32 i) override;
    // Only the selected input.
    CDspInPort* WiredInput(u32 i) override { return i == mSwitch.mState ? &mIn[i] : nullptr; }

    const CDspSwitchState& Switch() const { return mSwitch; }

private:
    static void OnPin(CDspModule* module, const CDspPinMsg& msg);
    // Another member of a group went on: flag 1 (an exclusive group) switches off, 0 makes the
    // state follow the input pin.
    static void OnGroup(void* object, const u8* flag);
    static void OnBind(CDspModule* module, CSimBindMsg& msg);

    // A new state: shown on do, and the wiring asked to follow. Nothing when unchanged.
    void Change(u8 state);

    IoAssign mDigitalIn;
    IoAssign mDigitalOut;
    CDspSwitchState mSwitch;
    CDspInPort mIn[2];
    CDspStatePort mConstantPort[2];  // designate the constants of OFF and ON
    CDspPassThrough mPass;
};
