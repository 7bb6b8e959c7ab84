#include "foundation/LListenerList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A walk of the list by its owner, logging every delivery. Each probe carries out its scripted
// actions on its first call only, so that re-added or nested deliveries log without acting.
enum class Act { RemoveSelf, Remove, Add, NestedWalk };

struct Step {
    int actor;  // listener id whose first call does this
    Act act;
    int other;  // the listener removed or added
};

struct Walker;

struct Probe {
    int id;
    Walker* walker;
    bool acted = false;
};

using ProbeFn = void (*)(void* context);

struct Walker {
    LListenerList list;
    std::vector<Probe> probes; // index id - 1; never resized after the walk starts
    std::vector<Step> steps;
    std::string log;

    static void Called(void* context);

    LListener EntryOf(int id) { return LListener::Make(&probes[id - 1], &Walker::Called); }

    void Walk()
    {
        LListenerIter iter(&list);
        LListener entry;
        while (iter.Next(&entry))
            entry.As<ProbeFn>()(entry.mContext);
    }

    std::string Ids() const
    {
        std::string ids;
        for (u32 i = 0; i < list.Count(); ++i)
            ids += std::to_string(static_cast<const Probe*>(list.At(i).mContext)->id);
        return ids;
    }
};

void Walker::Called(void* context)
{
    Probe* probe = static_cast<Probe*>(context);
    Walker* w = probe->walker;
    w->log += std::to_string(probe->id);
    if (probe->acted)
        return;
    probe->acted = true;
    for (const Step& step : w->steps) {
        if (step.actor != probe->id)
            continue;
        switch (step.act) {
        case Act::RemoveSelf:
            w->list.Remove(w->EntryOf(probe->id));
            break;
        case Act::Remove:
            w->list.Remove(w->EntryOf(step.other));
            break;
        case Act::Add:
            w->list.Add(w->EntryOf(step.other));
            break;
        case Act::NestedWalk:
            w->log += "[";
            w->Walk();
            w->log += "]";
            break;
        }
    }
}

struct MutationCase {
    const char* what;
    int listeners; // ids 1..listeners registered in order; probes exist up to id 5
    std::vector<Step> steps;
    const char* delivered;
    const char* after; // the list's ids after the walk
};

// Expected sequences follow from two rules: the iterator re-reads the count at every step, and
// a removal moves back every iterator positioned past the removed entry.
const MutationCase kMutations[] = {
    {"first removes itself", 3, {{1, Act::RemoveSelf, 0}}, "123", "23"},
    {"second removes itself (iterator just past it)", 3, {{2, Act::RemoveSelf, 0}}, "123", "13"},
    {"last removes itself", 3, {{3, Act::RemoveSelf, 0}}, "123", "12"},
    {"removes an earlier entry", 3, {{2, Act::Remove, 1}}, "123", "23"},
    {"removes the next entry", 3, {{1, Act::Remove, 2}}, "13", "13"},
    {"removes a later entry", 4, {{1, Act::Remove, 4}}, "123", "123"},
    {"removes everyone", 3,
     {{2, Act::Remove, 1}, {2, Act::RemoveSelf, 0}, {2, Act::Remove, 3}}, "12", ""},
    {"adds a new listener, reached by the same walk", 3, {{2, Act::Add, 4}}, "1234", "1234"},
    {"adds a listener already present", 3, {{2, Act::Add, 1}}, "123", "123"},
    {"removes itself and adds itself again", 3,
     {{1, Act::RemoveSelf, 0}, {1, Act::Add, 1}}, "1231", "231"},
    {"nested walk", 3, {{2, Act::NestedWalk, 0}}, "12[123]3", "123"},
    {"nested walk removes an earlier entry", 3,
     {{2, Act::NestedWalk, 0}, {3, Act::Remove, 1}}, "12[123]3", "23"},
    {"nested walk removes the outer walk's next entry", 4,
     {{2, Act::NestedWalk, 0}, {3, Act::Remove, 4}}, "12[123]3", "123"},
    {"nested walk adds a listener, reached by both walks", 3,
     {{2, Act::NestedWalk, 0}, {3, Act::Add, 5}}, "12[1235]35", "1235"},
};

TEST(LListenerListTest, WalkDeliversEveryRemainingListenerOnceWhileListenersChangeTheList)
{
    for (const MutationCase& c : kMutations) {
        Walker w;
        for (int id = 1; id <= 5; ++id)
            w.probes.push_back({id, &w});
        w.steps = c.steps;
        for (int id = 1; id <= c.listeners; ++id)
            ASSERT_TRUE(w.list.Add(w.EntryOf(id)));
        w.Walk();
        EXPECT_EQ(w.log, c.delivered) << c.what;
        EXPECT_EQ(w.Ids(), c.after) << c.what;
    }
}

int gCalls = 0;
void Count(void*) { ++gCalls; }
void Other(void*) {}

TEST(LListenerListTest, ListKeepsOneEntryPerContextAndCallbackInRegistrationOrder)
{
    int a = 0, b = 0;
    LListenerList list;
    EXPECT_TRUE(list.Add(LListener::Make(&a, &Count)));
    EXPECT_TRUE(list.Add(LListener::Make(&b, &Count)));
    EXPECT_TRUE(list.Add(LListener::Make(&a, &Other))); // same context, other callback
    EXPECT_TRUE(list.Add(LListener::Make(&a, &Count))); // duplicate: kept once
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.At(0), LListener::Make(&a, &Count));
    EXPECT_EQ(list.At(1), LListener::Make(&b, &Count));
    EXPECT_EQ(list.At(2), LListener::Make(&a, &Other));

    list.Remove(LListener::Make(&a, &Count)); // one removal undoes two adds
    EXPECT_FALSE(list.Contains(LListener::Make(&a, &Count)));
    list.Remove(LListener::Make(&a, &Count)); // not registered: nothing
    list.Remove(LListener::Make(&b, &Other));
    EXPECT_EQ(list.Count(), 2u);

    EXPECT_TRUE(list.Add(LListener{&a, nullptr})); // null callback: ignored
    EXPECT_EQ(list.Count(), 2u);
}

struct BroadcastLog {
    std::vector<int> ids;
    int stopAt = 0;
};

struct Caller {
    int id;
    BroadcastLog* log;
};

int Heard(void* context, u32 message, void* argument)
{
    Caller* c = static_cast<Caller*>(context);
    EXPECT_EQ(message, 1u);
    EXPECT_EQ(argument, c->log);
    c->log->ids.push_back(c->id);
    return c->id == c->log->stopAt ? 7 : 0;
}

TEST(LListenerListTest, BroadcastCallsInOrderUntilACallbackReturnsNonZero)
{
    BroadcastLog log;
    Caller callers[3] = {{1, &log}, {2, &log}, {3, &log}};
    LListenerList list;
    for (Caller& c : callers)
        list.Add(LListener::Make(&c, &Heard));

    EXPECT_FALSE(list.Broadcast(&log));
    EXPECT_EQ(log.ids, (std::vector<int>{1, 2, 3}));

    log.ids.clear();
    log.stopAt = 2;
    EXPECT_TRUE(list.Broadcast(&log));
    EXPECT_EQ(log.ids, (std::vector<int>{1, 2}));

    LListenerList empty;
    EXPECT_FALSE(empty.Broadcast(&log));
}

// The owner of a list destroyed by one of its listeners (a window closing itself from a
// notice): the walk in progress must end without touching the freed list.
struct Owner {
    LListenerList* list = new LListenerList;
    int deliveries = 0;
};

void DestroyList(void* context)
{
    Owner* o = static_cast<Owner*>(context);
    ++o->deliveries;
    delete o->list;
    o->list = nullptr;
}

void CountDelivery(void* context)
{
    ++static_cast<Owner*>(context)->deliveries;
}

TEST(LListenerListTest, ListDestroyedDuringAWalkEndsTheWalk)
{
    Owner o;
    o.list->Add(LListener::Make(&o, &DestroyList));
    o.list->Add(LListener::Make(&o, &CountDelivery));
    {
        LListenerIter outer(o.list);
        LListener entry;
        ASSERT_TRUE(outer.Next(&entry));
        LListenerIter inner(o.list);
        entry.As<ProbeFn>()(entry.mContext);
        EXPECT_FALSE(inner.Next(&entry));
        EXPECT_FALSE(outer.Next(&entry));
    } // both iterators die after the list: no access to it
    EXPECT_EQ(o.deliveries, 1);

    LListenerIter none(nullptr);
    LListener entry;
    EXPECT_FALSE(none.Next(&entry));
}

} // namespace
