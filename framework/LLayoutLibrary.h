#pragma once

// The shared declarations of every layout: string 0 of the 'TLYO' resource "STDLAYOUT" is run
// once, in the first layout interpreter of the process, and the variables and text functions
// it leaves are kept here and copied into every later interpreter. A missing resource (or
// string) is an empty library and is not looked for again. The library never changes after
// it has been loaded. Main thread only; unguarded.

#include "framework/LScriptInterp.h"

class LResSource;

class LLayoutLibrary {
public:
    // Looks STDLAYOUT up in source (not owned), or in the global chain when it is null.
    explicit LLayoutLibrary(LResSource* source = nullptr) : mSource(source) {}
    LLayoutLibrary(const LLayoutLibrary&) = delete;
    LLayoutLibrary& operator=(const LLayoutLibrary&) = delete;
    ~LLayoutLibrary();

    // The library of the process, asking the global chain; lives until exit.
    static LLayoutLibrary& Shared();

    // The library step of a new layout interpreter: the first one loads the library by
    // running it; every later one gets copies of its tables.
    void Apply(LScriptInterp& interp);

    bool IsLoaded() const { return mLoaded; }
    const LScriptVarList& Variables() const { return mVars; }
    const LScriptTextList& TextFunctions() const { return mTexts; }

private:
    LResSource* mSource; // not owned; null: the global chain
    LScriptVarList mVars;   // owns its entries
    LScriptTextList mTexts; // owns its entries
    bool mLoaded = false;
};
