#pragma once

// A use-counted entry keyed by two integers, kept in an SSList, holding one LRefObj. Users
// share one entry (and its object) by acquiring it with the same keys; the last release
// deletes the entry and releases the object. The lists are not locked; users serialise access.

#include "foundation/LRefObj.h"
#include "foundation/SSList.h"
#include "foundation/LTypes.h"

class LSharedEntry : public SSLink {
public:
    // The entry of (a, b) in list with its use count raised, or a new one with use count 1
    // and no object appended at the end. Null only when out of memory.
    static LSharedEntry* Acquire(SSList& list, u32 a, u32 b);
    // Lowers the use count; the last release unlinks and deletes the entry.
    static void Release(SSList& list, LSharedEntry* entry);

    // Releases the held object.
    ~LSharedEntry() override;

    u32 KeyA() const { return mKeyA; }
    u32 KeyB() const { return mKeyB; }
    u32 UseCount() const { return mUseCount; }

    LRefObj* Object() const { return mObject; }
    // Takes over one count of object (transfers ownership) and releases the previous one.
    void SetObject(LRefObj* object);

private:
    LSharedEntry(u32 a, u32 b) : mKeyA(a), mKeyB(b) {}

    u32 mKeyA;
    u32 mKeyB;
    u32 mUseCount = 1;
    LRefObj* mObject = nullptr; // one count owned
};
