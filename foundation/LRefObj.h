#pragma once

// Counted sharing, second protocol: an LRefObj is made with count 1 by its maker, and the
// release that makes the count exactly 0 calls Dispose, which deletes the object by default
// and hands pooled objects back to their pool (LObjPool). Counts change atomically; any thread.

#include "foundation/LTypes.h"

#include <atomic>

class LRefObj {
public:
    LRefObj() = default;
    LRefObj(const LRefObj&) = delete;
    LRefObj& operator=(const LRefObj&) = delete;
    virtual ~LRefObj() = default;

    // Called by the release that makes the count 0: deletes the object.
    virtual void Dispose();

    void Retain() { mRefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            Dispose();
    }

    i32 RefCount() const { return mRefCount.load(std::memory_order_relaxed); }

private:
    std::atomic<i32> mRefCount{1};
};
