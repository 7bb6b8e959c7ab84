/*
 * Acquire takes a free item or makes one and counts the pool once for it; Recycle, reached through
 * the item's Dispose, undoes both.
 */
#include "foundation/LObjPool.h"

void LPoolItem::Dispose()
{
    LObjPool::Recycle(this);
}

LObjPool::~LObjPool()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mFree.DeleteAll();
}

LPoolItem* LObjPool::Acquire()
{
    LPoolItem* item = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        item = static_cast<LPoolItem*>(mFree.PopFront());
    }
    if (item) {
        item->Retain(); // 0 to 1
    } else {
        item = NewItem();
        if (!item)
            return nullptr;
    }
    item->mPool = this;
    Retain();
    return item;
}

void LObjPool::Recycle(LPoolItem* item)
{
    if (!item)
        return;
    LObjPool* pool = item->mPool;
    if (!pool) {
        delete item;
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(pool->mMutex);
        pool->mFree.PushFront(item);
    }
    // Done after the lock is gone: the last release destroys the pool, and its mutex with it.
    pool->Release();
}
