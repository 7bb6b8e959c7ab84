#pragma once

// The compiled layout engine: it compiles a whole source text once into functions of
// instructions for a small stack machine and then runs named functions on demand. The
// language keeps the integer values, the arithmetic and the calls of the direct interpreter
// (LScriptInterp) and adds comparisons, logical operators, a conditional, a loop, compound
// assignments, increments, numbered arguments, functions with local variables and compile-time
// error reports (docs/layouts.md).
//
// Compiling: the first error is kept (its code here, its name and place in the source
// reader), compilation goes on to the end of the text, and every Call answers false until the
// next compilation succeeds. Names at the top level are globals, set to 0 after each
// compilation and kept between calls; inside a function a name that is not yet a global is a
// local, 0 at every call.
//
// Running: values are 32-bit integers and arithmetic wraps; a zero divisor gives 0. The
// evaluation stack grows downwards. Bounds, so that no script can overrun the stack or run
// forever:
// - before a script function runs, its stack need must fit below its arguments (the need
//   known at compile time does not hold under recursion); the stack grows when it does not,
//   up to kMaxStackSlots;
// - calls of script functions nest at most kMaxCallDepth deep;
// - a call that would go beyond either bound, or whose locals find no memory, gives 0 without
//   running (its arguments were evaluated), so a recursive function bottoms out with 0;
// - each Call may take kStepBudget steps, a step being a loop's jump back or a call of a
//   script function (so the count is the same with and without the optimiser); when they are
//   spent the run stops at once and Call answers false;
// - constructs nest at most kMaxNesting deep in the compiler; a deeper one is a "Prim" error.
//
// Main thread only; an engine is owned by one frame.

#include "foundation/LArray.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "framework/LNameTable.h"
#include "framework/LScriptEngineLexer.h"
#include "framework/LScriptModule.h"

class LSourceReader;
struct LScriptOps;

// A native of the compiled language: an instruction handler that takes its arguments from the
// stack (LScriptEngine::NativeArg) and leaves one value (LScriptEngine::NativeReturn).
class LScriptNative final : public SSLink {
public:
    LScriptNative(const LStr& name, LScriptHandler handler, u8 minArgs, u8 maxArgs)
        : mName(name), mHandler(handler), mMinArgs(minArgs), mMaxArgs(maxArgs)
    {
    }

    LStr mName;
    LScriptHandler mHandler;
    u8 mMinArgs;
    u8 mMaxArgs;
};

class LScriptEngine {
public:
    // Compilation error codes; ScriptErrorName gives the names reported to the source reader.
    enum : u32 {
        kErrNone = 0,
        kErrMemory = 1,   // an instruction array could not grow
        kErrStack = 2,    // the evaluation-stack bookkeeping went below 0
        kErrEOF = 3,      // the text ended inside a construct; also: nothing compiled yet
        kErrPrim = 4,     // a token cannot start a primary (or nests too deeply)
        kErrClose = 5,    // a missing ')' or ']'
        kErrArgList = 6,  // a token other than ',' or ')' in an argument list
        kErrNumArgs = 7,  // a native called with an argument count outside its range
        kErrNoMethod = 8, // a called name is neither a defined function nor a native
        kErrNoLvalue = 9, // the target of an assignment or increment is not a variable
        kErrMember = 10,  // no name after '.'
    };

    static constexpr u32 kMaxCallDepth = 64;
    static constexpr u32 kMaxStackSlots = 1u << 22;
    static constexpr u32 kStepBudget = 100000;
    static constexpr u32 kMaxNesting = 256;

    static const char* ScriptErrorName(u32 code);

    // An empty module, stack and globals; error code kErrEOF (nothing compiled).
    LScriptEngine();
    LScriptEngine(const LScriptEngine&) = delete;
    LScriptEngine& operator=(const LScriptEngine&) = delete;
    virtual ~LScriptEngine();

    // Compiles the whole text of reader (used only during the call) into a new module; returns
    // the error code (kErrNone on success).
    u32 Compile(LSourceReader& reader);
    // Compile over the bytes of a text (up to a NUL byte).
    u32 CompileText(const char* text, u32 length);
    // Runs the newest function of that name (null: the top level) with the n values of args
    // (argument 0 first) as its arguments. False after a failed compilation, for an unknown
    // name and for a run that spent its step budget; result is set only when true.
    bool Call(const char* name, u32 n, const i32* args, i32& result);

    u32 ErrorCode() const { return mError; }
    // Code generation with (the default) or without the peephole optimisations: a discarded
    // value changes the last instruction instead of adding a pop, a variable as the right
    // operand of + - * / becomes a fused operation, minus signs fold into constants.
    void SetOptimize(bool optimize) { mOptimize = optimize; }
    const LScriptModule& Module() const { return *mModule; }
    // The evaluation stack's slots (it grows under recursion).
    u32 StackSlots() const { return mStack.Count(); }

protected:
    // Registers the natives at the start of every compilation; the base registers "min" and
    // "max" (1 to 255 arguments), "abs" and "arraylength" (1).
    virtual void RegisterNatives();
    // After each compilation; empty.
    virtual void AfterCompile() {}
    // The token kind of a string literal: a name.
    virtual u32 StringLiteralToken() { return kEngineName; }

    // A native of that name gets the newer handler.
    void AddNative(const char* name, LScriptHandler handler, u8 minArgs, u8 maxArgs);
    // For natives: argument i of the native instr (i < its argument count).
    i32 NativeArg(const LScriptInstr& instr, u32 i) const
    {
        return mStack[mSp + u32(instr.mOperand) - 1 - i];
    }
    // Replaces the native's arguments by value; the instruction after instr.
    const LScriptInstr* NativeReturn(const LScriptInstr& instr, i32 value)
    {
        mSp += u32(instr.mOperand) - 1;
        mStack[mSp] = value;
        return &instr + 1;
    }

private:
    friend struct LScriptOps;

    // The function being compiled.
    struct FuncContext {
        FuncContext(LScriptFunc* func, bool topLevel) : mFunc(func), mTopLevel(topLevel) {}

        LScriptFunc* mFunc;    // not owned
        LArrayOf<u8> mOps;     // the operation of every instruction emitted so far
        u32 mDepth = 0;        // the evaluation-stack depth at the emit position
        u32 mMaxDepth = 0;
        LNameTable mLocals;    // a function's locals (the top level's names are the globals)
        u32 mVarCount = 0;     // locals entered so far
        bool mTopLevel;
    };

    // Compiler (LScriptCompiler.cpp).
    void NextToken();
    void Error(u32 code);
    bool Emit(u8 op, i32 immediate = 0, i32 operand = 0);
    bool EmitNative(LScriptHandler handler, u32 argCount);
    bool EmitCall(LScriptFunc* func, u32 argCount);
    bool Append(u8 op, const LScriptInstr& instr);
    void Terminate();
    u32 EmitPos() const;
    // The last instruction's operation when it was emitted at or after start, else ~0.
    u32 LastOp(u32 start = 0) const;
    // The operation of the instruction before position at, else ~0.
    u32 OpBefore(u32 at) const;
    LScriptInstr& LastInstr();
    void RemoveLast();
    void ReplaceLast(u8 op);
    void Unpush();
    void ApplyEffect(u8 op, const LScriptInstr& instr, bool undo);
    u32 EmitJumpPlaceholder(u8 op);
    void PatchJump(u32 at);
    void Discard();
    // Runs one compile step one nesting level deeper, or refuses it beyond kMaxNesting.
    void Nested(void (LScriptEngine::*compile)());

    void CompileTopLevel();
    void CompileAssignment();
    void CompileConditional();
    void CompileOr();
    void CompileAnd();
    void CompileEquality();
    void CompileRelational();
    void CompileAdditive();
    void CompileMultiplicative();
    void CompileBinary(u8 generic, u8 fusedOp, u32 start);
    void CompileUnary();
    void CompilePostfix();
    void CompilePrimary();
    void CompileName();
    void CompileVariable(const char* name, u32 length);
    void CompileDefinition(const LStr& name);
    void CompileCall(const char* name, u32 length);
    void CompileBlock();
    void CompileLoop();
    LScriptNative* FindNative(const char* name, u32 length) const;

    // The base natives.
    static const LScriptInstr* NativeMin(LScriptEngine& e, const LScriptInstr& in);
    static const LScriptInstr* NativeMax(LScriptEngine& e, const LScriptInstr& in);
    static const LScriptInstr* NativeAbs(LScriptEngine& e, const LScriptInstr& in);
    static const LScriptInstr* NativeArrayLength(LScriptEngine& e, const LScriptInstr& in);

    // Machine (LScriptEngine.cpp).
    void Run(const LScriptInstr* code);
    // Counts one step of the run; false (and the run is spent) when none are left.
    bool Step();
    void CallFunc(LScriptFunc* func, u32 argCount);
    bool EnsureStack(u32 need);

    // Compiler state.
    LScriptEngineToken mToken;
    LSourceReader* mReader = nullptr; // not owned; only during Compile
    FuncContext* mCtx = nullptr;      // on the stack of Compile or of a definition
    SSListOf<LScriptNative> mNatives; // owns them; newest first; only during Compile
    u32 mError = kErrEOF;
    u32 mNesting = 0;
    bool mOptimize = true;

    // Run-time state.
    u32 mSp = 0;        // the top slot; the stack grows towards slot 0
    u32 mArgBase = 0;   // the stack position of the current call's last argument
    u32 mArgCount = 0;
    LArrayOf<i32> mGlobals;
    LArrayOf<i32> mLocals; // the locals of every running call, the current call's last
    u32 mLocalBase = 0;    // the current call's first local
    LArrayOf<i32> mStack;
    LScriptModule* mModule; // owned (one count)
    u32 mCallDepth = 0;
    u32 mStepsLeft = 0;
    bool mSpent = false;
};
