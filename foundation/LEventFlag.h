#pragma once

// A flag that one thread sets and another waits for, built on a condition variable.
//
// With the after-wait value 0 (the usual one) the flag resets itself: a wait consumes the set
// that ended it, so a set made before anybody waits lets the next wait return at once, and a
// second wait blocks until the next set. With the value 1 the flag stays set once set.

#include "foundation/LMutex.h"
#include "foundation/LTypes.h"

class LEventFlag {
public:
    explicit LEventFlag(u8 afterWait = 0) : mFlag(0), mAfterWait(afterWait) {}

    // Sets the flag and wakes every waiter. Any thread; locks mMutex.
    void Set();
    // Waits until the flag is set, then gives it the after-wait value. Spurious wake-ups and
    // signals do not end the wait. Any thread; locks mMutex.
    void Wait();
    // As Wait, for at most timeoutMs milliseconds; false on time-out (the flag is then left
    // alone). Any thread; locks mMutex.
    bool WaitMs(u32 timeoutMs);

private:
    LCond mCond;
    u8 mFlag;       // guarded by mMutex
    u8 mAfterWait;  // the flag's value after a wait returns
    LMutex mMutex;
};
