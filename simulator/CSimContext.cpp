#include "simulator/CSimContext.h"

#include "document/CFnugListeners.h"
#include "document/CJackHub.h"

CSimContext::CSimContext(CRecord* phys, CRecord* fncs)
    : mPinHub(phys), mJackHub(new CJackHub(phys)), mFnugListeners(new CFnugListeners(fncs))
{
}

CSimContext::~CSimContext()
{
    // In reverse order of the members: the function-switch listeners, the jack hub; the
    // controller registry and the pin hub are members and follow.
    delete mFnugListeners;
    delete mJackHub;
}
