#pragma once

// A one-shot timer that calls a plain callback on a run-loop host's thread.
//
// Unlike the handler timers it needs no main loop and may be armed from any thread (the MIDI
// read thread arms one for 0 ms); the callback always runs on the host's loop thread. A timer
// is parked until armed, fires once per arming, and is dead after Invalidate. Arming an armed
// timer again only moves its moment, so arms that pile up before it fires give one call;
// Disarm after Arm keeps a callback that has not started from running.

#include <atomic>

#include "foundation/LTypes.h"
#include "platform/PlatformRunLoop.h"

class LRunLoopHost;

class LCFTimer {
public:
    using Callback = void (*)(void* context);

    // Parked, and not yet added to the host's loop.
    LCFTimer(LRunLoopHost* host, void* context, Callback callback);
    ~LCFTimer();  // Invalidate
    LCFTimer(const LCFTimer&) = delete;
    LCFTimer& operator=(const LCFTimer&) = delete;

    // Fires ms milliseconds from now (LRunLoopHost::AddTimer: the first arm may wait for the
    // host's loop). False when it cannot fire: invalidated, host stopped or never started.
    // Any thread.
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
    std::atomic<bool> mAdded{false};  // on the host's loop
};
