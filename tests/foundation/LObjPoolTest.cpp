/*
 * Reference-counted items are taken from a pool and released, while shared counters record what is
 * made and deleted. A released item goes to the pool's free list for reuse, and an item in use
 * holds a reference on its pool. The pool therefore lives until both its maker and its last live
 * item have let go, and then deletes the free items with it.
 */
#include "foundation/LObjPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Destructors write to these counters, so the stats must outlive the pool and its items. They are
// atomic because several threads may make items at once.
struct PoolStats {
    std::atomic<int> made{0};
    std::atomic<int> itemsDeleted{0};
    std::atomic<int> poolsDeleted{0};
};

class Item : public LPoolItem {
public:
    explicit Item(PoolStats* stats) : mStats(stats) {}
    ~Item() override { mStats->itemsDeleted.fetch_add(1); }
    int mValue = 0;

private:
    PoolStats* mStats;
};

class Pool : public LObjPool {
public:
    explicit Pool(PoolStats* stats) : mStats(stats) {}
    ~Pool() override { mStats->poolsDeleted.fetch_add(1); }

protected:
    // Runs only when the free list has nothing to offer, so the made counter shows how often reuse
    // was not possible.
    LPoolItem* NewItem() override
    {
        mStats->made.fetch_add(1);
        return new Item(mStats);
    }

private:
    PoolStats* mStats;
};

TEST(LObjPoolTest, ReleasedItemIsReusedWithoutMakingANewOne)
{
    PoolStats stats;
    Pool* pool = new Pool(&stats);
    LPoolItem* first = pool->Acquire();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(first->Pool(), pool);
    EXPECT_EQ(pool->RefCount(), 2); // the maker and the live item

    // The item gives up its reference on the pool as it enters the free list, which takes the
    // pool's count from 2 to 1.
    first->Release();
    EXPECT_EQ(stats.itemsDeleted.load(), 0);
    EXPECT_EQ(pool->RefCount(), 1);

    LPoolItem* again = pool->Acquire();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->RefCount(), 1);
    EXPECT_EQ(stats.made.load(), 1);
    EXPECT_FALSE(again->IsLinked());

    LPoolItem* second = pool->Acquire(); // free list empty again: a new item
    EXPECT_NE(second, first);
    EXPECT_EQ(stats.made.load(), 2);

    again->Release();
    second->Release();
    pool->Release();
    EXPECT_EQ(stats.poolsDeleted.load(), 1);
    EXPECT_EQ(stats.itemsDeleted.load(), 2);
}

TEST(LObjPoolTest, LastItemReleasedAfterThePoolsHoldersDisposesThePool)
{
    PoolStats stats;
    Pool* pool = new Pool(&stats);
    LPoolItem* a = pool->Acquire();
    LPoolItem* b = pool->Acquire();
    pool->Release(); // the maker lets go; the two items keep the pool
    EXPECT_EQ(stats.poolsDeleted.load(), 0);
    // This release leaves b as the pool's only holder, so a waits in the free list and is not
    // deleted yet.
    a->Release();
    EXPECT_EQ(stats.poolsDeleted.load(), 0);
    b->Release();
    EXPECT_EQ(stats.poolsDeleted.load(), 1);
    EXPECT_EQ(stats.itemsDeleted.load(), 2); // the free list goes with the pool
}

TEST(LObjPoolTest, ItemWithoutPoolIsDeletedOnRelease)
{
    PoolStats stats;
    // Made directly instead of through Acquire, the item has no free list to return to.
    Item* loose = new Item(&stats);
    loose->Release();
    EXPECT_EQ(stats.itemsDeleted.load(), 1);
}

TEST(LObjPoolTest, ThreadsHoldingOneItemEachNeverNeedMoreItemsThanThreads)
{
    PoolStats stats;
    Pool* pool = new Pool(&stats);
    constexpr int kThreads = 6;
    constexpr int kRounds = 5000;
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([pool, t, &wrong] {
            for (int i = 0; i < kRounds; ++i) {
                Item* item = static_cast<Item*>(pool->Acquire());
                if (item->RefCount() != 1)
                    wrong.fetch_add(1);
                item->mValue = t; // the item is ours alone while we hold it
                // Yielding between the write and the check gives other threads a chance to disturb
                // the value if two of them ever held the same item.
                std::this_thread::yield();
                if (item->mValue != t)
                    wrong.fetch_add(1);
                item->Release();
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GE(stats.made.load(), 1);
    // At most six items are out at one time, so a seventh would mean that a free item was
    // overlooked.
    EXPECT_LE(stats.made.load(), kThreads);
    EXPECT_EQ(pool->RefCount(), 1);
    pool->Release();
    EXPECT_EQ(stats.poolsDeleted.load(), 1);
    EXPECT_EQ(stats.itemsDeleted.load(), stats.made.load());
}

} // namespace
