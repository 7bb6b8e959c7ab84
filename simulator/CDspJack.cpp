/*
 * Keeps the input jack's hidden port on the jack output that the hub or program recall names.
 * OnJack and OnBind both go through Connect, which switches the source and asks for new wiring;
 * the OutputPort methods then resolve to the port that really carries the signal.
 */
#include "simulator/CDspJack.h"

#include "document/CJackHub.h"
#include "simulator/CSimContext.h"
#include "simulator/CSimGraph.h"

// Both jack kinds register with the hub as CDspModule pointers, so that what the hub hands
// back (sources, callback objects) converts back the same way.

CDspJko::CDspJko(CSimGraph* owner, u32 partId)
    : CDspModule(owner, partId), mConstantPort(mIn.ConstantVector(0))
{
}

CDspJko::~CDspJko()
{
    Owner()->Context().JackHub().RemoveSource(static_cast<CDspModule*>(this));
}

void CDspJko::Setup(const IoAssign& digitalOut)
{
    mDigitalOut = digitalOut;
    Owner()->Context().JackHub().AddSource(static_cast<CDspModule*>(this), PartId(),
                                           Owner()->Index(), mDigitalOut);
}

CDspOutPort* CDspJko::OutputPort(u32 i)
{
    return i == kPass ? mPass.Resolve(mIn, &mConstantPort) : nullptr;
}

// The initializer uses mHidden, so mHidden must stay declared before mConstantPort.
CDspJki::CDspJki(CSimGraph* owner, u32 partId)
    : CDspModule(owner, partId), mConstantPort(mHidden.ConstantVector(0))
{
}

CDspJki::~CDspJki()
{
    CSimContext& context = Owner()->Context();
    context.StateBinds().Remove(this, &OnBind);
    context.JackHub().RemoveSink(static_cast<CDspModule*>(this), &OnJack);
}

void CDspJki::Setup(bool program, const IoAssign& digitalIn)
{
    mDigitalIn = digitalIn;
    CSimContext& context = Owner()->Context();
    context.JackHub().AddSink(static_cast<CDspModule*>(this), PartId(), Owner()->Index(),
                              &OnJack, mDigitalIn);
    // Setup may run again with another setting, so false also withdraws a bind added earlier.
    if (program)
        context.StateBinds().Add(this, &OnBind, PartId(), Owner()->Index());
    else
        context.StateBinds().Remove(this, &OnBind);
}

CDspOutPort* CDspJki::OutputPort(u32 i)
{
    return i == kOut ? mPass.Resolve(mHidden, &mConstantPort) : nullptr;
}

void CDspJki::Connect(CDspModule* source)
{
    // Naming the present source again must not trigger another rewiring.
    if (source == mConnected)
        return;
    mConnected = source;
    mHidden.SetSource(source, CDspJko::kPass);
    Owner()->Context().NotifyStateChange();
}

void CDspJki::OnJack(void* object, u32 reason, void* source)
{
    CDspJki* jki = static_cast<CDspJki*>(static_cast<CDspModule*>(object));
    CDspModule* module = static_cast<CDspModule*>(source);
    // A vanished source matters only if it is the connected one: patched to B, the jack ignores
    // the loss of A.
    if (reason == kJackConnect)
        jki->Connect(module);
    else if (reason == kJackSourceGone && module == jki->mConnected)
        jki->Connect(nullptr);
}

void CDspJki::OnBind(CDspModule* module, CSimBindMsg& msg)
{
    CDspJki* jki = static_cast<CDspJki*>(module);
    if (msg.mOperation == CSimBindMsg::kSet) {
        // The search uses this module's own graph index; a null result disconnects the jack.
        void* source =
            jki->Owner()->Context().JackHub().FindSource(msg.mValue, jki->Owner()->Index());
        jki->Connect(static_cast<CDspModule*>(source));
    } else if (msg.mOperation == CSimBindMsg::kGet) {
        // 0 stands for no connection.
        msg.mValue = jki->mConnected ? jki->mConnected->PartId() : 0;
    }
}
