#include "foundation/LKeyedObservers.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using Fn = void (*)(void* context);

void Noop(void*) {}
void Other(void*) {}

LListener Entry(void* context, Fn fn = &Noop)
{
    return LListener::Make(context, fn);
}

std::vector<i32> Keys(const LKeyedObservers& obs)
{
    std::vector<i32> keys;
    for (u32 i = 0; i < obs.KeyCount(); ++i)
        keys.push_back(obs.KeyAt(i));
    return keys;
}

TEST(LKeyedObserversTest, KeysStaySortedAsSignedNumbers)
{
    int ctx[6];
    const i32 keys[6] = {7, -1, 0, INT32_MIN, 3, INT32_MAX};
    LKeyedObservers obs;
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(obs.Add(Entry(&ctx[i]), keys[i]));
    EXPECT_EQ(Keys(obs), (std::vector<i32>{INT32_MIN, -1, 0, 3, 7, INT32_MAX}));
    EXPECT_EQ(obs.Find(-1)->At(0), Entry(&ctx[1]));
    EXPECT_EQ(obs.Find(INT32_MIN)->At(0), Entry(&ctx[3]));
    EXPECT_EQ(obs.Find(1), nullptr);
}

TEST(LKeyedObserversTest, AddingUnderAnotherKeyMovesTheListenerAndDropsTheEmptyKey)
{
    int a, b;
    LKeyedObservers obs;
    obs.Add(Entry(&a), 5);
    obs.Add(Entry(&a, &Other), 5); // another listener: same context, other callback
    obs.Add(Entry(&b), 5);
    ASSERT_EQ(obs.Find(5)->Count(), 3u);

    obs.Add(Entry(&a), 3);
    obs.Add(Entry(&a), 3); // again under the same key: still one entry
    EXPECT_EQ(Keys(obs), (std::vector<i32>{3, 5}));
    EXPECT_EQ(obs.Find(3)->Count(), 1u);
    EXPECT_EQ(obs.Find(5)->Count(), 2u);
    EXPECT_FALSE(obs.Find(5)->Contains(Entry(&a)));

    obs.Add(Entry(&a, &Other), 3);
    obs.Add(Entry(&b), 3);
    EXPECT_EQ(Keys(obs), (std::vector<i32>{3})); // key 5 lost its last listener
    EXPECT_EQ(obs.Find(5), nullptr);

    obs.Remove(Entry(&a));
    obs.Remove(Entry(&a, &Other));
    obs.Remove(Entry(&b));
    EXPECT_EQ(obs.KeyCount(), 0u);
    obs.Remove(Entry(&b)); // not registered: nothing

    EXPECT_TRUE(obs.Add(LListener{&a, nullptr}, 9)); // ignored: no key without listeners
    EXPECT_EQ(obs.KeyCount(), 0u);
}

// An owner that walks one key's list, as a registry delivering a controller value does.
struct Registry {
    LKeyedObservers obs;
    int deliveries = 0;

    void Deliver(i32 key)
    {
        LListenerIter iter(obs.Find(key));
        LListener entry;
        while (iter.Next(&entry))
            entry.As<Fn>()(entry.mContext);
    }
};

struct Module {
    Registry* registry;
    i32 moveTo; // 0: unregister instead of moving
};

void Unregister(void* context)
{
    Module* m = static_cast<Module*>(context);
    ++m->registry->deliveries;
    if (m->moveTo)
        m->registry->obs.Add(LListener::Make(m, &Unregister), m->moveTo);
    else
        m->registry->obs.Remove(LListener::Make(m, &Unregister));
}

TEST(LKeyedObserversTest, LastListenerOfTheWalkedKeyMayLeaveDuringTheWalk)
{
    // Removing the last listener deletes the key's list while the walk's iterator is on it;
    // the walk must end without touching it (run under the address sanitizer).
    struct Case {
        i32 moveTo;
        std::vector<i32> keysAfter;
    };
    const Case cases[] = {{0, {2}}, {4, {2, 4}}, {1, {1, 2}}};
    for (const Case& c : cases) {
        Registry reg;
        Module leaver{&reg, c.moveTo};
        int bystander;
        reg.obs.Add(LListener::Make(&leaver, &Unregister), 1);
        reg.obs.Add(Entry(&bystander), 2);
        reg.Deliver(1);
        EXPECT_EQ(reg.deliveries, 1) << "move to " << c.moveTo;
        EXPECT_EQ(Keys(reg.obs), c.keysAfter) << "move to " << c.moveTo;
    }
}

TEST(LKeyedObserversTest, WalkOfAKeyWithOtherListenersSurvivesOneLeaving)
{
    Registry reg;
    Module first{&reg, 0}, second{&reg, 0};
    reg.obs.Add(LListener::Make(&first, &Unregister), 8);
    reg.obs.Add(LListener::Make(&second, &Unregister), 8);
    reg.Deliver(8);
    EXPECT_EQ(reg.deliveries, 2);
    EXPECT_EQ(reg.obs.KeyCount(), 0u);
    reg.Deliver(8); // no key: an iterator over no list delivers nothing
    EXPECT_EQ(reg.deliveries, 2);
}

} // namespace
