/*
 * Wraps pthread recursive mutexes and condition variables that live in the byte arrays of the two
 * classes. The constructors build the pthread object in that storage with placement new, the other
 * methods reach it through Native or NativeCond, and the destructors destroy it. The waits of
 * PlatformCond use the mutex's storage directly and pass their return code through MapWait.
 */
#include "platform/PlatformMutex.h"

#include <cerrno>
#include <new>

#include <pthread.h>
#include <time.h>

namespace {

// The header cannot name the pthread types, so its 64 bytes and alignment of 16 are checked here;
// a larger type stops the build instead of overrunning mStorage.
static_assert(sizeof(pthread_mutex_t) <= 64 && alignof(pthread_mutex_t) <= 16);
static_assert(sizeof(pthread_cond_t) <= 64 && alignof(pthread_cond_t) <= 16);

pthread_mutex_t* Native(unsigned char* storage)
{
    return reinterpret_cast<pthread_mutex_t*>(storage);
}

pthread_cond_t* NativeCond(unsigned char* storage)
{
    return reinterpret_cast<pthread_cond_t*>(storage);
}

PlatformWaitResult MapWait(int rc)
{
    switch (rc) {
    case 0:
        return kPlatformWaitWoken;
    case EINTR:
        return kPlatformWaitInterrupted;
    case ETIMEDOUT:
        return kPlatformWaitTimedOut;
    default:
        return kPlatformWaitFailed;
    }
}

}  // namespace

PlatformMutex::PlatformMutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(new (mStorage) pthread_mutex_t, &attr);
    pthread_mutexattr_destroy(&attr);
}

PlatformMutex::~PlatformMutex()
{
    pthread_mutex_destroy(Native(mStorage));
}

void PlatformMutex::Lock()
{
    pthread_mutex_lock(Native(mStorage));
}

void PlatformMutex::Unlock()
{
    pthread_mutex_unlock(Native(mStorage));
}

bool PlatformMutex::TryLock()
{
    return pthread_mutex_trylock(Native(mStorage)) == 0;
}

PlatformCond::PlatformCond()
{
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    // This must precede pthread_cond_init, which reads the attributes. On the default realtime
    // clock, the monotonic deadline of WaitUntil would be compared with the wrong time.
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(new (mStorage) pthread_cond_t, &attr);
    pthread_condattr_destroy(&attr);
}

PlatformCond::~PlatformCond()
{
    pthread_cond_destroy(NativeCond(mStorage));
}

PlatformWaitResult PlatformCond::Wait(PlatformMutex& mutex)
{
    return MapWait(pthread_cond_wait(NativeCond(mStorage), Native(mutex.mStorage)));
}

PlatformWaitResult PlatformCond::WaitUntil(PlatformMutex& mutex, uint64_t deadlineMs)
{
    // Same clock and scale as PlatformMonotonicMs.
    timespec ts{};
    // The deadline is an absolute time: 12345 ms becomes 12 s and 345000000 ns. The remainder
    // keeps tv_nsec below one billion, as the call requires.
    ts.tv_sec = time_t(deadlineMs / 1000u);
    ts.tv_nsec = long(deadlineMs % 1000u) * 1000000L;
    return MapWait(pthread_cond_timedwait(NativeCond(mStorage), Native(mutex.mStorage), &ts));
}

void PlatformCond::Signal()
{
    pthread_cond_signal(NativeCond(mStorage));
}

void PlatformCond::Broadcast()
{
    pthread_cond_broadcast(NativeCond(mStorage));
}
