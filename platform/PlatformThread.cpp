/*
 * Puts POSIX threads behind plain types: a thread id travels as 64 bits, and attributes live in a
 * byte buffer that is cast back here. A start hands entry and argument to the new thread in a heap
 * record, which ThreadMain frees. Scheduling calls translate policy numbers on the way in and out.
 * Calls that can fail return false and leave their output parameters untouched.
 */
#include "platform/PlatformThread.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <pthread.h>
#include <sched.h>
#include <time.h>

namespace {

static_assert(sizeof(pthread_t) <= sizeof(uint64_t));
// The size and alignment of mStorage; a platform with a larger pthread_attr_t fails to build
// instead of overrunning the buffer.
static_assert(sizeof(pthread_attr_t) <= 64 && alignof(pthread_attr_t) <= 16);

pthread_attr_t* NativeAttr(unsigned char* storage)
{
    return reinterpret_cast<pthread_attr_t*>(storage);
}

const pthread_attr_t* NativeAttr(const unsigned char* storage)
{
    return reinterpret_cast<const pthread_attr_t*>(storage);
}

// Mirrors the copy in PlatformThreadStart, so an id survives the round trip even where pthread_t
// is narrower than 64 bits.
pthread_t ToNative(const PlatformThreadId& id)
{
    pthread_t t{};
    std::memcpy(&t, &id.mBits, sizeof t);
    return t;
}

// Our policy numbers to Linux's and back; false for a number we do not know.
bool ToNativePolicy(int32_t policy, int& out)
{
    // The numbers really differ: 4 becomes SCHED_FIFO, which is 1 on Linux, while our 1 becomes
    // SCHED_OTHER, which is 0.
    switch (policy) {
    case kPlatformPolicyDefault:
        out = SCHED_OTHER;
        return true;
    case kPlatformPolicyRoundRobin:
        out = SCHED_RR;
        return true;
    case kPlatformPolicyFifo:
        out = SCHED_FIFO;
        return true;
    default:
        return false;
    }
}

bool FromNativePolicy(int policy, int32_t& out)
{
    switch (policy) {
    case SCHED_OTHER:
        out = kPlatformPolicyDefault;
        return true;
    case SCHED_RR:
        out = kPlatformPolicyRoundRobin;
        return true;
    case SCHED_FIFO:
        out = kPlatformPolicyFifo;
        return true;
    default:
        return false;
    }
}

// Belongs to the starter until pthread_create succeeds, then to the new thread.
struct StartRecord {
    PlatformThreadEntry mEntry;
    void* mArgument;
};

void* ThreadMain(void* raw)
{
    // Copied and freed before entry runs, so the record does not leak even if entry never returns.
    StartRecord record = *static_cast<StartRecord*>(raw);
    delete static_cast<StartRecord*>(raw);
    record.mEntry(record.mArgument);
    return nullptr;
}

}  // namespace

PlatformThreadAttr::~PlatformThreadAttr()
{
    Destroy();
}

bool PlatformThreadAttr::Init()
{
    // Lets Init be called again without leaking the earlier attributes.
    Destroy();
    mInitialised = pthread_attr_init(new (mStorage) pthread_attr_t) == 0;
    return mInitialised;
}

void PlatformThreadAttr::Destroy()
{
    if (mInitialised) {
        pthread_attr_destroy(NativeAttr(mStorage));
        mInitialised = false;
    }
}

bool PlatformThreadAttr::GetPriority(int32_t& out) const
{
    if (!mInitialised)
        return false;
    sched_param param{};
    if (pthread_attr_getschedparam(NativeAttr(mStorage), &param) != 0)
        return false;
    out = param.sched_priority;
    return true;
}

bool PlatformThreadAttr::SetPriority(int32_t priority)
{
    if (!mInitialised)
        return false;
    // Fresh attributes have the default policy, whose only priority on Linux is 0, so a priority
    // of 20 is refused until SetPolicy has chosen round-robin.
    sched_param param{};
    param.sched_priority = priority;
    return pthread_attr_setschedparam(NativeAttr(mStorage), &param) == 0;
}

bool PlatformThreadAttr::SetPolicy(int32_t policy)
{
    int native = 0;
    if (!mInitialised || !ToNativePolicy(policy, native))
        return false;
    if (pthread_attr_setinheritsched(NativeAttr(mStorage), PTHREAD_EXPLICIT_SCHED) != 0)
        return false;
    return pthread_attr_setschedpolicy(NativeAttr(mStorage), native) == 0;
}

bool PlatformThreadStart(PlatformThreadId& out, PlatformThreadEntry entry, void* argument,
                         const PlatformThreadAttr* attr)
{
    if (!entry)
        return false;
    auto* record = new (std::nothrow) StartRecord{entry, argument};
    if (!record)
        return false;
    const pthread_attr_t* native = nullptr;
    pthread_attr_t defaults;
    bool ownDefaults = false;
    // Attributes that were never initialised are treated like null.
    if (attr && attr->IsInitialised()) {
        native = NativeAttr(attr->mStorage);
    } else {
        ownDefaults = pthread_attr_init(&defaults) == 0;
        native = ownDefaults ? &defaults : nullptr;
    }
    pthread_t thread{};
    int rc = pthread_create(&thread, native, ThreadMain, record);
    // pthread_create has read the attributes by now, so they can go whether or not it succeeded.
    if (ownDefaults)
        pthread_attr_destroy(&defaults);
    // No thread took the record, so it is freed here. After a success it must not be touched:
    // ThreadMain may have deleted it already.
    if (rc != 0) {
        delete record;
        return false;
    }
    // The new thread may be running before this is written, so entry cannot count on finding its
    // own id in out.
    out.mBits = 0;
    std::memcpy(&out.mBits, &thread, sizeof thread);
    return true;
}

bool PlatformThreadJoin(const PlatformThreadId& thread)
{
    return pthread_join(ToNative(thread), nullptr) == 0;
}

bool PlatformThreadIsCurrent(const PlatformThreadId& thread)
{
    return pthread_equal(ToNative(thread), pthread_self()) != 0;
}

bool PlatformGetThreadScheduling(int32_t& policy, int32_t& priority)
{
    int native = 0;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &native, &param) != 0)
        return false;
    int32_t ours = 0;
    if (!FromNativePolicy(native, ours))
        return false;
    // Both outputs are written only after the policy proved to have a number.
    policy = ours;
    priority = param.sched_priority;
    return true;
}

bool PlatformSetThreadScheduling(int32_t policy, int32_t priority)
{
    int native = 0;
    if (!ToNativePolicy(policy, native))
        return false;
    sched_param param{};
    param.sched_priority = priority;
    return pthread_setschedparam(pthread_self(), native, &param) == 0;
}

bool PlatformPriorityMin(int32_t policy, int32_t& out)
{
    int native = 0;
    if (!ToNativePolicy(policy, native))
        return false;
    int value = sched_get_priority_min(native);
    // -1 is the system's error value; on Linux round-robin runs from 1 to 99.
    if (value == -1)
        return false;
    out = value;
    return true;
}

bool PlatformPriorityMax(int32_t policy, int32_t& out)
{
    int native = 0;
    if (!ToNativePolicy(policy, native))
        return false;
    int value = sched_get_priority_max(native);
    if (value == -1)
        return false;
    out = value;
    return true;
}

void PlatformSleepMs(uint32_t ms)
{
    if (ms == 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec until = now;
    until.tv_sec += time_t(ms / 1000u);
    until.tv_nsec += long(ms % 1000u) * 1000000L;
    // One carry is enough, as both parts are below a second: 1500 ms from 0.7 s adds 1 s and makes
    // 1200000000 ns, which becomes another second and 200000000 ns. clock_nanosleep rejects a
    // larger nanosecond part.
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    // An absolute deadline, so a restart after a signal sleeps only what is left.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}
