#pragma once

// The time box of the tests that run the main loop: a guard timer of the test's own ends the
// loop (or flags the end for code that steps it) and the test fails instead of hanging.

#include "foundation/LTypes.h"
#include "platform/PlatformRunLoop.h"

#include <gtest/gtest.h>

namespace looptest {

// A guard against a hang, not a measurement.
constexpr u32 kTimeBoxMs = 10000;

// Flags the end of the time box; the code that waits looks at the flag.
class StepGuard {
public:
    explicit StepGuard(u32 ms = kTimeBoxMs)
        : mTimer([](void* self) { static_cast<StepGuard*>(self)->mExpired = true; }, this)
    {
        mTimer.Attach(PlatformRunLoop::Main());
        mTimer.ArmIn(ms);
    }
    bool Expired() const { return mExpired; }

private:
    PlatformRunLoopTimer mTimer;
    bool mExpired = false;
};

// Runs the main loop until it is quit; false when the time box ended it.
inline bool RunMainBoxed()
{
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    bool expired = false;
    PlatformRunLoopTimer box(
        [](void* e) {
            *static_cast<bool*>(e) = true;
            PlatformRunLoop::Main()->Quit();
        },
        &expired);
    EXPECT_TRUE(box.Attach(loop));
    box.ArmIn(kTimeBoxMs);
    loop->Run();
    return !expired;
}

} // namespace looptest
