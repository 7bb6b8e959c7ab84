#pragma once

// Threads of the system's own, their scheduling, and sleeping.
//
// Every thread is started through LThread, with a priority relative to the caller's. A thread
// is never cancelled: cancelling can end it while it holds a lock, which then stays locked for
// good. To stop one, its owner tells it to leave (a quit flag and a wake-up: setting the event
// flag or waking the run loop it waits on) and then calls Stop, which joins it.
//
// Scheduling policies: 1 the default time-sharing policy, 2 round-robin. Where raising a
// thread's scheduling is not permitted (round-robin needs a privilege on Linux), the thread
// runs with the default scheduling and nothing fails.

#include "foundation/LTypes.h"
#include "platform/PlatformThread.h"

constexpr i32 kThreadPolicyDefault = kPlatformPolicyDefault;
constexpr i32 kThreadPolicyRoundRobin = kPlatformPolicyRoundRobin;
// The priority delta that asks for round-robin scheduling at the highest priority.
constexpr i32 kThreadDeltaHighest = 3;

// One started thread. Owner's thread only (not locked).
class LThreadHandle {
public:
    LThreadHandle() = default;
    // Joins a thread still running: its owner must have told it to leave.
    ~LThreadHandle() { Stop(); }
    LThreadHandle(const LThreadHandle&) = delete;
    LThreadHandle& operator=(const LThreadHandle&) = delete;

    // Starts entry(argument) with the attributes (null: defaults). True when the thread was
    // created; false when it already runs one or creation failed.
    bool Start(void* argument, PlatformThreadEntry entry, const PlatformThreadAttr* attributes);
    // Waits until the thread's function has returned, then forgets the thread. Nothing when
    // no thread runs. Never from the thread itself.
    void Stop();
    bool IsRunning() const { return mRunning; }
    // True when the calling thread is this handle's thread.
    bool IsCurrent() const { return mRunning && PlatformThreadIsCurrent(mThread); }

private:
    PlatformThreadId mThread;
    bool mRunning = false;  // creation succeeded and Stop has not joined yet
};

// A thread that runs function(argument) once. The object must stay alive while the thread
// runs; destroying it joins the thread (see LThreadHandle::~LThreadHandle).
class LThread {
public:
    using Function = void (*)(void* argument);

    LThread() = default;
    LThread(const LThread&) = delete;
    LThread& operator=(const LThread&) = delete;

    // Starts the thread. Its scheduling comes from the caller's: with delta kThreadDeltaHighest
    // round-robin at that policy's highest priority, otherwise the caller's policy at the
    // caller's priority plus delta, clamped to the policy's range. When that scheduling cannot
    // be read or is not permitted, the thread starts with default scheduling. False when no
    // thread could be started. Owner's thread.
    bool Start(void* argument, Function function, i32 priorityDelta);
    // Joins (LThreadHandle::Stop). Owner's thread.
    void Stop() { mHandle.Stop(); }
    bool IsRunning() const { return mHandle.IsRunning(); }
    bool IsCurrent() const { return mHandle.IsCurrent(); }

private:
    static void Entry(void* self);

    void* mArgument = nullptr;      // not owned
    Function mFunction = nullptr;
    LThreadHandle mHandle;
};

// Gives the calling thread a policy and a priority (clamped to the policy's range where the
// range can be read). False when the change is not permitted; the thread keeps its scheduling.
bool SetThreadPriority(i32 policy, i32 priority);
// Puts the calling thread back to the default policy at the default priority (read once from
// fresh default thread attributes). False when that fails.
bool ResetThreadPriority();

// Sleeps ms milliseconds; values below 1 return at once. Signals do not shorten the sleep.
void SleepMs(i32 ms);
