/*
 * Links two digital pins to one function switch: pin messages set its input state through OnPin,
 * and its output state reaches the other pin through OnOutput. Setup stores the assignments both
 * callbacks use before it registers them.
 */
#include "simulator/CDspFns.h"

#include "document/CFnugListeners.h"
#include "simulator/CSimContext.h"
#include "simulator/CSimGraph.h"

// Registered with the function-switch listeners as a CDspModule pointer.

CDspFns::CDspFns(CSimGraph* owner, u32 partId) : CDspModule(owner, partId) {}

CDspFns::~CDspFns()
{
    CSimContext& context = Owner()->Context();
    // Both removals also run for modules that never registered, such as those outside graph 0.
    context.PinHub().RemoveInputListener(this, &OnPin);
    context.FnugListeners().Remove(static_cast<CDspModule*>(this), &OnOutput);
}

void CDspFns::Setup(const IoAssign& digitalIn, const IoAssign& digitalOut, u32 fnus, u32 index)
{
    mDigitalIn = digitalIn;
    mDigitalOut = digitalOut;
    mFnus = fnus;
    mIndex = index;
    if (Owner()->Index() != 0)
        return;
    CSimContext& context = Owner()->Context();
    context.PinHub().AddInputListener(this, &OnPin, mDigitalIn);
    context.FnugListeners().Add(static_cast<CDspModule*>(this), &OnOutput, mFnus, mIndex);
    // Brings the pin to the present state without waiting for an OnOutput call; when no state is
    // found, the pin is left alone.
    u8 state = 0;
    if (context.FnugListeners().GetOutput(mFnus, mIndex, &state))
        context.PinHub().WriteOutputPin(mDigitalOut, state);
}

void CDspFns::OnPin(CDspModule* module, const CDspPinMsg& msg)
{
    CDspFns* fns = static_cast<CDspFns*>(module);
    fns->Owner()->Context().FnugListeners().SetInput(fns->mFnus, fns->mIndex,
                                                     msg.mState != 0 ? 1 : 0);
}

void CDspFns::OnOutput(void* object, const u8* state)
{
    CDspFns* fns = static_cast<CDspFns*>(static_cast<CDspModule*>(object));
    fns->Owner()->Context().PinHub().WriteOutputPin(fns->mDigitalOut, *state);
}
