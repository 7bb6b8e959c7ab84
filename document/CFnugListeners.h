#pragma once

// Routes changes of function-switch outputs (the FNCS record of the simulator, in its own
// holder) to the objects that show them: each registration names a usage code (the row's
// key) and the switch's index among the parts with that code. When an output state of a row
// changes, the object registered last for (key, index) is called with the new state.
// A change of a whole output array calls the registration of every index of the key.
//
// Objects are the caller's (the simulator's function-switch modules), passed back as given.
// A callback may add or remove registrations, its own included: a removed one is not called
// afterwards, and one added during a call is called only when it sits at a later index.
//
// Main thread only, without locks (inside the simulator's rebuilds and record notices).

#include "document/CRecordChange.h"
#include "document/Forward.h"
#include "foundation/LArray.h"
#include "foundation/LTypes.h"

// The output state of (key, index) changed: *state is 1 for on, 0 for off; valid during the
// call.
using CFnugCallback = void (*)(void* object, const u8* state);

class CFnugListeners {
public:
    // fncs: the function-switch record (not owned), the root of a holder that outlives this
    // object; the registry listens to that holder.
    explicit CFnugListeners(CRecord* fncs);
    ~CFnugListeners();
    CFnugListeners(const CFnugListeners&) = delete;
    CFnugListeners& operator=(const CFnugListeners&) = delete;

    // Removes the registration of object and callback, then registers them under
    // (key, index), after the registrations already there. False when out of memory (the
    // pair is then not registered). A null callback is ignored.
    bool Add(void* object, CFnugCallback callback, u32 key, u32 index);
    // Removes the registration of object and callback, when there is one.
    void Remove(void* object, CFnugCallback callback);

    // SetFnugInput and GetFnugOutput on the record.
    void SetInput(u32 key, u32 index, u8 state);
    bool GetOutput(u32 key, u32 index, u8* state) const;

    u32 Count() const { return mEntries.Count(); }

private:
    struct Entry {
        void* mObject;          // not owned
        CFnugCallback mCallback;
        u32 mKey;
        u32 mIndex;
    };

    static void OnChange(void* context, CRecordChange* change);
    // Calls the last registration of (key, index) with the state of output index of row.
    void Deliver(const CRecord* row, u32 key, u32 index);
    // Entries are sorted by (key, index). The first entry at (key, index) or above it, and
    // the first one above it.
    u32 LowerBound(u32 key, u32 index) const;
    u32 UpperBound(u32 key, u32 index) const;
    i32 FindLast(void* object, CFnugCallback callback) const;

    CRecord* mFncs;          // not owned
    CRecordRoot* mHolder;    // not owned; null when the record has no holder
    LArrayOf<Entry> mEntries;
};
