#pragma once

// The simulation context: the services of one engine that every DSP module reaches through its
// graph (Owner()->Context()). The engine owns one; tests of modules may make their own over
// PHYS and FNCS records of their own.
//
// Threads. Everything here is for the main thread, except:
// - Mutex(): the engine's recursive mutex, any thread. The audio thread holds it for each
//   rendered block; the main thread holds it for lane writes, input-constant copies, applying a
//   wiring and raising the rebuilding flag. A module callback (main thread) that changes state
//   which Process reads on the audio thread (a potentiometer's value or ramp, a controller's
//   output) makes that change with the mutex held (LMutexLocker). Never hold it while closing or
//   stopping the audio output: that waits for the render thread, which takes it.
// - SampleCounter(): written by the audio thread once per frame, read only inside Process.
//
// Member order is destruction order in reverse: the modules of both graphs must be gone before
// the context dies (they remove what they registered here in their destructors).

#include "foundation/LKeyedObservers.h"
#include "foundation/LMutex.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "simulator/CDspPinHub.h"
#include "simulator/CSimStateBinds.h"

class CFnugListeners;
class CJackHub;
struct CRecord;

// What modules call after they changed what they route or output (context not owned).
using CSimNotifyFn = void (*)(void* context);

class CSimContext {
public:
    // The threshold with which POT0 modules ignore small analogue changes after a program
    // recall, in the unit of the analogue value (0 ... 1).
    static constexpr f32 kAnalogHysteresis = 0.05f;

    // phys, fncs: the PHYS and FNCS records of the engine, each the root of a holder (not
    // owned; they outlive the context). The pin hub and the jack hub listen to the PHYS holder,
    // the function-switch listeners to the FNCS holder.
    CSimContext(CRecord* phys, CRecord* fncs);
    CSimContext(const CSimContext&) = delete;
    CSimContext& operator=(const CSimContext&) = delete;
    ~CSimContext();

    LMutex& Mutex() { return mMutex; }

    // The engine frame counter (starts at 0, +1 per rendered frame); modules that step a state
    // shared by both graphs compare it with the frame of their last step. Audio thread.
    const u32* SampleCounter() const { return &mSampleCounter; }
    void AdvanceSampleCounter() { ++mSampleCounter; }

    // The state-change notifier: the engine's arms its sync timer, so that the wiring is
    // recomputed on the main thread soon after. Nothing when no function is set.
    void SetNotifier(void* context, CSimNotifyFn fn)
    {
        mNotifyContext = context;
        mNotifyFn = fn;
    }
    void NotifyStateChange()
    {
        if (mNotifyFn)
            mNotifyFn(mNotifyContext);
    }

    // Device pins for modules.
    CDspPinHub& PinHub() { return mPinHub; }
    // MIDI controllers, keyed by controller number (pitch bend under -1); a listener's
    // callback receives a pointer to the f32 controller value.
    LKeyedObservers& Controllers() { return mControllers; }
    // Which jack output feeds which jack input.
    CJackHub& JackHub() { return *mJackHub; }
    // Function-switch input and output states.
    CFnugListeners& FnugListeners() { return *mFnugListeners; }
    // Module states that programs store and recall.
    CSimStateBinds& StateBinds() { return mStateBinds; }
    // States shared by the modules of both graphs (LSharedEntry keyed by (part type, number)).
    SSList& SharedStates() { return mSharedStates; }
    f32 AnalogHysteresis() const { return kAnalogHysteresis; }

private:
    LMutex mMutex;
    u32 mSampleCounter = 0;        // audio thread
    void* mNotifyContext = nullptr;  // not owned
    CSimNotifyFn mNotifyFn = nullptr;
    CDspPinHub mPinHub;
    LKeyedObservers mControllers;
    CJackHub* mJackHub;              // owned
    CFnugListeners* mFnugListeners;  // owned
    CSimStateBinds mStateBinds;
    SSList mSharedStates;  // entries are deleted by their last release
};
