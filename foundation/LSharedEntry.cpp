/*
 * Shares entries by a linear search of the list for both keys. Acquire and Release must be paired
 * on the same list, as the last Release unlinks the entry before deleting it.
 */
#include "foundation/LSharedEntry.h"

#include <new>

LSharedEntry* LSharedEntry::Acquire(SSList& list, u32 a, u32 b)
{
    for (SSLink* node = list.Front(); node; node = node->Next()) {
        LSharedEntry* entry = static_cast<LSharedEntry*>(node);
        if (entry->mKeyA == a && entry->mKeyB == b) {
            ++entry->mUseCount;
            return entry;
        }
    }
    LSharedEntry* entry = new (std::nothrow) LSharedEntry(a, b);
    if (entry)
        list.PushBack(entry);
    return entry;
}

void LSharedEntry::Release(SSList& list, LSharedEntry* entry)
{
    if (!entry)
        return;
    if (entry->mUseCount-- == 1) {
        list.Remove(entry);
        delete entry;
    }
}

LSharedEntry::~LSharedEntry()
{
    if (mObject)
        mObject->Release();
}

void LSharedEntry::SetObject(LRefObj* object)
{
    // The new object is in place before the old one's release, which may run Dispose.
    LRefObj* old = mObject;
    mObject = object;
    if (old)
        old->Release();
}
