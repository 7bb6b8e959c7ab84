#pragma once

// Intrusive singly linked list. A node (SSLink) is in at most one list at a time, and it is
// linked exactly when its next pointer is not null, so that test needs no walk. The last node
// of every list points at one shared sentinel whose next points to itself; walks stop there.
//
// Lists never own their nodes: only DeleteAll deletes them, and destroying a list just
// unlinks them. Every operation ignores a null node. Not locked; owners serialise access.

#include "foundation/LTypes.h"

class SSLink {
public:
    SSLink() = default;
    // A copy is a new node: it is in no list.
    SSLink(const SSLink&) {}
    SSLink& operator=(const SSLink&) { return *this; }
    virtual ~SSLink() = default;

    bool IsLinked() const { return mNext != nullptr; }
    // The following node of its list; null at the end and when not linked.
    SSLink* Next() const { return (mNext && mNext->mNext != mNext) ? mNext : nullptr; }

private:
    friend class SSList;
    SSLink* mNext = nullptr; // not owned; the sentinel after the last node
};

class SSList {
public:
    SSList();
    SSList(const SSList&) = delete;
    SSList& operator=(const SSList&) = delete;
    // Unlinks every node; deletes none.
    virtual ~SSList();

    bool IsEmpty() const { return mAnchor.mNext == mAnchor.mNext->mNext; }
    // The first node, or null when empty.
    SSLink* Front() const { return IsEmpty() ? nullptr : mAnchor.mNext; }

    // The three insertions ignore a node that is already linked (in this or another list).
    void PushFront(SSLink* node);
    void PushBack(SSLink* node);
    // Inserts after a node of this list; after == null inserts at the front.
    void InsertAfter(SSLink* node, SSLink* after);

    // The first node, unlinked; null when empty.
    SSLink* PopFront();
    // False when the node is not linked or not in this list.
    bool Remove(SSLink* node);
    // The node at index, or null past the end. Walks the list.
    SSLink* At(u32 index) const;
    // Moves every node, in order, to the end of other; this list becomes empty.
    // other must not be this list.
    void AppendAllTo(SSList& other);
    // Pops and deletes every node.
    void DeleteAll();

private:
    static SSLink* Sentinel();

    SSLink mAnchor;  // mAnchor.mNext is the head; the sentinel when empty
    SSLink* mTail;   // &mAnchor while empty, so appending always writes mTail->mNext
};

// A list of one node class T (T derives from SSLink); only the casts are added.
template <class T>
class SSListOf : public SSList {
public:
    T* Front() const { return static_cast<T*>(SSList::Front()); }
    T* PopFront() { return static_cast<T*>(SSList::PopFront()); }
    T* At(u32 index) const { return static_cast<T*>(SSList::At(index)); }
    static T* Next(const T* node) { return static_cast<T*>(node->SSLink::Next()); }
};
