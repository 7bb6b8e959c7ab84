#pragma once

// The patch-cable jacks: the jack output (part type JKO0) and the jack input (part type JKI0).
// The engine's jack hub finds which output is patched to which input (by driving the outputs'
// device pins and reading the inputs' pins, or from a program value) and tells the input.
//
// Neither computes: the jack output passes its IN signal on through a hidden output, and the
// jack input's output OUT designates whatever its connected jack output passes on. The jack
// input's hidden input is connected to the jack output, so that the wiring and the evaluation
// order follow the cable from the input jack back through the output jack to its source. A
// change of connection asks for a new wiring (the state-change notifier), which takes effect
// then; until a jack input is connected (and after its jack output is gone) OUT is 0.

#include "document/IoAssign.h"
#include "simulator/CDspModule.h"
#include "simulator/CDspPassThrough.h"
#include "simulator/CSimStateBinds.h"

class CDspJko final : public CDspModule {
public:
    enum : u32 { kIn = 0 };  // input
    enum : u32 { kPass = 0 };  // the hidden output

    // owner: reached for the engine's jack hub (not null).
    CDspJko(CSimGraph* owner, u32 partId);
    // Removes the jack source.
    ~CDspJko() override;

    // "do": registers as a jack source of its graph driving that pin. Main thread.
    void Setup(const IoAssign& digitalOut);

    bool IsScheduled() const override { return false; }
    u32 InputCount() const override { return 1; }
    u32 OutputCount() const override { return 1; }
    CDspInPort* InputPort(u32 i) override { return i == kIn ? &mIn : nullptr; }
    // The output port of IN's source, or (IN unconnected) a state port on IN's constant.
    CDspOutPort* OutputPort(u32 i) override;

private:
    IoAssign mDigitalOut;
    CDspInPort mIn;
    CDspStatePort mConstantPort;  // designates the constant of IN
    CDspPassThrough mPass;
};

class CDspJki final : public CDspModule {
public:
    enum : u32 { kOut = 0 };     // output
    enum : u32 { kHidden = 0 };  // the hidden input (no port of the part type)

    // owner: reached for the engine's jack hub, state binds and notifier (not null).
    CDspJki(CSimGraph* owner, u32 partId);
    // Removes the state bind and the jack sink.
    ~CDspJki() override;

    // "prg" > 0, "di": registers as a jack sink of its graph reading that pin, and joins
    // program recall (the value is the part id of the connected jack output) or leaves it.
    // Main thread.
    void Setup(bool program, const IoAssign& digitalIn);

    bool IsScheduled() const override { return false; }
    u32 InputCount() const override { return 1; }
    u32 OutputCount() const override { return 1; }
    CDspInPort* InputPort(u32 i) override { return i == kHidden ? &mHidden : nullptr; }
    // Connected: what the jack output passes on; else a state port on the hidden input's
    // constant (0).
    CDspOutPort* OutputPort(u32 i) override;

    // The connected jack output, or null.
    CDspModule* Connected() const { return mConnected; }

private:
    static void OnJack(void* object, u32 reason, void* source);
    static void OnBind(CDspModule* module, CSimBindMsg& msg);

    // A new connection (or none): the hidden input follows it, and the wiring is asked to.
    // Nothing when unchanged.
    void Connect(CDspModule* source);

    IoAssign mDigitalIn;
    CDspModule* mConnected = nullptr;  // not owned; let go when the hub reports it gone
    CDspInPort mHidden;
    CDspStatePort mConstantPort;  // designates the constant of the hidden input
    CDspPassThrough mPass;
};
