#pragma once

// A pool of reusable worker threads for long-lived jobs.
//
// Run hands a job to an idle worker, or starts a new one when none is idle; when the job
// returns, the worker's scheduling is reset (a job may have raised it) and the worker goes
// back to the idle list. Idle workers wait on their event flag. The idle list and the counts
// are touched only under the pool's mutex.
//
// The global pool is never destroyed: a job may still run while the process exits, and it
// must not come back to a pool that is gone. A pool made by its own owner waits, when it is
// destroyed, for the jobs still running, then ends its idle workers.

#include "foundation/LEventFlag.h"
#include "foundation/LMutex.h"
#include "foundation/LThread.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"

class LWorkerPool;

class LPoolWorker : public SSLink {
public:
    LPoolWorker(const LPoolWorker&) = delete;
    LPoolWorker& operator=(const LPoolWorker&) = delete;

private:
    friend class LWorkerPool;

    explicit LPoolWorker(LWorkerPool* pool) : mPool(pool) {}
    // Wakes the worker without a job, which makes its thread leave, and joins it. Only for an
    // idle worker.
    ~LPoolWorker() override;

    static void Loop(void* self);

    LWorkerPool* mPool;               // not owned
    LEventFlag mWake;                 // set when a job (or the order to leave) is waiting
    LThread mThread;
    void* mJobArgument = nullptr;     // not owned
    LThread::Function mJob = nullptr; // null when none; written before mWake is set
};

class LWorkerPool {
public:
    LWorkerPool() = default;
    // Waits until every running job has returned, then ends the idle workers.
    ~LWorkerPool();
    LWorkerPool(const LWorkerPool&) = delete;
    LWorkerPool& operator=(const LWorkerPool&) = delete;

    // The pool of the process, made on first use. Any thread.
    static LWorkerPool& Global();

    // Runs function(argument) on an idle worker, or on a new one (default scheduling) when
    // none is idle. The worker, or null when no thread could be started. Any thread; locks
    // the pool's mutex.
    LPoolWorker* Run(void* argument, LThread::Function function);

    // Workers that exist (idle and busy) and those idle now. Any thread; locks the mutex.
    u32 WorkerCount();
    u32 IdleCount();

private:
    friend class LPoolWorker;
    // The worker's job has returned: back into the idle list. Worker thread; locks the mutex.
    void TakeBack(LPoolWorker* worker);

    LMutex mMutex;
    LCond mJobDone;                     // broadcast when a worker comes back
    SSListOf<LPoolWorker> mIdle;        // idle workers, owned; guarded by mMutex
    u32 mWorkers = 0;                   // guarded by mMutex
    u32 mBusy = 0;                      // guarded by mMutex
};
