#pragma once

// Program recall of module states: modules whose state a program stores (potentiometers,
// switches, jacks with "prg" on) register a bind callback under their part id and graph index.
// Collecting asks the modules of graph 0 for their values and stores them as the program's
// values; applying hands every module the program's value of its part (0 when none).
//
// Main thread only, without the engine mutex; a callback may add or remove binds.

#include "foundation/LArray.h"
#include "foundation/LTypes.h"
#include "simulator/Forward.h"

struct CRecord;

// What bind callbacks receive; a get stores its answer in mValue.
struct CSimBindMsg {
    enum : u32 { kGet = 0, kSet = 1 };

    u32 mOperation = kGet;
    u32 mArgument = 0;  // of a get: which value (the module says what its arguments mean)
    u32 mValue = 0;     // of a set: the value; of a get: the answer
};

// A bind callback; module is the one registered.
using CSimBindFn = void (*)(CDspModule* module, CSimBindMsg& msg);

class CSimStateBinds {
public:
    CSimStateBinds() = default;
    CSimStateBinds(const CSimStateBinds&) = delete;
    CSimStateBinds& operator=(const CSimStateBinds&) = delete;

    // Removes every entry of module and fn, then appends {module, fn, partId, graphIndex}.
    void Add(CDspModule* module, CSimBindFn fn, u32 partId, u32 graphIndex);
    // Removes every entry of module and fn.
    void Remove(CDspModule* module, CSimBindFn fn);

    // For every entry of graph 0 in order: a get with argument; the answer becomes the
    // program's value of the entry's part id (SetProgParam). program: a YTVX PROG.
    void Collect(CRecord* program, u32 argument);
    // For every entry: a set with the program's value of its part id (GetProgParam; 0 when the
    // program is null or holds none).
    void Apply(const CRecord* program);

    u32 Count() const { return mEntries.Count(); }

private:
    struct Entry {
        CDspModule* mModule;  // not owned
        CSimBindFn mFn;
        u32 mPartId;
        u32 mGraphIndex;
    };

    LArrayOf<Entry> mEntries;
};
