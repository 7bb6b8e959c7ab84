#pragma once

// The rules of the set's switch groups (SWGP) for the simulator's switches. Switches register
// under their part id; when one changes, Propagate applies the groups it belongs to:
// - switching off is refused when one of its groups has 'aoff' = 0 (not all members may be
//   off);
// - switching on calls every registration of every other member of each of its groups, the
//   last registered first among those of one part, with a pointer to that group's flag
//   'amlt' != 0.
//
// Objects are the caller's (the simulator's switch modules), passed back as given. A callback
// may add or remove registrations, its own included: a removed one is not called afterwards,
// and one added during a propagation is not called by it.
//
// Main thread only, without locks (inside the simulator's rebuilds and record notices).

#include "document/Forward.h"
#include "foundation/LArray.h"
#include "foundation/LTypes.h"

// Another member of a group switched on: *flag is that group's 'amlt' != 0 (0 or 1); valid
// during the call.
using CSwGrpCallback = void (*)(void* object, const u8* flag);

class CSwGrpExclusive {
public:
    // set: the set record (YTVX TVXS; not owned; null for none), or later Bind.
    explicit CSwGrpExclusive(const CRecord* set = nullptr);
    CSwGrpExclusive(const CSwGrpExclusive&) = delete;
    CSwGrpExclusive& operator=(const CSwGrpExclusive&) = delete;

    // The set whose groups apply from now on (the graph binds it at every build).
    void Bind(const CRecord* set) { mSet = set; }
    const CRecord* Set() const { return mSet; }

    // Deletes every registration.
    void Clear();
    // Registers object and callback for partId, after the registrations of that part id.
    // False when out of memory; a null callback is ignored.
    bool Add(void* object, CSwGrpCallback callback, u32 partId);
    // Removes the registration of object and callback (the last one made).
    void Remove(void* object, CSwGrpCallback callback);

    // The switch of partId goes on (on) or wants to go off (!on). Off: 0 when a group of the
    // part has 'aoff' = 0, else 1. On: tells the other members (above) and gives 1.
    u8 Propagate(u32 partId, bool on);

    u32 Count() const { return mEntries.Count(); }

private:
    struct Entry {
        void* mObject; // not owned
        CSwGrpCallback mCallback;
        u32 mPartId;
        u64 mSerial;   // registration order
    };

    // Calls the registrations of partId made before limit (a serial), from the last made to
    // the first.
    void Tell(u32 partId, const u8* flag, u64 limit);
    // Entries are sorted by part id: the first of partId or above, the first above partId.
    u32 LowerBound(u32 partId) const;
    u32 UpperBound(u32 partId) const;

    const CRecord* mSet;      // not owned
    LArrayOf<Entry> mEntries;
    u64 mNextSerial = 1;
};
