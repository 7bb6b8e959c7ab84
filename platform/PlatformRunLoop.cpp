#include "platform/PlatformRunLoop.h"

// One anchor object per loop lives on the loop's thread. Arming stores the fire moment in the
// timer and queues one service event to the anchor; the service pass, on the loop thread,
// claims the due timers, fires them outside the lock and sets one Qt timer for the next
// moment. Every arm and park counts up the timer's arm number; a claimed call whose arm
// number has changed by the time its turn comes (a callback earlier in the pass parked or
// re-armed it) is skipped. Loops and timers share their state through shared pointers, so a
// timer may outlive its loop and a running callback keeps its timer's state alive.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <new>
#include <vector>

#include <QBasicTimer>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimerEvent>

namespace {

constexpr int64_t kParked = INT64_MAX;

int64_t NowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

QEvent::Type ServiceEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QEvent::Type QuitEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QEvent::Type WakeEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

class LoopAnchor;

}  // namespace

struct PlatformRunLoopCore {
    std::mutex mMutex;                    // guards mTimers, mAnchor and every timer's mFiring
    std::condition_variable mCallbackDone;
    std::vector<std::shared_ptr<PlatformRunLoopTimerCore>> mTimers;
    LoopAnchor* mAnchor = nullptr;        // owned; lives on the loop thread; null once ended
    QThread* mThread = nullptr;           // the loop's thread, only compared
    std::atomic<bool> mServicePending{false};  // a service event is queued
    std::atomic<bool> mQuitRequested{false};
    std::atomic<bool> mEnded{false};      // the loop was destroyed
    std::atomic<bool> mWakePending{false};  // a Wake no RunOnce has returned for yet
    // Counts the events posted to the anchor: a release before each post and an acquire
    // before each event is read pass the event's making on to the loop thread in a way that
    // ThreadSanitizer sees (Qt's own queue locking is not instrumented).
    std::atomic<uint64_t> mPosts{0};
    std::vector<QEventLoop*> mRuns;       // loop thread only: running Run calls, innermost last
};

struct PlatformRunLoopTimerCore {
    PlatformRunLoopTimer::Callback mCallback = nullptr;
    void* mContext = nullptr;
    std::mutex mArmMutex;                      // guards changes of mFireAtNs and mArmNumber
    std::atomic<int64_t> mFireAtNs{kParked};   // armed unless kParked
    std::atomic<uint64_t> mArmNumber{0};       // counts arms and parks
    std::atomic<bool> mInvalid{false};
    std::atomic<PlatformRunLoopCore*> mLoop{nullptr};  // set once; kept alive by mLoopOwner
    std::mutex mAttachMutex;                           // guards mLoopOwner and attaching
    std::shared_ptr<PlatformRunLoopCore> mLoopOwner;
    int32_t mFiring = 0;  // callbacks running now; guarded by the loop's mMutex
};

namespace {

void Service(PlatformRunLoopCore& core);
void RestartNextTimer(PlatformRunLoopCore& core, int64_t next, int64_t now);

// The loop's object on its thread: receives the service and quit events and the timer that
// stands for the next due run-loop timer.
class LoopAnchor : public QObject {
public:
    explicit LoopAnchor(PlatformRunLoopCore* core) : mCore(core) {}

    QBasicTimer mNext;  // loop thread only

protected:
    bool event(QEvent* e) override
    {
        mCore->mPosts.load(std::memory_order_acquire);
        if (e->type() == ServiceEventType()) {
            // Cleared before the pass, so an arm that lands during it queues a new event.
            mCore->mServicePending.store(false);
            Service(*mCore);
            return true;
        }
        if (e->type() == QuitEventType()) {
            if (!mCore->mRuns.empty() && mCore->mQuitRequested.exchange(false))
                mCore->mRuns.back()->quit();
            return true;
        }
        if (e->type() == WakeEventType())
            return true;  // only ends the dispatcher's wait; RunOnce reads mWakePending
        if (e->type() == QEvent::Timer) {
            // Other timer ids are RunOnce time-outs, which only wake the loop.
            if (static_cast<QTimerEvent*>(e)->timerId() == mNext.timerId())
                Service(*mCore);
            return true;
        }
        return QObject::event(e);
    }

private:
    PlatformRunLoopCore* mCore;  // not owned; outlives the anchor
};

// Fires the due timers and sets the anchor's timer for the next one. Loop thread only.
void Service(PlatformRunLoopCore& core)
{
    struct Due {
        std::shared_ptr<PlatformRunLoopTimerCore> mTimer;
        int64_t mAt;
        uint64_t mArm;  // the arm number the call belongs to
    };
    std::vector<Due> due;
    const int64_t now = NowNs();
    {
        std::lock_guard<std::mutex> lock(core.mMutex);
        if (!core.mAnchor)
            return;
        try {
            due.reserve(core.mTimers.size());
        } catch (...) {
            RestartNextTimer(core, now + 1000000, now);  // try again in a millisecond
            return;
        }
        int64_t next = kParked;
        for (const auto& timer : core.mTimers) {
            std::lock_guard<std::mutex> arm(timer->mArmMutex);
            const int64_t at = timer->mFireAtNs.load();
            if (at == kParked)
                continue;
            if (at > now) {
                next = std::min(next, at);
                continue;
            }
            timer->mFireAtNs.store(kParked);
            due.push_back({timer, at, timer->mArmNumber.load()});
        }
        RestartNextTimer(core, next, now);
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Due& a, const Due& b) { return a.mAt < b.mAt; });
    for (const Due& d : due) {
        {
            std::lock_guard<std::mutex> lock(core.mMutex);
            // Parked or armed anew since the claim: this call is no longer wanted.
            if (d.mTimer->mInvalid.load() || d.mTimer->mArmNumber.load() != d.mArm)
                continue;
            ++d.mTimer->mFiring;
        }
        d.mTimer->mCallback(d.mTimer->mContext);
        {
            std::lock_guard<std::mutex> lock(core.mMutex);
            --d.mTimer->mFiring;
        }
        core.mCallbackDone.notify_all();
    }
}

void RestartNextTimer(PlatformRunLoopCore& core, int64_t next, int64_t now)
{
    if (next == kParked) {
        core.mAnchor->mNext.stop();
        return;
    }
    // Rounded up, so the timer does not come back just before the moment.
    int64_t ms = (next - now + 999999) / 1000000;
    ms = std::clamp<int64_t>(ms, 0, INT_MAX);
    core.mAnchor->mNext.start(int(ms), Qt::PreciseTimer, core.mAnchor);
}

// A new moment (or kParked) under a new arm number. Any thread.
void SetFireAt(PlatformRunLoopTimerCore& timer, int64_t at)
{
    std::lock_guard<std::mutex> arm(timer.mArmMutex);
    timer.mFireAtNs.store(at);
    timer.mArmNumber.fetch_add(1);
}

// Queues one service event on the loop thread unless one is queued already. Any thread.
void RequestService(PlatformRunLoopCore& core)
{
    if (core.mServicePending.exchange(true))
        return;
    std::lock_guard<std::mutex> lock(core.mMutex);
    if (!core.mAnchor)
        return;
    QEvent* event = new (std::nothrow) QEvent(ServiceEventType());
    if (!event) {
        core.mServicePending.store(false);
        return;
    }
    core.mPosts.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(core.mAnchor, event);
}

void PostToAnchor(PlatformRunLoopCore& core, QEvent::Type type)
{
    std::lock_guard<std::mutex> lock(core.mMutex);
    if (!core.mAnchor)
        return;
    QEvent* event = new (std::nothrow) QEvent(type);
    if (!event)
        return;
    core.mPosts.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(core.mAnchor, event);
}

std::shared_ptr<PlatformRunLoopCore> NewCore(QThread* thread)
{
    try {
        auto core = std::make_shared<PlatformRunLoopCore>();
        core->mThread = thread;
        core->mAnchor = new LoopAnchor(core.get());
        return core;
    } catch (...) {
        return nullptr;
    }
}

// Puts timer on loop (see PlatformRunLoopTimer::Attach). Any thread.
bool AttachCore(const std::shared_ptr<PlatformRunLoopTimerCore>& timer,
                const std::shared_ptr<PlatformRunLoopCore>& loop)
{
    if (!timer->mCallback)
        return false;
    std::lock_guard<std::mutex> attach(timer->mAttachMutex);
    if (timer->mInvalid.load())
        return false;
    PlatformRunLoopCore& core = *loop;
    if (timer->mLoopOwner) {
        if (timer->mLoopOwner != loop)
            return false;
        std::lock_guard<std::mutex> lock(core.mMutex);
        return core.mAnchor != nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(core.mMutex);
        if (!core.mAnchor)
            return false;
        try {
            core.mTimers.push_back(timer);
        } catch (...) {
            return false;
        }
    }
    timer->mLoopOwner = loop;
    timer->mLoop.store(&core, std::memory_order_release);
    RequestService(core);  // it may have been armed already
    return true;
}

// Lock order: gMainMutex, then a timer's mAttachMutex, then a loop's mMutex.
std::mutex gMainMutex;
std::atomic<PlatformRunLoop*> gMain{nullptr};
// Timers put on the main loop before it was made (AttachToMain); guarded by gMainMutex.
std::vector<std::shared_ptr<PlatformRunLoopTimerCore>> gWaitingForMain;

}  // namespace

PlatformRunLoop::PlatformRunLoop(std::shared_ptr<PlatformRunLoopCore> core) : mCore(std::move(core))
{
}

PlatformRunLoop* PlatformRunLoop::Main()
{
    PlatformRunLoop* loop = gMain.load(std::memory_order_acquire);
    if (loop)
        return loop;
    std::lock_guard<std::mutex> lock(gMainMutex);
    loop = gMain.load(std::memory_order_acquire);
    if (loop)
        return loop;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    QThread* mainThread = app->thread();
    auto core = NewCore(mainThread);
    if (!core)
        return nullptr;
    if (QThread::currentThread() != mainThread)
        core->mAnchor->moveToThread(mainThread);
    loop = new (std::nothrow) PlatformRunLoop(core);
    if (!loop) {
        delete core->mAnchor;  // not yet seen by the main thread
        return nullptr;
    }
    gMain.store(loop, std::memory_order_release);
    for (const auto& timer : gWaitingForMain)
        AttachCore(timer, core);  // an invalidated one is refused
    gWaitingForMain.clear();
    return loop;
}

PlatformRunLoop* PlatformRunLoop::NewForCurrentThread()
{
    if (!QCoreApplication::instance())
        return nullptr;
    try {
        // A thread not started by QThread gets its event dispatcher with its first event loop.
        { QEventLoop makeDispatcher; }
    } catch (...) {
        return nullptr;
    }
    auto core = NewCore(QThread::currentThread());
    if (!core)
        return nullptr;
    auto* loop = new (std::nothrow) PlatformRunLoop(core);
    if (!loop)
        delete core->mAnchor;
    return loop;
}

PlatformRunLoop::~PlatformRunLoop()
{
    LoopAnchor* anchor = nullptr;
    std::vector<std::shared_ptr<PlatformRunLoopTimerCore>> timers;
    {
        std::lock_guard<std::mutex> lock(mCore->mMutex);
        anchor = mCore->mAnchor;
        mCore->mAnchor = nullptr;
        mCore->mEnded.store(true);
        timers.swap(mCore->mTimers);
    }
    // Qt drops the events still queued for the anchor when it is deleted.
    delete anchor;
}

bool PlatformRunLoop::IsLoopThread() const
{
    return QThread::currentThread() == mCore->mThread;
}

void PlatformRunLoop::Run()
{
    if (mCore->mQuitRequested.exchange(false))
        return;
    try {
        QEventLoop loop;
        mCore->mRuns.push_back(&loop);
        struct Pop {
            std::vector<QEventLoop*>& mRuns;
            ~Pop() { mRuns.pop_back(); }
        } pop{mCore->mRuns};
        loop.exec();
    } catch (...) {
    }
}

void PlatformRunLoop::RunOnce(uint32_t timeoutMs)
{
    try {
        // A wake that came before this call ends it without waiting. Its posted event alone
        // cannot be relied on: the plain (non-glib) dispatcher may have taken the event's
        // signal in the poll of an enclosing pass, and would then deliver the event here and
        // go on waiting.
        const bool woken = mCore->mWakePending.exchange(false);
        if (timeoutMs == 0 || woken) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return;
        }
        // Its expiry is one more event, which ends the wait.
        QBasicTimer timeout;
        timeout.start(int(std::min<uint32_t>(timeoutMs, INT_MAX)), Qt::PreciseTimer,
                      mCore->mAnchor);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Woken during the wait: the plain dispatcher leaves the posted events that came with
        // the wake for its next pass; handle them now.
        if (mCore->mWakePending.exchange(false))
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    } catch (...) {
    }
}

void PlatformRunLoop::Quit()
{
    mCore->mQuitRequested.store(true);
    PostToAnchor(*mCore, QuitEventType());
}

void PlatformRunLoop::Wake()
{
    // One event until a RunOnce returns: a RunOnce that begins later sees the flag, one
    // waiting now is ended by the event.
    if (!mCore->mWakePending.exchange(true))
        PostToAnchor(*mCore, WakeEventType());
}

PlatformRunLoopTimer::PlatformRunLoopTimer(Callback callback, void* context)
{
    mCore = std::shared_ptr<PlatformRunLoopTimerCore>(new (std::nothrow) PlatformRunLoopTimerCore);
    if (mCore) {
        mCore->mCallback = callback;
        mCore->mContext = context;
    }
}

PlatformRunLoopTimer::~PlatformRunLoopTimer()
{
    Invalidate();
}

bool PlatformRunLoopTimer::Attach(PlatformRunLoop* loop)
{
    return mCore && loop && AttachCore(mCore, loop->mCore);
}

bool PlatformRunLoopTimer::AttachToMain()
{
    if (!mCore || !mCore->mCallback || mCore->mInvalid.load())
        return false;
    {
        std::lock_guard<std::mutex> lock(gMainMutex);
        if (!gMain.load(std::memory_order_acquire)) {
            try {
                gWaitingForMain.push_back(mCore);
            } catch (...) {
                return false;
            }
            return true;
        }
    }
    return Attach(PlatformRunLoop::Main());
}

bool PlatformRunLoopTimer::ArmIn(uint32_t ms)
{
    if (!mCore || mCore->mInvalid.load())
        return false;
    PlatformRunLoopCore* core = mCore->mLoop.load(std::memory_order_acquire);
    if (core && core->mEnded.load())
        return false;
    SetFireAt(*mCore, NowNs() + int64_t(ms) * 1000000);
    if (core)
        RequestService(*core);
    return true;
}

void PlatformRunLoopTimer::Park()
{
    if (mCore)
        SetFireAt(*mCore, kParked);
}

void PlatformRunLoopTimer::Invalidate()
{
    if (!mCore)
        return;
    std::shared_ptr<PlatformRunLoopCore> core;
    {
        std::lock_guard<std::mutex> attach(mCore->mAttachMutex);
        mCore->mInvalid.store(true);
        SetFireAt(*mCore, kParked);
        core = mCore->mLoopOwner;
    }
    if (!core) {
        std::lock_guard<std::mutex> lock(gMainMutex);
        auto& waiting = gWaitingForMain;
        waiting.erase(std::remove(waiting.begin(), waiting.end(), mCore), waiting.end());
        return;
    }
    const bool onLoopThread = QThread::currentThread() == core->mThread;
    std::unique_lock<std::mutex> lock(core->mMutex);
    auto& timers = core->mTimers;
    timers.erase(std::remove(timers.begin(), timers.end(), mCore), timers.end());
    if (!onLoopThread)
        core->mCallbackDone.wait(lock, [this] { return mCore->mFiring == 0; });
}
