/*
 * Runs jobs on worker threads that wait on an event flag between jobs. Run stores the job and sets
 * the flag; the worker's loop calls it, clears it and returns the worker to the idle list through
 * TakeBack, which also wakes a pool destructor waiting for busy workers.
 */
#include "foundation/LWorkerPool.h"

#include <new>

LPoolWorker::~LPoolWorker()
{
    mJob = nullptr;
    mWake.Set();
    mThread.Stop();
}

void LPoolWorker::Loop(void* self)
{
    auto* worker = static_cast<LPoolWorker*>(self);
    for (;;) {
        worker->mWake.Wait();
        LThread::Function job = worker->mJob;
        if (!job)
            return;
        job(worker->mJobArgument);
        // Cleared before TakeBack: once the worker is listed as idle, Run may store the next job,
        // which a later clearing would wipe out.
        worker->mJob = nullptr;
        ResetThreadPriority();
        worker->mPool->TakeBack(worker);
    }
}

LWorkerPool::~LWorkerPool()
{
    LMutexLocker lock(mMutex);
    // A busy worker touches the pool once more when its job returns.
    while (mBusy > 0)
        CondWait(mJobDone, mMutex);
    // Each delete joins a thread while the mutex is held, which cannot deadlock because an idle
    // worker woken without a job leaves without locking it.
    while (LPoolWorker* worker = mIdle.PopFront()) {
        delete worker;
        --mWorkers;
    }
}

LWorkerPool& LWorkerPool::Global()
{
    static LWorkerPool* const pool = new LWorkerPool;  // never destroyed, see the header
    return *pool;
}

LPoolWorker* LWorkerPool::Run(void* argument, LThread::Function function)
{
    if (!function)
        return nullptr;
    LMutexLocker lock(mMutex);
    LPoolWorker* worker = mIdle.PopFront();
    if (!worker) {
        worker = new (std::nothrow) LPoolWorker(this);
        if (!worker)
            return nullptr;
        if (!worker->mThread.Start(worker, LPoolWorker::Loop, 0)) {
            delete worker;
            return nullptr;
        }
        ++mWorkers;
    }
    ++mBusy;
    worker->mJobArgument = argument;
    worker->mJob = function;
    worker->mWake.Set();
    return worker;
}

u32 LWorkerPool::WorkerCount()
{
    LMutexLocker lock(mMutex);
    return mWorkers;
}

u32 LWorkerPool::IdleCount()
{
    LMutexLocker lock(mMutex);
    return mWorkers - mBusy;
}

void LWorkerPool::TakeBack(LPoolWorker* worker)
{
    LMutexLocker lock(mMutex);
    mIdle.PushFront(worker);
    --mBusy;
    mJobDone.Broadcast();
}
