#pragma once

// One listener list per i32 key, the keys sorted ascending (signed) and unique, no key with
// an empty list. A listener is registered under at most one key: adding it moves it there.
//
// The owner reads by looking up a key's list (Find) and walking it with an LListenerIter.
// A callback may remove the last listener of the key being walked: the key's list is then
// destroyed, which ends that walk (the iterator's Next returns false), so the list pointer
// must not be used after a walk in which callbacks ran.
//
// Not locked: used on the owner's thread only.

#include "foundation/LArray.h"
#include "foundation/LListenerList.h"
#include "foundation/LTypes.h"

class LKeyedObservers : private LArrayOf<void*> {
public:
    LKeyedObservers();
    // Clear.
    ~LKeyedObservers() override;

    // Removes the listener from every key, then adds it under key. A null callback is
    // ignored (true). False when memory ran out (the listener is then under no key).
    bool Add(const LListener& entry, i32 key);
    // Removes the listener from every key; keys left without listeners are deleted.
    void Remove(const LListener& entry);
    // Deletes every key, the last first.
    void Clear();

    // The list of key, or null when no listener has that key.
    LListenerList* Find(i32 key);

    u32 KeyCount() const { return LArray::Count(); }
    // The key at index i of the sorted keys; i < KeyCount().
    i32 KeyAt(u32 i) const;

private:
    struct KeyNode;
    KeyNode* Node(u32 i) const;
    // Index of the first node whose key is greater than key.
    u32 UpperBound(i32 key) const;
};
