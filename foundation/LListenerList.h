#pragma once

// Lists of plain callbacks {context, callback} in registration order, without duplicates, and
// the iterators that walk them.
//
// The callback's signature belongs to the list's owner: it is stored as LListenerFn and cast
// back by the owner before the call (LListener::Make, LListener::As). A walk stays correct
// while listeners add or remove themselves or others: an iterator re-reads the count on every
// step, and removing an entry moves back the position of every live iterator past it. So a
// removal never makes a walk skip a later listener, a listener added during a walk is reached
// by that walk, and walks of one list may nest. A list destroyed during a walk detaches its
// iterators: their Next returns false from then on.
//
// Lists do not own contexts; owners remove their listeners before a context dies.
// Not locked: used on the owner's thread only.

#include "foundation/LArray.h"
#include "foundation/SSList.h"
#include "foundation/LTypes.h"

#include <type_traits>

// The stored form of a callback. A pointer to a function of any type converts to it and back
// exactly; only the converted-back pointer may be called.
using LListenerFn = void (*)();

// The callback type of LListenerList::Broadcast: non-zero stops the broadcast.
using LBroadcastFn = int (*)(void* context, u32 message, void* argument);

struct LListener {
    void* mContext;          // not owned
    LListenerFn mCallback;   // null only in an entry that is never stored

    template <class F>
    static LListener Make(void* context, F callback)
    {
        static_assert(std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>,
                      "a listener callback is a plain function pointer");
        return {context, reinterpret_cast<LListenerFn>(callback)};
    }
    // The callback as the owner's own type F (the type it was made from).
    template <class F>
    F As() const
    {
        return reinterpret_cast<F>(mCallback);
    }

    bool operator==(const LListener&) const = default;
};

class LListenerIter;

class LListenerList : private LArrayOf<LListener> {
public:
    LListenerList();
    // Detaches the live iterators, then frees the entries.
    ~LListenerList() override;

    u32 Count() const { return LArray::Count(); }
    // Entry i; i < Count().
    const LListener& At(u32 i) const { return (*this)[i]; }
    bool Contains(const LListener& entry) const { return FindLast(entry) >= 0; }

    // A null callback is ignored (true); an entry already present is kept once (true);
    // otherwise it is appended. False only when the array cannot grow.
    bool Add(const LListener& entry);
    // Removes the entry when present and moves back the positions of live iterators past it.
    void Remove(const LListener& entry);

    // Calls callback(context, 1, argument) of every entry (stored as LBroadcastFn) in order
    // until one returns non-zero; true when one did.
    bool Broadcast(void* argument);

private:
    friend class LListenerIter;
    i32 FindLast(const LListener& entry) const; // -1 when absent

    SSListOf<LListenerIter> mIters; // the live iterators; not owned
};

// Walks a list: while (iter.Next(&entry)) call entry. Lives on the walker's stack.
class LListenerIter : public SSLink {
public:
    // A null list gives an iterator that delivers nothing.
    explicit LListenerIter(LListenerList* list);
    ~LListenerIter() override;
    LListenerIter(const LListenerIter&) = delete;
    LListenerIter& operator=(const LListenerIter&) = delete;

    // Copies the next entry to *out and advances; false at the end, or once the list is gone.
    bool Next(LListener* out);

private:
    friend class LListenerList;
    LListenerList* mList; // not owned; null after the list was destroyed
    u32 mPosition;        // index of the next entry to deliver
};
