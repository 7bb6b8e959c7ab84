#pragma once

// The socket watcher: tells clients when a descriptor becomes readable or writable.
//
// One watcher thread (a worker of the global pool, started by the first WatchFd and ended by
// the UnwatchFd that removes the last watch) waits in poll on every armed watch plus a wake-up
// descriptor. Watches are one-shot: WatchFd makes a read and a write watch for a descriptor,
// both idle; ArmFdWatch arms one; when its descriptor is ready the watch goes back to idle and
// its callback runs once, on the watcher thread. The owner arms it again when it wants the
// next notification (also from inside the callback). Each watch is called at most once per
// readiness found by one poll.
//
// One global recursive mutex guards the watcher and its lists; callbacks run while the
// watcher thread holds it, so a watch operation from another thread waits until a running
// callback has returned, and after UnwatchFd returns no callback for that descriptor runs.
// Callbacks must be short (the device link's only arms a run-loop timer).

#include "foundation/LArray.h"
#include "foundation/LEventFlag.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "platform/PlatformPoll.h"

#include <atomic>

// Watch kinds.
constexpr u32 kFdWatchRead = 0;
constexpr u32 kFdWatchWrite = 1;

using LFdWatchCallback = void (*)(void* context, u32 kind);

// Sets the descriptor non-blocking and makes its two idle watches; starts the watcher when
// none runs. False for a descriptor that is not open, or when the watcher thread cannot be
// started (nothing is then watched). Any thread; locks the watcher mutex.
bool WatchFd(i32 fd, void* context, LFdWatchCallback callback);
// Arms the idle watch of that descriptor and kind. False when there is none (not watched, or
// armed already: arming twice does nothing). Any thread, the watch callbacks included; locks
// the watcher mutex.
bool ArmFdWatch(i32 fd, u32 kind);
// Removes the descriptor's watches and sets it blocking again; the last one ends the watcher
// thread (waiting for it, except when called from a callback on that thread). A descriptor
// that is not watched is left as it is. Any thread; locks the watcher mutex.
void UnwatchFd(i32 fd);

class LFdWatch : public SSLink {
public:
    LFdWatch(i32 fd, void* context, LFdWatchCallback callback, u32 kind)
        : mFd(fd), mContext(context), mCallback(callback), mKind(kind)
    {
    }

    i32 mFd;
    void* mContext;  // not owned
    LFdWatchCallback mCallback;
    u32 mKind;       // kFdWatchRead or kFdWatchWrite
};

class LFdWatcher {
public:
    // True while a watcher (and its thread) exists. Any thread; locks the watcher mutex.
    static bool IsRunning();

private:
    friend bool WatchFd(i32, void*, LFdWatchCallback);
    friend bool ArmFdWatch(i32, u32);
    friend void UnwatchFd(i32);

    LFdWatcher();
    ~LFdWatcher();  // deletes the watches still listed
    LFdWatcher(const LFdWatcher&) = delete;
    LFdWatcher& operator=(const LFdWatcher&) = delete;

    static void Loop(void* self);
    // Under the mutex: calls the armed watches found ready by the previous poll.
    void FireReady(const LArrayOf<PlatformPollEntry>& ready);
    // Under the mutex: the wake-up descriptor first, then one entry per armed descriptor.
    bool BuildEntries(LArrayOf<PlatformPollEntry>& entries);
    // Under the mutex: unlinks and deletes the first watch of fd and kind in any list; false
    // when there is none.
    bool RemoveWatch(i32 fd, u32 kind);
    bool ListsEmpty() const;

    // Every list is guarded by the watcher mutex; the watches are owned.
    SSListOf<LFdWatch> mIdle;     // not armed
    SSListOf<LFdWatch> mArmed;    // waited on
    SSListOf<LFdWatch> mPass;     // taken from mArmed for one pass of FireReady
    SSListOf<LFdWatch> mScratch;  // looked at in this pass and not ready
    PlatformWakeFd mWake;         // signalled whenever the armed set changes
    LEventFlag mLeft;             // set by the thread when it leaves its loop
    std::atomic<bool> mQuit{false};
    bool mSelfDelete = false;     // guarded by the mutex: the thread deletes the watcher itself
};
