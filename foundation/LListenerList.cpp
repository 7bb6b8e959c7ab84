/*
 * Stores callbacks in an array and links every live iterator into mIters, so that the list can
 * correct or detach walks when it changes. Broadcast is such a walk itself, which lets its
 * callbacks edit or even destroy the list.
 */
#include "foundation/LListenerList.h"

static_assert(sizeof(LListener) == 2 * sizeof(void*), "an entry is two pointers");

LListenerList::LListenerList() = default;

LListenerList::~LListenerList()
{
    // Walks in progress (a callback destroyed the list's owner) must not touch the list again.
    while (LListenerIter* iter = mIters.PopFront())
        iter->mList = nullptr;
}

i32 LListenerList::FindLast(const LListener& entry) const
{
    for (u32 i = Count(); i-- > 0;) {
        if (At(i) == entry)
            return i32(i);
    }
    return -1;
}

bool LListenerList::Add(const LListener& entry)
{
    if (!entry.mCallback || FindLast(entry) >= 0)
        return true;
    return AppendOne(entry);
}

void LListenerList::Remove(const LListener& entry)
{
    i32 found = FindLast(entry);
    if (found < 0)
        return;
    u32 index = u32(found);
    LArray::Remove(index, 1);
    // If the callback of entry 0 removes itself, the walk's position goes from 1 to 0, where the
    // following entry now lies. A position equal to index stays, as the next entry has moved into
    // it.
    for (LListenerIter* iter = mIters.Front(); iter; iter = SSListOf<LListenerIter>::Next(iter)) {
        if (iter->mPosition > index)
            --iter->mPosition;
    }
}

bool LListenerList::Broadcast(void* argument)
{
    LListenerIter iter(this);
    LListener entry;
    // Works on a copy of the entry, and after a call only the iterator is consulted, because the
    // callback may have destroyed this list.
    while (iter.Next(&entry)) {
        if (entry.As<LBroadcastFn>()(entry.mContext, 1, argument) != 0)
            return true;
    }
    return false;
}

LListenerIter::LListenerIter(LListenerList* list)
    : mList(list), mPosition(0)
{
    if (mList)
        mList->mIters.PushFront(this);
}

LListenerIter::~LListenerIter()
{
    // A destroyed list has already unlinked this iterator and set mList to null.
    if (mList)
        mList->mIters.Remove(this);
}

bool LListenerIter::Next(LListener* out)
{
    if (!mList || mPosition >= mList->Count())
        return false;
    *out = mList->At(mPosition++);
    return true;
}
