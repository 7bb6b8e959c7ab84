/*
 * Starts and joins threads and sets their scheduling through the platform layer. LThread::Start
 * derives a priority from the caller's, clamps it and passes its own address to the new thread,
 * whose entry function calls the stored job. When the start with explicit scheduling fails, it is
 * tried once more without attributes.
 */
#include "foundation/LThread.h"

#include <atomic>

namespace {

// The priority clamped to the policy's range; a bound that cannot be read is not applied.
i64 ClampPriority(i32 policy, i64 priority)
{
    i32 bound = 0;
    if (PlatformPriorityMin(policy, bound) && priority < bound)
        priority = bound;
    if (PlatformPriorityMax(policy, bound) && priority > bound)
        priority = bound;
    return priority;
}

// -1 until read; then the priority of fresh default thread attributes.
std::atomic<i32> gDefaultPriority{-1};

i32 DefaultPriority()
{
    i32 cached = gDefaultPriority.load(std::memory_order_relaxed);
    if (cached != -1)
        return cached;
    i32 priority = 0;
    PlatformThreadAttr attr;
    // A failed read is not cached: this call answers 0 and the next one tries again.
    if (attr.Init() && attr.GetPriority(priority))
        gDefaultPriority.store(priority, std::memory_order_relaxed);
    else
        priority = 0;
    return priority;
}

}  // namespace

bool LThreadHandle::Start(void* argument, PlatformThreadEntry entry,
                          const PlatformThreadAttr* attributes)
{
    if (mRunning)
        return false;
    mRunning = PlatformThreadStart(mThread, entry, argument, attributes);
    return mRunning;
}

void LThreadHandle::Stop()
{
    if (!mRunning)
        return;
    // Cleared so that a later Stop, such as the destructor's, does not join the same thread twice.
    mRunning = false;
    PlatformThreadJoin(mThread);
}

bool LThread::Start(void* argument, Function function, i32 priorityDelta)
{
    if (!function || mHandle.IsRunning())
        return false;
    // Stored before the thread starts, because Entry may read both fields at once.
    mArgument = argument;
    mFunction = function;

    PlatformThreadAttr attr;
    i32 policy = 0;
    i32 priority = 0;
    bool explicitScheduling = false;
    if (PlatformGetThreadScheduling(policy, priority)) {
        // Added in 64 bits, so that a large delta cannot overflow before the clamp brings the sum
        // into range.
        i64 wanted = i64(priority) + priorityDelta;
        if (priorityDelta == kThreadDeltaHighest) {
            policy = kThreadPolicyRoundRobin;
            // Replaces the sum with the largest i32, which the clamp then lowers to the
            // round-robin maximum.
            wanted = 0x7FFFFFFF;
        }
        wanted = ClampPriority(policy, wanted);
        explicitScheduling = attr.Init() && attr.SetPolicy(policy) && attr.SetPriority(i32(wanted));
    }
    if (explicitScheduling && mHandle.Start(this, Entry, &attr))
        return true;
    // Scheduling not readable, not representable or not permitted: default scheduling.
    return mHandle.Start(this, Entry, nullptr);
}

void LThread::Entry(void* self)
{
    auto* thread = static_cast<LThread*>(self);
    thread->mFunction(thread->mArgument);
}

bool SetThreadPriority(i32 policy, i32 priority)
{
    return PlatformSetThreadScheduling(policy, i32(ClampPriority(policy, priority)));
}

bool ResetThreadPriority()
{
    return PlatformSetThreadScheduling(kThreadPolicyDefault, DefaultPriority());
}

void SleepMs(i32 ms)
{
    if (ms < 1)
        return;
    PlatformSleepMs(u32(ms));
}
