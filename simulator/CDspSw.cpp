/*
 * Keeps one on/off state and makes the graph's wiring and an output pin follow it. A pin press
 * passes the debounce and then the switch groups, which may refuse it; recalled values and group
 * messages go straight to Change. Each accepted change stores the state before it notifies,
 * because OutputPort and WiredInput read that state when the graph is wired again.
 */
#include "simulator/CDspSw.h"

#include "document/CSwGrpExclusive.h"
#include "simulator/CSimContext.h"
#include "simulator/CSimGraph.h"

// Registered with the switch groups as a CDspModule pointer.

bool CDspSwitchState::Input(u8 input, LTicks now)
{
    if (input == mLastInput)
        return false;
    // Releases restart the time too: after a press at 100 ms and a release at 130, a press at 160
    // is only 30 ms late and does not toggle. The test must come before mTime is overwritten.
    const bool toggle = input == 1 && TicksDiff(now, mTime) >= kDebounceMs;
    mLastInput = input;
    mTime = now;
    if (toggle)
        mState = mState ? 0 : 1;
    return toggle;
}

CDspSw::CDspSw(CSimGraph* owner, u32 partId) : CDspModule(owner, partId)
{
    mSwitch.mTime = GetTicks();
    for (u32 i = 0; i < 2; i++)
        mConstantPort[i].SetTarget(mIn[i].ConstantVector(0));
}

CDspSw::~CDspSw()
{
    CSimContext& context = Owner()->Context();
    // The groups hand the object back as a void pointer, which OnGroup casts through CDspModule,
    // so Add and Remove must be given that same base pointer.
    Owner()->SwitchGroups().Remove(static_cast<CDspModule*>(this), &OnGroup);
    context.StateBinds().Remove(this, &OnBind);
    context.PinHub().RemoveInputListener(this, &OnPin);
}

void CDspSw::Setup(bool program, const IoAssign& digitalIn, const IoAssign& digitalOut)
{
    CSimContext& context = Owner()->Context();
    CSwGrpExclusive& groups = Owner()->SwitchGroups();
    // Leaving first keeps a repeated Setup from holding an old membership when the new input is
    // not of kind 1 or 3.
    groups.Remove(static_cast<CDspModule*>(this), &OnGroup);
    mDigitalIn = digitalIn;
    mDigitalOut = digitalOut;
    context.PinHub().AddInputListener(this, &OnPin, mDigitalIn);
    if (program)
        context.StateBinds().Add(this, &OnBind, PartId(), Owner()->Index());
    else
        context.StateBinds().Remove(this, &OnBind);
    if (mDigitalIn.mKind == 1 || mDigitalIn.mKind == 3)
        groups.Add(static_cast<CDspModule*>(this), &OnGroup, PartId());
    context.PinHub().WriteOutputPin(mDigitalOut, mSwitch.mState);
}

CDspOutPort* CDspSw::OutputPort(u32)
{
    const u8 s = mSwitch.mState;
    // mPass gets both the selected input and the state port of its constant, so an input without a
    // source still yields a port.
    return mPass.Resolve(mIn[s], &mConstantPort[s]);
}

void CDspSw::Change(u8 state)
{
    if (state == mSwitch.mState)
        return;
    mSwitch.mState = state;
    CSimContext& context = Owner()->Context();
    context.PinHub().WriteOutputPin(mDigitalOut, state);
    context.NotifyStateChange();
}

void CDspSw::OnPin(CDspModule* module, const CDspPinMsg& msg)
{
    CDspSw* sw = static_cast<CDspSw*>(module);
    if (msg.mKind == CDspPinMsg::kPinUpdate) {
        if (!sw->mSwitch.Input(msg.mState != 0 ? 1 : 0, GetTicks()))
            return;
        const u8 state = sw->mSwitch.mState;
        // Input has already flipped the state, so the groups are asked afterwards and a refusal
        // flips it back. The pin and the wiring have not been told yet and need no undoing; the
        // noted input level and time stay.
        if (!sw->Owner()->SwitchGroups().Propagate(sw->PartId(), state != 0)) {
            sw->mSwitch.mState = state ? 0 : 1;  // a group wants one member on: stays on
            return;
        }
        CSimContext& context = sw->Owner()->Context();
        context.PinHub().WriteOutputPin(sw->mDigitalOut, state);
        context.NotifyStateChange();
    } else if (msg.mKind == CDspPinMsg::kProgramValue) {
        // A recalled value sets the state outright, without debounce and without telling the
        // groups.
        sw->Change(msg.mState != 0 ? 1 : 0);
    }
}

// The group's flag is 1 when another member of an exclusive group went on: this one switches
// off. Otherwise (0) it follows its own input pin.
void CDspSw::OnGroup(void* object, const u8* flag)
{
    CDspSw* sw = static_cast<CDspSw*>(static_cast<CDspModule*>(object));
    if (*flag != 0)
        sw->Change(0);
    else
        sw->Change(sw->Owner()->Context().PinHub().ReadInputPin(sw->mDigitalIn) != 0 ? 1 : 0);
}

void CDspSw::OnBind(CDspModule* module, CSimBindMsg& msg)
{
    CDspSw* sw = static_cast<CDspSw*>(module);
    if (msg.mOperation == CSimBindMsg::kSet)
        sw->Change(msg.mValue != 0 ? 1 : 0);
    else if (msg.mOperation == CSimBindMsg::kGet)
        msg.mValue = sw->mSwitch.mState;
}
