#pragma once

// A pool of reusable LRefObj items for objects made and dropped at a high rate.
//
// The pool is itself counted: its maker holds it (count 1), and every live item holds it
// once. An item released to 0 is not deleted but goes back to the pool's free list, and its
// hold on the pool is dropped; when the last hold goes the pool disposes of itself, deleting
// the items on its free list. Acquire and Recycle may be called from any thread: the free list
// is touched only under the pool's own mutex, and NewItem runs outside it.

#include "foundation/LRefObj.h"
#include "foundation/SSList.h"
#include "foundation/LTypes.h"

#include <mutex>

class LObjPool;

// Base of pooled items: the free-list link, the count, and the item's pool.
class LPoolItem : public SSLink, public LRefObj {
public:
    // Back to the pool; deleted when the item was made without one.
    void Dispose() override;

    LObjPool* Pool() const { return mPool; }

private:
    friend class LObjPool;
    LObjPool* mPool = nullptr; // counted while the item is live
};

class LObjPool : public LRefObj {
public:
    LObjPool() = default;
    // Deletes the items on the free list.
    ~LObjPool() override;

    // An item with count 1: a recycled one when there is one, else a new one from NewItem.
    // Null only when NewItem fails. Any thread; locks the pool's mutex.
    LPoolItem* Acquire();
    // The Dispose of pooled items (count 0): puts the item on its pool's free list and drops
    // its hold on the pool. Any thread; locks the pool's mutex.
    static void Recycle(LPoolItem* item);

protected:
    // A new item with count 1; null when out of memory.
    virtual LPoolItem* NewItem() = 0;

private:
    std::recursive_mutex mMutex; // guards mFree
    SSList mFree;                // items with count 0, most recently recycled first
};
