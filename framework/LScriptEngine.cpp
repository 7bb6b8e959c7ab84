#include "framework/LScriptEngine.h"

#include "foundation/StrHelpers.h"
#include "foundation/WrapInt.h"

#include <new>

namespace {

const i32 kZero = 0;

} // namespace

const char* LScriptEngine::ScriptErrorName(u32 code)
{
    static const char* const kNames[] = {"",        "Memory",  "Stack",    "EOF",
                                         "Prim",    "Close",   "ArgList",  "NumArgs",
                                         "NoMethod", "NoLvalue", "Member"};
    return code < sizeof kNames / sizeof kNames[0] ? kNames[code] : "";
}

LScriptEngine::LScriptEngine() : mModule(new LScriptModule) {}

LScriptEngine::~LScriptEngine()
{
    mNatives.DeleteAll();
    mModule->Release();
}

void LScriptEngine::RegisterNatives()
{
    AddNative("min", NativeMin, 1, 255);
    AddNative("max", NativeMax, 1, 255);
    AddNative("abs", NativeAbs, 1, 1);
    AddNative("arraylength", NativeArrayLength, 1, 1);
}

void LScriptEngine::AddNative(const char* name, LScriptHandler handler, u8 minArgs, u8 maxArgs)
{
    if (auto* native = new (std::nothrow) LScriptNative(LStr(name), handler, minArgs, maxArgs))
        mNatives.PushFront(native);
    else
        Error(kErrMemory);
}

const LScriptInstr* LScriptEngine::NativeMin(LScriptEngine& e, const LScriptInstr& in)
{
    i32 best = e.NativeArg(in, 0);
    for (u32 i = 1; i < u32(in.mOperand); ++i)
        best = e.NativeArg(in, i) < best ? e.NativeArg(in, i) : best;
    return e.NativeReturn(in, best);
}

const LScriptInstr* LScriptEngine::NativeMax(LScriptEngine& e, const LScriptInstr& in)
{
    i32 best = e.NativeArg(in, 0);
    for (u32 i = 1; i < u32(in.mOperand); ++i)
        best = e.NativeArg(in, i) > best ? e.NativeArg(in, i) : best;
    return e.NativeReturn(in, best);
}

// -2147483648 stays as it is.
const LScriptInstr* LScriptEngine::NativeAbs(LScriptEngine& e, const LScriptInstr& in)
{
    i32 v = e.NativeArg(in, 0);
    return e.NativeReturn(in, v < 0 ? WrapNeg(v) : v);
}

const LScriptInstr* LScriptEngine::NativeArrayLength(LScriptEngine& e, const LScriptInstr& in)
{
    return e.NativeReturn(in, 0);
}

bool LScriptEngine::Call(const char* name, u32 n, const i32* args, i32& result)
{
    if (mError != kErrNone)
        return false;
    const char* key = name ? name : "";
    LScriptFunc* func = mModule->FindFunc(key, StrLen(key));
    if (!func)
        return false;
    // The arguments, the function's need below them, and a slot for the result of a call
    // without arguments.
    u64 need = u64(func->mStackNeed) + n + 1;
    if (need > kMaxStackSlots)
        return false;
    if (mStack.Count() < need && !mStack.InsertCopies(0, &kZero, u32(need) - mStack.Count()))
        return false;
    mSp = mStack.Count();
    for (u32 i = 0; i < n; ++i)
        mStack[--mSp] = args[i];
    mArgBase = mStack.Count();
    mArgCount = 0;
    mLocalBase = mLocals.Count();
    mCallDepth = 0;
    mStepsLeft = kStepBudget;
    mSpent = false;
    CallFunc(func, n);
    if (mSpent)
        return false;
    result = mStack[mSp++];
    return true;
}

// The argument count n of the call lies on the stack, argument 0 deepest. The result goes
// into argument 0's slot, or for a call without arguments into the slot just above the stack.
// Positions kept across the run count from the stack's top end, which growing the stack (at
// the bottom) does not move.
void LScriptEngine::CallFunc(LScriptFunc* func, u32 n)
{
    if (mSp + n == 0) {
        mSpent = true; // no slot for the result: the caller's stack need was wrong
        return;
    }
    const u32 resultFromTop = mStack.Count() - (mSp + n - 1);
    i32 value = 0;
    const u32 localBase = mLocals.Count();
    if (Step() && mCallDepth < kMaxCallDepth && EnsureStack(func->mStackNeed + 1) &&
        mLocals.InsertCopies(localBase, &kZero, func->mLocalCount)) {
        const u32 callerBaseFromTop = mStack.Count() - mArgBase;
        const u32 callerArgCount = mArgCount;
        const u32 callerLocalBase = mLocalBase;
        mArgBase = mSp;
        mArgCount = n;
        mLocalBase = localBase;
        ++mCallDepth;
        Run(func->mCode.Data());
        --mCallDepth;
        if (mSp < mArgBase)
            value = mStack[mSp];
        mLocals.SetCount(localBase);
        mArgBase = mStack.Count() - callerBaseFromTop;
        mArgCount = callerArgCount;
        mLocalBase = callerLocalBase;
    }
    mSp = mStack.Count() - resultFromTop;
    mStack[mSp] = value;
}

void LScriptEngine::Run(const LScriptInstr* code)
{
    for (const LScriptInstr* in = code; in->mHandler && !mSpent;)
        in = in->mHandler(*this, *in);
}

// Counted: the jumps back and the calls of script functions, the same with and without the
// optimiser; between two of them a run goes forward through one function's code.
bool LScriptEngine::Step()
{
    if (mSpent || mStepsLeft == 0) {
        mSpent = true;
        return false;
    }
    --mStepsLeft;
    return true;
}

// need free slots below the top, growing the stack at its bottom (at least doubling it).
bool LScriptEngine::EnsureStack(u32 need)
{
    if (mSp >= need)
        return true;
    u32 count = mStack.Count();
    u32 missing = need - mSp;
    if (u64(count) + missing > kMaxStackSlots)
        return false;
    u32 grow = count > missing ? count : missing;
    if (u64(count) + grow > kMaxStackSlots)
        grow = kMaxStackSlots - count;
    if (!mStack.InsertCopies(0, &kZero, grow))
        return false;
    mSp += grow;
    mArgBase += grow;
    return true;
}
