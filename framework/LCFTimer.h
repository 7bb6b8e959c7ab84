#pragma once

// A one-shot timer that calls a plain callback on a run-loop host's thread.
//
// Unlike the handler timers it needs no main loop and may be armed from any thread (the
// socket watcher and the MIDI read thread arm them for 0 ms); arming never waits, and the
// callback always runs on the host's loop thread. Make the timer on its owner's thread: it
// goes onto the host's loop then (or as soon as the loop is known, see LRunLoopHost). A timer
// is parked until armed, fires once per arming, and is dead after Invalidate. Arming an armed
// timer again only moves its moment, so arms that pile up before it fires give one call;
// Disarm after Arm keeps a callback that has not started from running, also one that is due
// in the pass that runs now (another timer's callback may disarm it).

#include "foundation/LTypes.h"
#include "platform/PlatformRunLoop.h"

class LRunLoopHost;

class LCFTimer {
public:
    using Callback = void (*)(void* context);

    // Parked, on the host's loop or waiting for it. The host outlives the timer.
    LCFTimer(LRunLoopHost* host, void* context, Callback callback);
    ~LCFTimer();  // Invalidate
    LCFTimer(const LCFTimer&) = delete;
    LCFTimer& operator=(const LCFTimer&) = delete;

    // Fires ms milliseconds from now (once the host's loop runs). False when it cannot fire:
    // invalidated, or the host stopped. Never waits. Any thread.
    bool Arm(u32 ms);
    // Parks the timer. Any thread.
    void Disarm();
    // Parks it for good. From another thread than the host's, waits for a running callback to
    // return, so the context may be freed afterwards. Any thread.
    void Invalidate();

private:
    friend class LRunLoopHost;

    LRunLoopHost* mHost;            // not owned
    PlatformRunLoopTimer mTimer;    // owned
};
