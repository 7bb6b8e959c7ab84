#pragma once

// The pooled records of the main loop's pump. A record holds one run-loop timer on the main
// thread's loop, made on its first use and kept while the record waits in the pool, so that in
// steady state no timer is made or destroyed. A record released to count 0 goes back to its
// pool; destroying it invalidates its timer. Main thread only.

#include "foundation/LObjPool.h"
#include "platform/PlatformRunLoop.h"

class CMacTimerRec : public LPoolItem {
public:
    CMacTimerRec() = default;
    ~CMacTimerRec() override;

    // The record's timer; made and put on the main thread's loop on first use with the given
    // callback (the same for every use of a pool). Null when it cannot be made or attached
    // (tried again at the next call).
    PlatformRunLoopTimer* Timer(PlatformRunLoopTimer::Callback callback, void* context);
    // Keeps its timer, if it has one, from firing.
    void Park();

private:
    PlatformRunLoopTimer* mTimer = nullptr;  // owned
};

// Counted: the maker holds it once and every live record holds it; the last release deletes
// the pool with its free records.
class CMacTimerPool : public LObjPool {
public:
    // A record with count 1, or null when out of memory.
    CMacTimerRec* AcquireRec() { return static_cast<CMacTimerRec*>(Acquire()); }

protected:
    LPoolItem* NewItem() override;
};
