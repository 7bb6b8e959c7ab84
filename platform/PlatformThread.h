#pragma once

// Threads, their scheduling and sleeping (POSIX threads underneath).
//
// Scheduling policies are numbered as the system numbers them, not as Linux does:
// 1 the default time-sharing policy (SCHED_OTHER), 2 round-robin (SCHED_RR), 4 first-in
// first-out (SCHED_FIFO, met only when reading a thread that something else started).
// Linux's other policies (batch, idle, deadline) cannot be read or set through this interface.
//
// Stopping a thread means telling it to leave (the owner's quit flag and wake-up) and joining
// it; there is deliberately no way to cancel one, since a cancelled thread can die holding a lock.

#include <cstdint>

constexpr int32_t kPlatformPolicyDefault = 1;
constexpr int32_t kPlatformPolicyRoundRobin = 2;
constexpr int32_t kPlatformPolicyFifo = 4;

using PlatformThreadEntry = void (*)(void* argument);

// Identifies one thread (a pthread_t). Zero until a thread was started into it.
struct PlatformThreadId {
    uint64_t mBits = 0;
};

// Creation attributes of a thread: thin forms of pthread_attr_*. Initialised attributes must be
// destroyed. Not copyable (the pthread object lives inside).
class PlatformThreadAttr {
public:
    PlatformThreadAttr() = default;
    ~PlatformThreadAttr();  // destroys the attributes when still initialised
    PlatformThreadAttr(const PlatformThreadAttr&) = delete;
    PlatformThreadAttr& operator=(const PlatformThreadAttr&) = delete;

    bool Init();     // fresh default attributes
    void Destroy();  // nothing when not initialised
    bool IsInitialised() const { return mInitialised; }
    bool GetPriority(int32_t& out) const;
    bool SetPriority(int32_t priority);
    // Also makes the scheduling explicit: Linux threads otherwise inherit the creator's
    // scheduling and ignore the policy and priority in their attributes. Set the policy
    // before the priority (the priority is checked against the policy's range).
    bool SetPolicy(int32_t policy);

private:
    friend bool PlatformThreadStart(PlatformThreadId&, PlatformThreadEntry, void*,
                                    const PlatformThreadAttr*);
    alignas(16) unsigned char mStorage[64];  // a pthread_attr_t
    bool mInitialised = false;
};

// Starts a thread that runs entry(argument) and ends when it returns. attr null means default
// attributes. False when no thread was made (out is then unchanged). Any thread.
bool PlatformThreadStart(PlatformThreadId& out, PlatformThreadEntry entry, void* argument,
                         const PlatformThreadAttr* attr);
// Waits until the thread has ended and releases it. False when it is not joinable (already
// joined, or the calling thread itself). Any thread but the one joined.
bool PlatformThreadJoin(const PlatformThreadId& thread);
// True when the calling thread is that thread.
bool PlatformThreadIsCurrent(const PlatformThreadId& thread);

// Scheduling of the calling thread. False when it cannot be read, or uses a policy that has no
// number above.
bool PlatformGetThreadScheduling(int32_t& policy, int32_t& priority);
// False when the policy is unknown, the priority outside its range, or the change not permitted
// (raising a thread to round-robin needs a privilege); the thread then keeps its scheduling.
bool PlatformSetThreadScheduling(int32_t policy, int32_t priority);
// The priority range of a policy. False when the policy is unknown.
bool PlatformPriorityMin(int32_t policy, int32_t& out);
bool PlatformPriorityMax(int32_t policy, int32_t& out);

// Sleeps ms milliseconds of the monotonic clock; a signal does not cut the sleep short.
void PlatformSleepMs(uint32_t ms);
