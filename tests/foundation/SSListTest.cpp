/*
 * Exercises an intrusive singly linked list with small hand-built cases and one long random run.
 * The link is part of the node itself, so a node can be in one list at a time, and the cases check
 * that insertions, removals and splices keep to that. Contents are compared by walking a list from
 * front to back and collecting the node ids, which leaves the list as it was. Most nodes live on
 * the test's stack and are declared before the lists that hold them, so those lists are destroyed
 * first.
 */
#include "foundation/SSList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A node whose destructor adds one to an optional counter, which tells a deleted node from one
// that was only unlinked. With a null pointer nothing is counted. A copy takes the same counter
// pointer.
struct Node : SSLink {
    explicit Node(int id = 0, int* deleted = nullptr) : mId(id), mDeleted(deleted) {}
    ~Node() override
    {
        if (mDeleted)
            ++*mDeleted;
    }
    int mId;
    int* mDeleted;
};

using NodeList = SSListOf<Node>;

std::vector<int> Ids(const NodeList& list)
{
    std::vector<int> ids;
    for (Node* n = list.Front(); n; n = NodeList::Next(n))
        ids.push_back(n->mId);
    return ids;
}

using Ids_ = std::vector<int>;

TEST(SSListTest, NodeAlreadyInAListIsNotMovedByAnyInsertion)
{
    Node a(1), b(2), c(3);
    NodeList one, two;
    one.PushBack(&a);
    one.PushBack(&b);
    two.PushBack(&c);

    two.PushFront(&a);
    two.PushBack(&b);
    // The position &c is valid here, so a being linked elsewhere is the only reason for this call
    // to do nothing.
    two.InsertAfter(&a, &c);
    one.PushBack(&a); // already in this list: also ignored

    EXPECT_EQ(Ids(one), (Ids_{1, 2}));
    EXPECT_EQ(Ids(two), (Ids_{3}));
    one.PushBack(nullptr);
    EXPECT_EQ(Ids(one), (Ids_{1, 2}));
}

TEST(SSListTest, PushBackAfterPoppingTheOnlyNodeMakesTheNewNodeTheHead)
{
    Node a(1), b(2);
    NodeList list;
    list.PushBack(&a);
    EXPECT_EQ(list.PopFront(), &a);
    EXPECT_FALSE(a.IsLinked());
    EXPECT_TRUE(list.IsEmpty());
    // If the pop had left the old tail behind, b would be hooked after a and Front would not find
    // it.
    list.PushBack(&b);
    EXPECT_EQ(list.Front(), &b);
    EXPECT_EQ(Ids(list), (Ids_{2}));
    EXPECT_EQ(list.PopFront(), &b);
    EXPECT_EQ(list.PopFront(), nullptr);
}

TEST(SSListTest, RemoveOfANodeOfAnotherListFailsAndChangesNeither)
{
    Node a(1), b(2), c(3), loose(4);
    NodeList one, two;
    one.PushBack(&a);
    one.PushBack(&b);
    two.PushBack(&c);
    // c is linked, but not in this list, so Remove cannot rely on IsLinked alone; loose covers the
    // node that is in no list.
    EXPECT_FALSE(one.Remove(&c));
    EXPECT_FALSE(one.Remove(&loose));
    EXPECT_FALSE(one.Remove(nullptr));
    EXPECT_EQ(Ids(one), (Ids_{1, 2}));
    EXPECT_EQ(Ids(two), (Ids_{3}));
    EXPECT_TRUE(c.IsLinked());
}

TEST(SSListTest, RemovingTheTailMovesTheTailToItsPredecessor)
{
    Node a(1), b(2), c(3);
    NodeList list;
    list.PushBack(&a);
    list.PushBack(&b);
    EXPECT_TRUE(list.Remove(&b));
    EXPECT_FALSE(b.IsLinked());
    // This shows where the tail is: had it stayed at the removed b, c would hang behind b and the
    // walk would give {1} instead of {1, 3}.
    list.PushBack(&c);
    EXPECT_EQ(Ids(list), (Ids_{1, 3}));
    EXPECT_TRUE(list.Remove(&a));
    EXPECT_TRUE(list.Remove(&c));
    EXPECT_TRUE(list.IsEmpty());
    // The list was emptied by Remove this time, not by PopFront, and has to accept a new first
    // node all the same.
    list.PushBack(&b);
    EXPECT_EQ(Ids(list), (Ids_{2}));
}

TEST(SSListTest, InsertAfterNullIsTheFrontAndAfterTheTailMovesTheTail)
{
    Node a(1), b(2), c(3), d(4);
    NodeList list;
    list.InsertAfter(&b, nullptr); // into an empty list: b is head and tail
    list.InsertAfter(&a, nullptr);
    list.InsertAfter(&c, &b);
    // The insertion after b put c at the end, so d lands behind c only if InsertAfter moved the
    // tail as well.
    list.PushBack(&d);
    EXPECT_EQ(Ids(list), (Ids_{1, 2, 3, 4}));
    EXPECT_EQ(list.At(3), &d);
    EXPECT_EQ(list.At(4), nullptr);
}

TEST(SSListTest, AppendAllToKeepsTheOrderAndEmptiesTheSource)
{
    Node a(1), b(2), c(3), d(4);
    NodeList source, dest;
    source.PushBack(&a);
    source.PushBack(&b);
    dest.PushBack(&c);
    source.AppendAllTo(dest);
    EXPECT_EQ(Ids(dest), (Ids_{3, 1, 2}));
    EXPECT_TRUE(source.IsEmpty());

    source.AppendAllTo(dest); // empty source: nothing happens
    EXPECT_EQ(Ids(dest), (Ids_{3, 1, 2}));

    source.PushBack(&d); // the emptied source is usable again
    dest.PushBack(&d);   // and d is now linked there
    EXPECT_EQ(Ids(source), (Ids_{4}));
    EXPECT_EQ(Ids(dest), (Ids_{3, 1, 2}));

    NodeList empty;
    source.AppendAllTo(empty);
    empty.PushBack(&b); // b is in dest: ignored
    EXPECT_EQ(Ids(empty), (Ids_{4}));
}

TEST(SSListTest, DestroyingAListUnlinksButDeleteAllDeletes)
{
    // Declared before the nodes because the destructors of a and b still write to it when the test
    // ends.
    int deleted = 0;
    Node a(1, &deleted), b(2, &deleted);
    {
        NodeList list;
        list.PushBack(&a);
        list.PushBack(&b);
    }
    EXPECT_EQ(deleted, 0);
    EXPECT_FALSE(a.IsLinked());
    EXPECT_FALSE(b.IsLinked());

    NodeList owner;
    // DeleteAll deletes its nodes, so these come from new, unlike a and b above.
    owner.PushBack(new Node(3, &deleted));
    owner.PushBack(new Node(4, &deleted));
    owner.DeleteAll();
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(owner.IsEmpty());
}

TEST(SSListTest, CopiedNodeIsNotLinked)
{
    Node a(1);
    NodeList list;
    list.PushBack(&a);
    Node copy(a);
    EXPECT_FALSE(copy.IsLinked());
    list.PushBack(&copy);
    EXPECT_EQ(Ids(list), (Ids_{1, 1}));
    // The copy is declared after the list and so destroyed before it; taking it out first keeps
    // the list from holding it at that point.
    list.Remove(&copy);
}

TEST(SSListTest, RandomOperationsOnTwoListsMatchAVectorModel)
{
    const unsigned seed = 20240611;
    // A fixed seed gives the same sequence in every run, so the step number in a failure message
    // is enough to reach the failing state again.
    std::mt19937 rng(seed);
    constexpr int kNodes = 12;
    std::vector<Node> nodes;
    nodes.reserve(kNodes);
    for (int i = 0; i < kNodes; ++i)
        nodes.emplace_back(i);
    NodeList lists[2];
    std::vector<int> model[2];
    // Gives the index of the model that holds the id, or -1 when the node is free. An id is in at
    // most one model, so the first hit is the answer.
    auto where = [&](int id) {
        for (int l = 0; l < 2; ++l)
            if (std::find(model[l].begin(), model[l].end(), id) != model[l].end())
                return l;
        return -1;
    };
    for (int step = 0; step < 20000; ++step) {
        int l = int(rng() % 2);
        int id = int(rng() % kNodes);
        Node* node = &nodes[id];
        // Taken before the operation, because the models change below. The insertions are called
        // for linked nodes too, and then the model stays as it is.
        bool free = where(id) < 0;
        switch (rng() % 6) {
        case 0:
            lists[l].PushFront(node);
            if (free)
                model[l].insert(model[l].begin(), id);
            break;
        case 1:
            lists[l].PushBack(node);
            if (free)
                model[l].push_back(id);
            break;
        case 2: {
            Node* popped = lists[l].PopFront();
            // Ids start at 0, so -1 can stand for the null that an empty list returns.
            ASSERT_EQ(popped ? popped->mId : -1, model[l].empty() ? -1 : model[l].front())
                << "seed " << seed << " step " << step;
            if (!model[l].empty())
                model[l].erase(model[l].begin());
            break;
        }
        case 3: {
            bool removed = lists[l].Remove(node);
            auto it = std::find(model[l].begin(), model[l].end(), id);
            ASSERT_EQ(removed, it != model[l].end()) << "seed " << seed << " step " << step;
            if (it != model[l].end())
                model[l].erase(it);
            break;
        }
        case 4:
            // An empty list has no position to insert after. Otherwise the new id goes one place
            // behind the chosen one: with {7, 3} and at = 0 it gets index 1.
            if (!model[l].empty()) {
                size_t at = rng() % model[l].size();
                lists[l].InsertAfter(node, lists[l].At(u32(at)));
                if (free)
                    model[l].insert(model[l].begin() + at + 1, id);
            }
            break;
        case 5:
            // Roughly one step in 48 splices. Each splice empties a list, so doing it more often
            // would keep the lists short.
            if (rng() % 8 == 0) {
                lists[l].AppendAllTo(lists[1 - l]);
                model[1 - l].insert(model[1 - l].end(), model[l].begin(), model[l].end());
                model[l].clear();
            }
            break;
        }
        ASSERT_EQ(Ids(lists[0]), model[0]) << "seed " << seed << " step " << step;
        ASSERT_EQ(Ids(lists[1]), model[1]) << "seed " << seed << " step " << step;
        ASSERT_EQ(node->IsLinked(), where(id) >= 0) << "seed " << seed << " step " << step;
    }
}

} // namespace
