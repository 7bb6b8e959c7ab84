/*
 * Exercises two kinds of reference counting: a LRefCounted object starts at 0 and gets its first
 * count from a holder, while a LRefObj starts at 1, which belongs to its maker. Two helper classes
 * report their end to a counter outside the object, so a test can still read it once the object is
 * gone. The count is followed through copies, assignments and releases on one thread, then with
 * several threads sharing an object, where the threads are joined before the final counts are
 * read.
 */
#include "foundation/LRef.h"
#include "foundation/LRefObj.h"
#include "foundation/LTypes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Counts its deletions in a counter owned by the test.
class Tracked : public LRefCounted {
public:
    explicit Tracked(std::atomic<int>* deleted) : mDeleted(deleted) {}
    ~Tracked() override { mDeleted->fetch_add(1); }

private:
    // Atomic because the last release, and with it the deletion, can happen on any thread. The
    // counter must outlive the object.
    std::atomic<int>* mDeleted;
};

class TrackedObj : public LRefObj {
public:
    explicit TrackedObj(int* disposed) : mDisposed(disposed) {}
    void Dispose() override
    {
        // Counts before calling the base, since the object may no longer exist when
        // LRefObj::Dispose returns.
        ++*mDisposed;
        LRefObj::Dispose();
    }

private:
    int* mDisposed;
};

TEST(LRefTest, NewObjectHasNoHoldersUntilTheFirstTakesIt)
{
    std::atomic<int> deleted{0};
    Tracked* obj = new Tracked(&deleted);
    EXPECT_EQ(obj->RefCount(), 0);
    {
        LRef a(obj);
        EXPECT_EQ(obj->RefCount(), 1);
        LRef b(a);
        EXPECT_EQ(obj->RefCount(), 2);
        EXPECT_EQ(b.Get(), obj);
    }
    EXPECT_EQ(deleted.load(), 1);
}

TEST(LRefTest, AssigningTheHeldObjectKeepsItAlive)
{
    std::atomic<int> deleted{0};
    LRef a(new Tracked(&deleted));
    // The holder has the only count. Dropping the old object before taking the new one would bring
    // it to 0 and delete the very object being assigned.
    a.Assign(a.Get());
    EXPECT_EQ(deleted.load(), 0);
    EXPECT_EQ(a.Get()->RefCount(), 1);
    LRef& same = a;
    a = same;
    EXPECT_EQ(deleted.load(), 0);
    a.Release();
    EXPECT_EQ(deleted.load(), 1);
    EXPECT_FALSE(a);
}

TEST(LRefTest, LastHolderDeletesExactlyOnce)
{
    std::atomic<int> deleted{0};
    LRef a(new Tracked(&deleted));
    LRef b;
    b = a;
    LRef c;
    // Takes a count of its own, so a, b and c make three; after the next two lines c alone keeps
    // the object alive.
    c.InitOutOfLine(a.Get());
    a.Release();
    b.Assign(nullptr);
    EXPECT_EQ(deleted.load(), 0);
    c.Assign(new Tracked(&deleted)); // releases the first object, holds a second
    EXPECT_EQ(deleted.load(), 1);
    c.Release();
    c.Release(); // a null holder releases nothing
    EXPECT_EQ(deleted.load(), 2);
}

TEST(LRefTest, HoldersOnManyThreadsShareOneObject)
{
    std::atomic<int> deleted{0};
    LRefOf<Tracked> shared(new Tracked(&deleted));
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&shared] {
            LRef mine;
            for (int i = 0; i < kRounds; ++i) {
                // Each round adds two counts, for copy and mine, and takes both away again. After
                // 8 x 20000 rounds the count must be back at the 1 held by shared; a lost update
                // would leave it off or delete the object early.
                LRef copy(shared);
                mine = copy;
                mine.Release();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(deleted.load(), 0);
    EXPECT_EQ(shared->RefCount(), 1);
    shared.Release();
    EXPECT_EQ(deleted.load(), 1);
}

TEST(LRefTest, LastOfManyThreadsDeletesTheObject)
{
    // Every thread drops its holder at about the same time; exactly one deletion must follow.
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> deleted{0};
        std::vector<LRef> holders(6);
        Tracked* obj = new Tracked(&deleted);
        // All six counts are taken on this thread before any other starts, so the object cannot
        // reach 0 early.
        for (auto& h : holders)
            h.Assign(obj);
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (auto& h : holders) {
            threads.emplace_back([&h, &go] {
                // Holds the threads back until all are started, so that their releases overlap.
                // Otherwise the first could be done before the last begins.
                while (!go.load())
                    std::this_thread::yield();
                h.Release();
            });
        }
        go = true;
        for (auto& t : threads)
            t.join();
        ASSERT_EQ(deleted.load(), 1) << "round " << round;
    }
}

TEST(LRefObjTest, ReleaseToZeroDisposesOnce)
{
    int disposed = 0;
    TrackedObj* obj = new TrackedObj(&disposed);
    EXPECT_EQ(obj->RefCount(), 1); // made with count 1 by its maker
    // The count goes 1, 2, 1, 0, and only the step to 0 may dispose.
    obj->Retain();
    obj->Release();
    EXPECT_EQ(disposed, 0);
    obj->Release();
    EXPECT_EQ(disposed, 1);
}

} // namespace
