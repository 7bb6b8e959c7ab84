/*
 * Keeps a sorted array of heap nodes, each pairing a key with its listener list. Add and Find both
 * locate a key by binary search through UpperBound. Nodes are created with their first listener
 * and deleted with their last, which keeps empty lists out of the array.
 */
#include "foundation/LKeyedObservers.h"

#include <algorithm>
#include <new>

struct LKeyedObservers::KeyNode {
    explicit KeyNode(i32 key) : mKey(key) {}
    i32 mKey;
    LListenerList mList; // never empty while the node is in the array
};

LKeyedObservers::LKeyedObservers() = default;

LKeyedObservers::~LKeyedObservers()
{
    Clear();
}

LKeyedObservers::KeyNode* LKeyedObservers::Node(u32 i) const
{
    return static_cast<KeyNode*>((*this)[i]);
}

i32 LKeyedObservers::KeyAt(u32 i) const
{
    return Node(i)->mKey;
}

// With keys 3, 7, 9, key 7 gives 2 and its node is at index 1; key 5 gives 1, where a new node
// belongs. A result of 0 means no key is equal or smaller, hence the callers' at > 0 test.
u32 LKeyedObservers::UpperBound(i32 key) const
{
    void* const* nodes = Data();
    void* const* at = std::upper_bound(nodes, nodes + LArray::Count(), key,
                                       [](i32 k, void* node) {
                                           return k < static_cast<KeyNode*>(node)->mKey;
                                       });
    return u32(at - nodes);
}

bool LKeyedObservers::Add(const LListener& entry, i32 key)
{
    if (!entry.mCallback)
        return true; // a node would be made with an empty list
    // Must come before the search, since it can delete nodes and shift the indices. Adding a
    // listener again under its old key moves it to the end of that list.
    Remove(entry);
    u32 at = UpperBound(key);
    if (at > 0 && Node(at - 1)->mKey == key)
        return Node(at - 1)->mList.Add(entry);
    KeyNode* node = new (std::nothrow) KeyNode(key);
    if (!node)
        return false;
    if (!node->mList.Add(entry) || !InsertOne(at, node)) {
        delete node;
        return false;
    }
    return true;
}

void LKeyedObservers::Remove(const LListener& entry)
{
    // Runs backwards, so that deleting node i leaves the indices still to be visited unchanged.
    for (u32 i = LArray::Count(); i-- > 0;) {
        KeyNode* node = Node(i);
        node->mList.Remove(entry);
        if (node->mList.Count() == 0) {
            LArray::Remove(i, 1);
            // A walk of this list in progress is detached by the list's destructor.
            delete node;
        }
    }
}

void LKeyedObservers::Clear()
{
    while (u32 n = LArray::Count()) {
        KeyNode* node = Node(n - 1);
        LArray::Remove(n - 1, 1);
        delete node;
    }
}

LListenerList* LKeyedObservers::Find(i32 key)
{
    u32 at = UpperBound(key);
    if (at > 0 && Node(at - 1)->mKey == key)
        return &Node(at - 1)->mList;
    return nullptr;
}
