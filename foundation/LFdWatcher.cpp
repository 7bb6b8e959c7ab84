/*
 * Runs client callbacks from one thread that polls the descriptors of the armed watches. A watch
 * moves from mIdle to mArmed when a client arms it and into mPass when a pass starts; from there
 * it returns to mIdle just before its callback, or through mScratch to mArmed if its descriptor
 * was not ready. Each pass fires the results of the previous poll and builds the next poll's
 * entries under the mutex, then polls with the mutex released. Clients change the armed set under
 * the same mutex and signal mWake to end a poll that holds outdated entries.
 */
#include "foundation/LFdWatcher.h"

#include "foundation/LMutex.h"
#include "foundation/LThread.h"
#include "foundation/LWorkerPool.h"

#include <initializer_list>
#include <new>

namespace {

constexpr i32 kWatcherPriority = 1;
// Pause after a failed build or poll, so that a lasting failure does not make the loop spin.
constexpr i32 kPollFailurePauseMs = 100;

// Never destroyed: the watcher thread may still be in a pass while static objects are torn
// down at exit.
LMutex& WatcherMutex()
{
    static LMutex* const mutex = new LMutex;
    return *mutex;
}

LFdWatcher* gWatcher = nullptr;  // guarded by WatcherMutex()

thread_local LFdWatcher* tRunningWatcher = nullptr;  // the watcher whose thread this is

u32 KindBit(u32 kind)
{
    return kind == kFdWatchRead ? kPlatformPollRead : kPlatformPollWrite;
}

// Stops at the first entry of fd, which is enough because BuildEntries merges both kinds of a
// descriptor into one entry.
bool IsReady(const LArrayOf<PlatformPollEntry>& ready, i32 fd, u32 kind)
{
    for (u32 i = 0; i < ready.Count(); ++i) {
        if (ready[i].mFd == fd)
            return (ready[i].mReady & KindBit(kind)) != 0;
    }
    return false;
}

LFdWatch* FindWatch(const SSListOf<LFdWatch>& list, i32 fd, u32 kind)
{
    for (LFdWatch* w = list.Front(); w; w = SSListOf<LFdWatch>::Next(w)) {
        if (w->mFd == fd && w->mKind == kind)
            return w;
    }
    return nullptr;
}

}  // namespace

LFdWatcher::LFdWatcher() = default;

LFdWatcher::~LFdWatcher()
{
    mIdle.DeleteAll();
    mArmed.DeleteAll();
    mPass.DeleteAll();
    mScratch.DeleteAll();
}

bool LFdWatcher::IsRunning()
{
    LMutexLocker lock(WatcherMutex());
    return gWatcher != nullptr;
}

bool LFdWatcher::ListsEmpty() const
{
    return mIdle.IsEmpty() && mArmed.IsEmpty() && mPass.IsEmpty() && mScratch.IsEmpty();
}

bool LFdWatcher::RemoveWatch(i32 fd, u32 kind)
{
    // A callback may remove watches in the middle of a pass, while some sit in mPass or mScratch,
    // so those lists are searched too.
    for (SSListOf<LFdWatch>* list : {&mIdle, &mArmed, &mPass, &mScratch}) {
        if (LFdWatch* w = FindWatch(*list, fd, kind)) {
            list->Remove(w);
            delete w;
            return true;
        }
    }
    return false;
}

void LFdWatcher::FireReady(const LArrayOf<PlatformPollEntry>& ready)
{
    // The pass walks its own list: a watch that its callback re-arms goes back into mArmed and
    // waits for the next poll instead of being found ready again in this pass.
    mArmed.AppendAllTo(mPass);
    // Popping the front each time keeps no pointer to a next watch, which a callback could delete
    // through UnwatchFd.
    while (LFdWatch* w = mPass.PopFront()) {
        if (IsReady(ready, w->mFd, w->mKind)) {
            // Back in mIdle before the call, because ArmFdWatch looks only there and the callback
            // may arm the same watch again.
            mIdle.PushBack(w);
            // w may be deleted by the callback (UnwatchFd); it is not touched afterwards.
            w->mCallback(w->mContext, w->mKind);
        } else {
            mScratch.PushBack(w);
        }
    }
    mScratch.AppendAllTo(mArmed);
}

bool LFdWatcher::BuildEntries(LArrayOf<PlatformPollEntry>& entries)
{
    entries.SetCount(0);
    PlatformPollEntry wake;
    wake.mFd = mWake.Fd();
    wake.mWant = kPlatformPollRead;
    if (!entries.AppendOne(wake))
        return false;
    for (LFdWatch* w = mArmed.Front(); w; w = SSListOf<LFdWatch>::Next(w)) {
        // Entry 0 is the wake-up descriptor, so the search starts at 1. Descriptor 7 armed for
        // both kinds gives one entry with both bits in mWant.
        u32 i = 1;
        while (i < entries.Count() && entries[i].mFd != w->mFd)
            ++i;
        if (i < entries.Count()) {
            entries[i].mWant |= KindBit(w->mKind);
            continue;
        }
        PlatformPollEntry entry;
        entry.mFd = w->mFd;
        entry.mWant = KindBit(w->mKind);
        if (!entries.AppendOne(entry))
            return false;
    }
    return true;
}

void LFdWatcher::Loop(void* self)
{
    auto* watcher = static_cast<LFdWatcher*>(self);
    SetThreadPriority(kThreadPolicyRoundRobin, kWatcherPriority);
    tRunningWatcher = watcher;
    LArrayOf<PlatformPollEntry> entries;
    LArrayOf<PlatformPollEntry> ready;  // found by the previous poll; empty before the first
    while (!watcher->mQuit.load()) {
        bool built;
        {
            LMutexLocker lock(WatcherMutex());
            watcher->FireReady(ready);
            built = watcher->BuildEntries(entries);
        }
        // These results are used up; kept, they would be fired again after a failed build or poll.
        ready.SetCount(0);
        if (watcher->mQuit.load())
            break;
        if (!built) {
            SleepMs(kPollFailurePauseMs);
            continue;
        }
        i32 n;
        // Polls without the mutex, so other threads can arm and remove watches meanwhile. There is
        // no time limit, so a return of 0 or an interruption carries no news and the poll is
        // repeated.
        do {
            n = PlatformPoll(entries.Data(), entries.Count(), -1);
        } while (n == kPlatformPollInterrupted || n == 0);
        if (n < 0) {
            SleepMs(kPollFailurePauseMs);
            continue;
        }
        if (entries[0].mReady)
            watcher->mWake.Drain();
        // If the copy fails, the results are dropped; the watches are still in mArmed and go into
        // the next poll.
        if (!ready.CopyFrom(entries))
            ready.SetCount(0);
    }
    tRunningWatcher = nullptr;
    bool selfDelete;
    {
        LMutexLocker lock(WatcherMutex());
        selfDelete = watcher->mSelfDelete;
    }
    if (selfDelete)
        delete watcher;
    else
        watcher->mLeft.Set();  // the waiting UnwatchFd deletes the watcher
}

bool WatchFd(i32 fd, void* context, LFdWatchCallback callback)
{
    if (fd < 0 || !callback || !PlatformFdSetNonBlocking(fd, true))
        return false;
    auto* read = new (std::nothrow) LFdWatch(fd, context, callback, kFdWatchRead);
    auto* write = new (std::nothrow) LFdWatch(fd, context, callback, kFdWatchWrite);
    if (!read || !write) {
        delete read;
        delete write;
        return false;
    }
    LMutexLocker lock(WatcherMutex());
    if (!gWatcher) {
        auto* watcher = new (std::nothrow) LFdWatcher;
        // The new thread's first pass needs the mutex held here, so it waits until gWatcher is set
        // and both watches are listed.
        if (!watcher || !watcher->mWake.Open() ||
            !LWorkerPool::Global().Run(watcher, LFdWatcher::Loop)) {
            delete watcher;
            delete read;
            delete write;
            return false;
        }
        gWatcher = watcher;
    }
    gWatcher->mIdle.PushFront(read);
    gWatcher->mIdle.PushBack(write);
    return true;
}

bool ArmFdWatch(i32 fd, u32 kind)
{
    LMutexLocker lock(WatcherMutex());
    if (!gWatcher)
        return false;
    LFdWatch* w = FindWatch(gWatcher->mIdle, fd, kind);
    if (!w)
        return false;
    gWatcher->mIdle.Remove(w);
    gWatcher->mArmed.PushFront(w);
    // A poll in progress was built without this watch and has to be ended for the watch to be
    // included.
    gWatcher->mWake.Signal();
    return true;
}

void UnwatchFd(i32 fd)
{
    LFdWatcher* stopping = nullptr;
    {
        LMutexLocker lock(WatcherMutex());
        LFdWatcher* watcher = gWatcher;
        if (!watcher)
            return;
        const bool removedRead = watcher->RemoveWatch(fd, kFdWatchRead);
        const bool removedWrite = watcher->RemoveWatch(fd, kFdWatchWrite);
        if (!removedRead && !removedWrite)
            return;  // not ours: its flags stay as they are
        if (!watcher->ListsEmpty()) {
            watcher->mWake.Signal();  // the thread rebuilds its entries without fd
        } else {
            gWatcher = nullptr;
            watcher->mQuit.store(true);
            watcher->mWake.Signal();
            if (tRunningWatcher == watcher)
                watcher->mSelfDelete = true;  // a callback cannot wait for its own thread
            else
                stopping = watcher;
        }
    }
    // Waits with the mutex released, because the thread locks it once more on its way out, before
    // it sets mLeft.
    if (stopping) {
        stopping->mLeft.Wait();
        delete stopping;
    }
    PlatformFdSetNonBlocking(fd, false);
}
