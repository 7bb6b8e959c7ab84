#pragma once

// The direct interpreter of the layout script language: it evaluates a script while it reads
// it, token by token, with no syntax tree; a text function is read again from its text at
// every call. All values are 32-bit signed integers; +, -, * and negation wrap. Nothing is
// reported: every malformed or unknown construct has a defined value (mostly 0).
//
// Scope is dynamic: a variable read finds the newest variable of that name (the current call's
// first, then its callers', the top level's, and any copied in before the first run); an
// assignment sets or creates a variable of the current call, which goes with the call.
// Text functions belong to the whole interpreter.
//
// Bounds, so that no script can exhaust the stack or run forever:
// - calls nest at most kMaxCallDepth deep; a call beyond it evaluates its arguments and gives
//   0 without running (so a recursive text function bottoms out with 0);
// - expressions nest at most kMaxNesting deep within the evaluator; a deeper value reads as 0
//   and its token is left to the enclosing loop (each of which consumes a token per round);
// - each Run may read kStepBudget tokens. When they are spent the run is over: every text
//   reads as ended, so the statement under way, the calls and the repetitions unwind, nothing
//   more is assigned, defined or called, and Run returns 0.
//
// Main thread only; one interpreter serves one layout pass.

#include "foundation/LArray.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "framework/LScriptLexer.h"

class LByteStream;
class LScriptInterp;

// A native reads its arguments through LScriptInterp::Arg and returns its value.
using LScriptNativeProc = i32 (*)(LScriptInterp& interp);

// An entry of the interpreter's tables: a name and a list link. Owned by its list.
class LScriptValue : public SSLink {
public:
    explicit LScriptValue(const LStr& name) : mName(name) {}

    LStr mName;
};

class LScriptNativeFn final : public LScriptValue {
public:
    LScriptNativeFn(const LStr& name, LScriptNativeProc function) : LScriptValue(name), mFunction(function) {}

    LScriptNativeProc mFunction;
};

class LScriptValueInt final : public LScriptValue {
public:
    LScriptValueInt(const LStr& name, i32 value) : LScriptValue(name), mValue(value) {}

    i32 mValue;
};

class LScriptValueStr final : public LScriptValue {
public:
    LScriptValueStr(const LStr& name, const LStr& body) : LScriptValue(name), mBody(body) {}

    LStr mBody; // a text function's body
};

using LScriptVarList = SSListOf<LScriptValueInt>;
using LScriptTextList = SSListOf<LScriptValueStr>;

// Replaces the entries of to with copies of from's, in from's order. False when memory ran
// out (to then holds the copies made so far).
bool CopyScriptVars(const LScriptVarList& from, LScriptVarList& to);
bool CopyScriptTexts(const LScriptTextList& from, LScriptTextList& to);

class LScriptInterp {
public:
    static constexpr u32 kMaxCallDepth = 64;
    static constexpr u32 kMaxNesting = 256;
    static constexpr u32 kStepBudget = 100000;

    // Empty tables, the natives "sqrt", "min" and "max".
    LScriptInterp();
    LScriptInterp(const LScriptInterp&) = delete;
    LScriptInterp& operator=(const LScriptInterp&) = delete;
    // Deletes every table entry.
    virtual ~LScriptInterp();

    // Registers a native; a native of that name gets the new function.
    void AddNative(const char* name, LScriptNativeProc function);
    // Assigns like a script assignment in the current frame (the top level when no script
    // runs); returns the value.
    i32 SetVar(const char* name, i32 value);
    // The value a script would read for name (0 when undefined).
    i32 GetVar(const char* name) const;
    // Argument i (from 0) of the current call; 0 outside 0 .. ArgCount() - 1.
    i32 Arg(i32 i) const;
    i32 ArgCount() const { return mArgCount; }

    // Runs a whole script from reader (not owned, used only during the call) and returns the
    // value of its last statement; 0 for a null reader and for a spent run.
    i32 Run(LByteStream* reader);
    // Run over the bytes of text.
    i32 RunScript(const LStr& text);
    // Whether the last Run spent its step budget.
    bool WasSpent() const { return mSpent; }

    const LScriptVarList& Variables() const { return mVars; }
    const LScriptTextList& TextFunctions() const { return mTexts; }
    // Replaces both tables with copies of these; the top-level frame owns none of them, so
    // they act as variables of an enclosing frame. Only while no script runs.
    void LoadTables(const LScriptVarList& vars, const LScriptTextList& texts);

private:
    struct SavedFrame {
        i32 mLocalCount;
        i32 mArgCount;
        i32 mArgBase;
        LByteStream* mReader; // not owned
    };

    void NextToken();
    i32 RunLoop();
    i32 EvalExpr();
    i32 EvalTerm();
    i32 EvalPrimary();
    i32 EvalName();
    i32 EvalArgument();
    i32 EvalGroup();
    i32 Call(const LStr& name);
    void Repeat(const LStr& name);
    void PushArg(i32 value, i32& pushed);
    void Define(const LStr& name, const LStr& body);
    i32 ReadVar(const char* name) const;
    void Assign(const char* name, i32 value);

    // The current token.
    LScriptToken mToken;
    // The current call frame.
    i32 mLocalCount = 0; // variables created in this frame, at the head of mVars
    i32 mArgCount = 0;
    i32 mArgBase = 0; // the argument stack's size just after this call's arguments were pushed
    LByteStream* mReader = nullptr; // not owned; null while no script runs
    SSListOf<LScriptNativeFn> mNatives; // owns its entries
    LScriptVarList mVars;               // owns its entries; newest first
    LScriptTextList mTexts;             // owns its entries; newest first
    LArrayOf<i32> mArgStack;
    LArrayOf<SavedFrame> mCallStack;
    // The bounds of the current run.
    u32 mStepsLeft = 0;
    u32 mNesting = 0;
    bool mSpent = false;
};
