#pragma once

// What the layout compiler makes and the layout stack machine runs: instructions, functions
// of instructions, and the module that holds a compiled text's functions and names.
//
// An instruction is a handler (which runs it and returns the instruction to run next), an
// immediate (a constant, an increment, or the argument count of a call of a script function)
// and an operand (a storage slot, the argument count of a native, a jump distance in
// instructions, negative backwards; a call of a script function holds the called function in
// its place). A function's code ends with an instruction without handler.

#include "foundation/LArray.h"
#include "foundation/LRefObj.h"
#include "foundation/LStr.h"
#include "foundation/LStrArray.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "framework/LNameTable.h"

class LScriptEngine;
class LScriptFunc;
struct LScriptInstr;

using LScriptHandler = const LScriptInstr* (*)(LScriptEngine& engine, const LScriptInstr& instr);

struct LScriptInstr {
    LScriptHandler mHandler; // null ends the code
    i32 mImmediate;
    union {
        i32 mOperand;
        LScriptFunc* mFunc; // a call of a script function; not owned (the module owns it)
    };
};

class LScriptFunc final : public SSLink {
public:
    explicit LScriptFunc(const LStr& name) : mName(name) {}

    LStr mName;                 // "" for the top level
    LArrayOf<LScriptInstr> mCode;
    u32 mStackNeed = 0;         // the deepest evaluation stack its own code reaches
    u32 mLocalCount = 0;
};

class LScriptModule final : public LRefObj {
public:
    ~LScriptModule() override { mFunctions.DeleteAll(); }

    // Deletes every function and every global and member name.
    void Clear();
    // The newest function of that name, or null.
    LScriptFunc* FindFunc(const char* name, u32 length) const;

    LStrArray mMemberNames;            // the names used after '.', by index
    SSListOf<LScriptFunc> mFunctions;  // owns them; newest first, the top level last
    LNameTable mGlobals;
};
