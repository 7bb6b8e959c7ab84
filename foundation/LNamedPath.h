#pragma once

// A file location that its owner remembers (a preference, a document field) and that falls back
// to a file of the given name in the user's documents folder.
//
// The owner is asked through a callback: mode 0 asks it for the stored value, mode 1 gives it a
// new one. The default callback treats the context as an LStr that holds the value.
// Main thread only (the owner's storage is not locked).

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

// mode 0: copy the stored value into value; mode 1: store value.
using LNamedPathProc = void (*)(void* context, u32 mode, LStr& value);

class LNamedPath {
public:
    // context: not owned; proc null gives the default callback (context then is an LStr*).
    LNamedPath(const char* name, void* context, LNamedPathProc proc = nullptr);

    // The cached value when it names a file, else Compute().
    LStr Get();
    // The owner's value when it names a file; otherwise the documents folder joined with the
    // name, which is also given to the owner. The result is cached.
    LStr Compute();

    static void DefaultProc(void* context, u32 mode, LStr& value);

private:
    LStr mName;
    LStr mValue;          // the cached value
    void* mContext;       // not owned
    LNamedPathProc mProc;
};
