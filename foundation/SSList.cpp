/*
 * Keeps a chain of caller-owned nodes whose last next pointer leads to a shared, self-linked
 * sentinel, so a null next can mean "not linked". The anchor inside the list acts as a node before
 * the head, which lets insertion and removal treat the first position like any other. Whatever
 * changes the end of the chain must also move mTail.
 */
#include "foundation/SSList.h"

#include <new>

SSLink* SSList::Sentinel()
{
    // Built in static storage and never destroyed: lists destroyed during exit still end at it.
    alignas(SSLink) static unsigned char storage[sizeof(SSLink)];
    static SSLink* const sentinel = [] {
        SSLink* node = new (storage) SSLink;
        node->mNext = node;
        return node;
    }();
    return sentinel;
}

SSList::SSList()
    : mTail(&mAnchor)
{
    mAnchor.mNext = Sentinel();
}

SSList::~SSList()
{
    // The next pointer is saved before clearing, since a null marks the node as free for another
    // list.
    SSLink* node = mAnchor.mNext;
    while (node->mNext != node) {
        SSLink* next = node->mNext;
        node->mNext = nullptr;
        node = next;
    }
    mAnchor.mNext = nullptr;
}

void SSList::PushFront(SSLink* node)
{
    if (!node || node->mNext)
        return;
    bool wasEmpty = IsEmpty();
    node->mNext = mAnchor.mNext;
    mAnchor.mNext = node;
    if (wasEmpty)
        mTail = node;
}

void SSList::PushBack(SSLink* node)
{
    if (!node || node->mNext)
        return;
    // mTail->mNext is the sentinel, so the new node inherits the end mark; in an empty list this
    // writes the head.
    node->mNext = mTail->mNext;
    mTail->mNext = node;
    mTail = node;
}

void SSList::InsertAfter(SSLink* node, SSLink* after)
{
    if (!node || node->mNext)
        return;
    if (!after)
        after = &mAnchor;
    node->mNext = after->mNext;
    after->mNext = node;
    // In an empty list mTail is the anchor, so a front insertion moves the tail too.
    if (after == mTail)
        mTail = node;
}

SSLink* SSList::PopFront()
{
    if (IsEmpty())
        return nullptr;
    SSLink* node = mAnchor.mNext;
    mAnchor.mNext = node->mNext;
    node->mNext = nullptr;
    if (mTail == node)
        mTail = &mAnchor;
    return node;
}

bool SSList::Remove(SSLink* node)
{
    if (!node || !node->mNext)
        return false;
    SSLink* prev = &mAnchor;
    // A linked node may belong to another list, so only the walk proves membership.
    for (SSLink* cur = mAnchor.mNext; cur->mNext != cur; prev = cur, cur = cur->mNext) {
        if (cur == node) {
            prev->mNext = node->mNext;
            node->mNext = nullptr;
            if (mTail == node)
                mTail = prev;
            return true;
        }
    }
    return false;
}

SSLink* SSList::At(u32 index) const
{
    for (SSLink* cur = mAnchor.mNext; cur->mNext != cur; cur = cur->mNext) {
        if (index == 0)
            return cur;
        --index;
    }
    return nullptr;
}

void SSList::AppendAllTo(SSList& other)
{
    if (IsEmpty())
        return;
    // Our last node already points at the sentinel, which ends the other list too.
    other.mTail->mNext = mAnchor.mNext;
    other.mTail = mTail;
    mAnchor.mNext = Sentinel();
    mTail = &mAnchor;
}

void SSList::DeleteAll()
{
    while (SSLink* node = PopFront())
        delete node;
}
