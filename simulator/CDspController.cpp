/*
 * Ties controller modules to the engine's registry, from registration to removal, and turns posted
 * values into CV.
 */
#include "simulator/CDspController.h"

#include "foundation/LKeyedObservers.h"
#include "foundation/LListenerList.h"
#include "foundation/LMutex.h"
#include "simulator/CSimContext.h"
#include "simulator/CSimGraph.h"

namespace {

// Listen and the destructor both build their listener here, so Remove names the same module and
// callback as Add.
LListener Entry(CDspModule* module)
{
    return LListener::Make(module, &CDspController::OnValue);
}

}  // namespace

CDspController::~CDspController()
{
    Owner()->Context().Controllers().Remove(Entry(this));
}

void CDspController::Listen(i32 key)
{
    Owner()->Context().Controllers().Add(Entry(this), key);
}

void CDspController::Reset()
{
    mCv.mVector = Zero();
}

void CDspController::OnValue(void* module, const f32* value)
{
    CDspController* ctl = static_cast<CDspController*>(static_cast<CDspModule*>(module));
    LMutexLocker lock(ctl->Owner()->Context().Mutex());
    // RANGE is read only here, so a later change of RANGE reaches CV with the next posted value.
    ctl->mCv.mVector = Splat(*value) * ctl->mRange.Value();
}
