// The compiling half of LScriptEngine: a recursive-descent compiler that emits the stack
// machine's instructions as it reads, counting the evaluation-stack depth of every
// instruction. Conditional constructs jump forward over placeholders patched once their
// target is known and end with a no-operation where their branches meet, so the peephole
// changes, which only ever touch the last instruction, never remove a jump target.

#include "framework/LScriptEngine.h"

#include "foundation/LMemReadStream.h"
#include "foundation/LScopedCount.h"
#include "foundation/WrapInt.h"
#include "framework/LScriptOps.h"
#include "framework/LSourceReader.h"

#include <cstring>
#include <new>

namespace {

constexpr u32 kNoOp = ~u32(0);

bool SameName(const LStr& a, const char* name, u32 length)
{
    return a.Length() == length && (length == 0 || !std::memcmp(a.CStr(), name, length));
}

// The storage operation of the compound assignment token, or kNoOp.
u32 AssignKind(u32 token)
{
    switch (token) {
    case '=': return kStStore;
    case kEngineAddSet: return kStAddInto;
    case kEngineSubSet: return kStAddInto + 1;
    case kEngineMulSet: return kStAddInto + 2;
    case kEngineDivSet: return kStAddInto + 3;
    default: return kNoOp;
    }
}

} // namespace

u32 LScriptEngine::Compile(LSourceReader& reader)
{
    mModule->Clear();
    mError = kErrNone;
    mNesting = 0;
    mReader = &reader;
    mNatives.DeleteAll();
    RegisterNatives();
    auto* top = new (std::nothrow) LScriptFunc(LStr());
    if (!top) {
        Error(kErrMemory);
        mReader = nullptr;
        mNatives.DeleteAll();
        return mError;
    }
    FuncContext ctx(top, true);
    mCtx = &ctx;
    NextToken();
    CompileTopLevel();
    Terminate();
    top->mStackNeed = ctx.mMaxDepth;
    top->mLocalCount = 0;
    mCtx = nullptr;
    mReader = nullptr;
    mNatives.DeleteAll();
    AfterCompile();

    // A need beyond the bound is refused when the top level is called.
    if (mStack.Count() < top->mStackNeed + 1 && top->mStackNeed < kMaxStackSlots) {
        const i32 zero = 0;
        if (!mStack.InsertCopies(0, &zero, top->mStackNeed + 1 - mStack.Count()))
            mError = mError ? mError : kErrMemory;
    }
    if (mGlobals.SetCount(mModule->mGlobals.Count())) {
        for (u32 i = 0; i < mGlobals.Count(); ++i)
            mGlobals[i] = 0;
    } else {
        mError = mError ? mError : kErrMemory;
    }
    mModule->mFunctions.PushBack(top);
    return mError;
}

u32 LScriptEngine::CompileText(const char* text, u32 length)
{
    LMemReadStream memory(text, length);
    LSourceReader reader(memory);
    return Compile(reader);
}

void LScriptEngine::NextToken()
{
    ReadEngineToken(*mReader, mToken, StringLiteralToken());
}

void LScriptEngine::Error(u32 code)
{
    if (mError != kErrNone)
        return;
    mError = code;
    if (mReader)
        mReader->SetError(ScriptErrorName(code));
}

LScriptNative* LScriptEngine::FindNative(const char* name, u32 length) const
{
    for (LScriptNative* n = mNatives.Front(); n; n = SSListOf<LScriptNative>::Next(n)) {
        if (SameName(n->mName, name, length))
            return n;
    }
    return nullptr;
}

void LScriptEngine::Nested(void (LScriptEngine::*compile)())
{
    LScopedCount level(mNesting);
    if (mNesting > kMaxNesting) {
        Error(kErrPrim);
        return;
    }
    (this->*compile)();
}

// --- Emitting --------------------------------------------------------------------------------

bool LScriptEngine::Append(u8 op, const LScriptInstr& instr)
{
    FuncContext& c = *mCtx;
    if (!c.mFunc->mCode.AppendOne(instr)) {
        Error(kErrMemory);
        return false;
    }
    if (!c.mOps.AppendOne(op)) {
        c.mFunc->mCode.Remove(c.mFunc->mCode.Count() - 1, 1);
        Error(kErrMemory);
        return false;
    }
    ApplyEffect(op, instr, false);
    return true;
}

bool LScriptEngine::Emit(u8 op, i32 immediate, i32 operand)
{
    LScriptInstr instr{};
    instr.mHandler = OpHandler(op);
    instr.mImmediate = immediate;
    instr.mOperand = operand;
    return Append(op, instr);
}

bool LScriptEngine::EmitNative(LScriptHandler handler, u32 argCount)
{
    LScriptInstr instr{};
    instr.mHandler = handler;
    instr.mOperand = i32(argCount);
    return Append(kOpNative, instr);
}

// The callee's stack need counts from the arguments on; under recursion it is not known yet
// (the function is still being compiled), which the call checks again when it runs.
bool LScriptEngine::EmitCall(LScriptFunc* func, u32 argCount)
{
    FuncContext& c = *mCtx;
    if (c.mDepth + func->mStackNeed > c.mMaxDepth)
        c.mMaxDepth = c.mDepth + func->mStackNeed;
    LScriptInstr instr{};
    instr.mHandler = OpHandler(kOpCall);
    instr.mImmediate = i32(argCount);
    instr.mFunc = func;
    return Append(kOpCall, instr);
}

// The instruction without handler that ends a function's code; not counted.
void LScriptEngine::Terminate()
{
    LScriptInstr end{};
    if (!mCtx->mFunc->mCode.AppendOne(end))
        Error(kErrMemory);
}

void LScriptEngine::ApplyEffect(u8 op, const LScriptInstr& instr, bool undo)
{
    FuncContext& c = *mCtx;
    u32 pops, pushes;
    OpStackEffect(op, instr, pops, pushes);
    if (undo) {
        u32 t = pops;
        pops = pushes;
        pushes = t;
    }
    if (pops > c.mDepth) {
        Error(kErrStack);
        c.mDepth = 0;
    } else {
        c.mDepth -= pops;
    }
    c.mDepth += pushes;
    if (c.mDepth > c.mMaxDepth)
        c.mMaxDepth = c.mDepth;
}

u32 LScriptEngine::EmitPos() const
{
    return mCtx->mFunc->mCode.Count();
}

u32 LScriptEngine::LastOp(u32 start) const
{
    u32 count = mCtx->mOps.Count();
    return count > start ? mCtx->mOps[count - 1] : kNoOp;
}

u32 LScriptEngine::OpBefore(u32 at) const
{
    return at > 0 && at <= mCtx->mOps.Count() ? mCtx->mOps[at - 1] : kNoOp;
}

LScriptInstr& LScriptEngine::LastInstr()
{
    LArrayOf<LScriptInstr>& code = mCtx->mFunc->mCode;
    return code[code.Count() - 1];
}

void LScriptEngine::RemoveLast()
{
    FuncContext& c = *mCtx;
    u32 last = c.mOps.Count() - 1;
    ApplyEffect(c.mOps[last], LastInstr(), true);
    c.mFunc->mCode.Remove(last, 1);
    c.mOps.Remove(last, 1);
}

void LScriptEngine::ReplaceLast(u8 op)
{
    FuncContext& c = *mCtx;
    LScriptInstr& instr = LastInstr();
    u8& lastOp = c.mOps[c.mOps.Count() - 1];
    ApplyEffect(lastOp, instr, true);
    instr.mHandler = OpHandler(op);
    lastOp = op;
    ApplyEffect(op, instr, false);
}

// The value of a branch that the code after a jump does not see.
void LScriptEngine::Unpush()
{
    if (mCtx->mDepth > 0)
        --mCtx->mDepth;
}

u32 LScriptEngine::EmitJumpPlaceholder(u8 op)
{
    u32 at = EmitPos();
    Emit(op);
    return at;
}

// The jump at `at` lands on the next instruction emitted.
void LScriptEngine::PatchJump(u32 at)
{
    if (at < EmitPos())
        mCtx->mFunc->mCode[at].mOperand = i32(EmitPos() - at);
}

// A value nobody uses: the instruction that made it changes where it can, else a pop.
void LScriptEngine::Discard()
{
    u32 op = LastOp();
    if (mOptimize && op != kNoOp) {
        if (op == kOpConst || (IsLoadOp(op) && StorageGroupOf(op) < 2)) {
            RemoveLast();
            return;
        }
        if (IsStorageOp(op)) {
            u32 group = StorageGroupOf(op);
            u32 kind = StorageKindOf(op);
            if (kind >= kStStore && kind < kStPreInc) {
                ReplaceLast(StorageOp(group, kind + (kStStorePop - kStStore)));
                return;
            }
            if (kind == kStPreInc || kind == kStPostInc) {
                ReplaceLast(StorageOp(group, kStInc));
                return;
            }
        }
    }
    Emit(kOpPop);
}

// --- The grammar, lowest precedence first ----------------------------------------------------

// Assignments one after another; the token that ends each is skipped, and a ';' discards its
// value. The value of the last one not followed by ';' stays on the stack.
void LScriptEngine::CompileTopLevel()
{
    while (mToken.mKind != kEngineEnd) {
        CompileAssignment();
        if (mToken.mKind == ';')
            Discard();
        if (mToken.mKind != kEngineEnd)
            NextToken();
    }
}

// conditional [ (= | += | -= | *= | /=) assignment ], the target's load replaced by the store.
void LScriptEngine::CompileAssignment()
{
    u32 start = EmitPos();
    CompileConditional();
    u32 kind = AssignKind(mToken.mKind);
    if (kind == kNoOp)
        return;
    u32 op = LastOp(start);
    bool target = IsLoadOp(op);
    u32 group = 0;
    i32 slot = 0;
    if (target) {
        group = StorageGroupOf(op);
        slot = LastInstr().mOperand;
        RemoveLast();
    } else {
        Error(kErrNoLvalue);
    }
    NextToken();
    Nested(&LScriptEngine::CompileAssignment);
    if (target)
        Emit(StorageOp(group, kind), 0, slot);
}

// or [ ? assignment [ : conditional ] ]; a missing else part is 0.
void LScriptEngine::CompileConditional()
{
    CompileOr();
    if (mToken.mKind != '?')
        return;
    NextToken();
    u32 toElse = EmitJumpPlaceholder(kOpJumpIfZero);
    Nested(&LScriptEngine::CompileAssignment);
    u32 toEnd = EmitJumpPlaceholder(kOpJump);
    Unpush();
    PatchJump(toElse);
    if (mToken.mKind == ':') {
        NextToken();
        Nested(&LScriptEngine::CompileConditional);
    } else {
        Emit(kOpConst, 0);
    }
    PatchJump(toEnd);
    Emit(kOpNop);
}

// and [ | or ]: 1 for a left side other than 0, else the right side's value.
void LScriptEngine::CompileOr()
{
    CompileAnd();
    if (mToken.mKind != '|')
        return;
    NextToken();
    u32 toRight = EmitJumpPlaceholder(kOpJumpIfZero);
    Emit(kOpConst, 1);
    u32 toEnd = EmitJumpPlaceholder(kOpJump);
    Unpush();
    PatchJump(toRight);
    Nested(&LScriptEngine::CompileOr);
    PatchJump(toEnd);
    Emit(kOpNop);
}

// equality [ & and ]: 0 for a left side of 0, else the right side's value.
void LScriptEngine::CompileAnd()
{
    CompileEquality();
    if (mToken.mKind != '&')
        return;
    NextToken();
    u32 toZero = EmitJumpPlaceholder(kOpJumpIfZero);
    Nested(&LScriptEngine::CompileAnd);
    u32 toEnd = EmitJumpPlaceholder(kOpJump);
    Unpush();
    PatchJump(toZero);
    Emit(kOpConst, 0);
    PatchJump(toEnd);
    Emit(kOpNop);
}

void LScriptEngine::CompileEquality()
{
    CompileRelational();
    for (;;) {
        u8 op;
        if (mToken.mKind == kEngineEq)
            op = kOpEq;
        else if (mToken.mKind == kEngineNe || mToken.mKind == '^')
            op = kOpNe;
        else
            return;
        NextToken();
        CompileRelational();
        Emit(op);
    }
}

void LScriptEngine::CompileRelational()
{
    CompileAdditive();
    for (;;) {
        u8 op;
        switch (mToken.mKind) {
        case '<': op = kOpLt; break;
        case '>': op = kOpGt; break;
        case kEngineLe: op = kOpLe; break;
        case kEngineGe: op = kOpGe; break;
        default: return;
        }
        NextToken();
        CompileAdditive();
        Emit(op);
    }
}

void LScriptEngine::CompileAdditive()
{
    CompileMultiplicative();
    while (mToken.mKind == '+' || mToken.mKind == '-') {
        bool add = mToken.mKind == '+';
        NextToken();
        u32 start = EmitPos();
        CompileMultiplicative();
        CompileBinary(add ? kOpAdd : kOpSub, add ? kStFusedAdd : kStFusedAdd + 1, start);
    }
}

void LScriptEngine::CompileMultiplicative()
{
    CompileUnary();
    while (mToken.mKind == '*' || mToken.mKind == '/') {
        bool multiply = mToken.mKind == '*';
        NextToken();
        u32 start = EmitPos();
        CompileUnary();
        CompileBinary(multiply ? kOpMul : kOpDiv, kStFusedAdd + (multiply ? 2 : 3), start);
    }
}

// A right operand that ends in a variable's load (everything before it leaves the stack as
// it was) combines with the left operand in one fused operation.
void LScriptEngine::CompileBinary(u8 generic, u8 fusedKind, u32 start)
{
    u32 op = LastOp(start);
    if (mOptimize && IsLoadOp(op))
        ReplaceLast(StorageOp(StorageGroupOf(op), fusedKind));
    else
        Emit(generic);
}

void LScriptEngine::CompileUnary()
{
    LScopedCount level(mNesting);
    if (mNesting > kMaxNesting) {
        Error(kErrPrim);
        return;
    }
    u32 token = mToken.mKind;
    switch (token) {
    case '-': {
        NextToken();
        u32 start = EmitPos();
        CompileUnary();
        u32 op = LastOp(start);
        // Two minuses cancel, unless that would leave a variable's load, which an assignment
        // would then take as its target.
        if (mOptimize && op == kOpConst)
            LastInstr().mImmediate = WrapNeg(LastInstr().mImmediate);
        else if (mOptimize && op == kOpNeg && !IsLoadOp(OpBefore(EmitPos() - 1)))
            RemoveLast();
        else
            Emit(kOpNeg);
        return;
    }
    case '+':
        NextToken();
        CompileUnary();
        return;
    case '!':
        NextToken();
        CompileUnary();
        Emit(kOpNot);
        return;
    case kEngineInc:
    case kEngineDec: {
        NextToken();
        u32 start = EmitPos();
        CompileUnary();
        u32 op = LastOp(start);
        if (!IsLoadOp(op)) {
            Error(kErrNoLvalue);
            return;
        }
        ReplaceLast(StorageOp(StorageGroupOf(op), kStPreInc));
        LastInstr().mImmediate = token == kEngineInc ? 1 : -1;
        return;
    }
    default:
        CompilePostfix();
        return;
    }
}

// primary { ++ | -- | [ assignment ] | . name }
void LScriptEngine::CompilePostfix()
{
    u32 start = EmitPos();
    CompilePrimary();
    for (;;) {
        u32 token = mToken.mKind;
        if (token == kEngineInc || token == kEngineDec) {
            u32 op = LastOp(start);
            if (IsLoadOp(op)) {
                ReplaceLast(StorageOp(StorageGroupOf(op), kStPostInc));
                LastInstr().mImmediate = token == kEngineInc ? 1 : -1;
            } else {
                Error(kErrNoLvalue);
            }
            NextToken();
        } else if (token == '[') {
            u32 op = LastOp(start);
            if (IsLoadOp(op) && StorageGroupOf(op) < 2)
                ReplaceLast(StorageOp(StorageGroupOf(op), kStLoadTarget));
            NextToken();
            CompileAssignment();
            if (mToken.mKind != ']') {
                Error(mToken.mKind == kEngineEnd ? kErrEOF : kErrClose);
                return;
            }
            NextToken();
            Emit(StorageOp(2, kStLoad));
        } else if (token == '.') {
            NextToken();
            if (mToken.mKind != kEngineName) {
                Error(kErrMember);
                return;
            }
            LStr name(mToken.mText.CStr(), mToken.mText.Length());
            LStrArray& members = mModule->mMemberNames;
            u32 index = 0;
            while (index < members.Count() && !LStr::Equals(members.At(index), name))
                ++index;
            if (index == members.Count() && !members.InsertAt(index, name))
                Error(kErrMemory);
            NextToken();
            Emit(kOpConst, i32(index));
            Emit(StorageOp(2, kStLoad));
        } else {
            return;
        }
    }
}

void LScriptEngine::CompilePrimary()
{
    switch (mToken.mKind) {
    case kEngineNumber:
        Emit(kOpConst, mToken.mNumber);
        NextToken();
        return;
    case kEngineName:
        CompileName();
        return;
    case '$':
        NextToken();
        Nested(&LScriptEngine::CompilePrimary);
        Emit(kOpArg);
        return;
    case kEngineArgCount:
        Emit(kOpArgCount);
        NextToken();
        return;
    case '(':
        CompileBlock();
        return;
    case '@':
        CompileLoop();
        return;
    case kEngineEnd:
        Error(kErrEOF);
        return;
    default:
        Error(kErrPrim);
        return;
    }
}

// A name and the token after it: a definition, a call or a variable.
void LScriptEngine::CompileName()
{
    LStr name(mToken.mText.CStr(), mToken.mText.Length());
    NextToken();
    if (mToken.mKind == '#')
        CompileDefinition(name);
    else if (mToken.mKind == '(')
        CompileCall(name.CStr(), name.Length());
    else
        CompileVariable(name.CStr(), name.Length());
}

// At the top level every name is a global; in a function a name not yet global is a local.
void LScriptEngine::CompileVariable(const char* name, u32 length)
{
    FuncContext& c = *mCtx;
    LNameTable& globals = mModule->mGlobals;
    u32 slot = globals.Find(name, length);
    if (slot == LNameTable::kNotFound && c.mTopLevel) {
        slot = globals.Count();
        if (!globals.Add(name, length, slot))
            Error(kErrMemory);
    }
    if (slot != LNameTable::kNotFound) {
        Emit(StorageOp(0, kStLoad), 0, i32(slot));
        return;
    }
    slot = c.mLocals.Find(name, length);
    if (slot == LNameTable::kNotFound) {
        slot = c.mVarCount;
        if (c.mLocals.Add(name, length, slot))
            ++c.mVarCount;
        else
            Error(kErrMemory);
    }
    Emit(StorageOp(1, kStLoad), 0, i32(slot));
}

// name # assignment. The function is listed before its body is compiled, so the body can
// call it; the definition's own value is 0.
void LScriptEngine::CompileDefinition(const LStr& name)
{
    NextToken();
    auto* func = new (std::nothrow) LScriptFunc(name);
    if (!func) {
        Error(kErrMemory);
        return;
    }
    mModule->mFunctions.PushFront(func);
    FuncContext inner(func, false);
    FuncContext* outer = mCtx;
    mCtx = &inner;
    CompileAssignment();
    Terminate();
    func->mStackNeed = inner.mMaxDepth;
    func->mLocalCount = inner.mVarCount;
    mCtx = outer;
    Emit(kOpConst, 0);
}

// name ( [ assignment { , assignment } ] ): a function defined earlier, else a native.
void LScriptEngine::CompileCall(const char* name, u32 length)
{
    LScriptFunc* func = mModule->FindFunc(name, length);
    LScriptNative* native = func ? nullptr : FindNative(name, length);
    if (!func && !native)
        Error(kErrNoMethod);
    NextToken();
    u32 n = 0;
    if (mToken.mKind == ')') {
        NextToken();
    } else {
        for (;;) {
            CompileAssignment();
            ++n;
            if (mToken.mKind == ',') {
                NextToken();
                continue;
            }
            if (mToken.mKind == ')') {
                NextToken();
                break;
            }
            Error(mToken.mKind == kEngineEnd ? kErrEOF : kErrArgList);
            return;
        }
    }
    if (func) {
        EmitCall(func, n);
    } else if (native) {
        if (n < native->mMinArgs || n > native->mMaxArgs)
            Error(kErrNumArgs);
        else
            EmitNative(native->mHandler, n);
    }
}

// ( { assignment ; } [ assignment ] ): the last assignment's value, or 0 after a ';'.
void LScriptEngine::CompileBlock()
{
    NextToken();
    if (mToken.mKind == ')') {
        Emit(kOpConst, 0);
        NextToken();
        return;
    }
    for (;;) {
        CompileAssignment();
        if (mToken.mKind == ';') {
            Discard();
            NextToken();
            if (mToken.mKind == ')') {
                Emit(kOpConst, 0);
                NextToken();
                return;
            }
            continue;
        }
        if (mToken.mKind == ')') {
            NextToken();
            return;
        }
        Error(mToken.mKind == kEngineEnd ? kErrEOF : kErrClose);
        return;
    }
}

// @ condition body: the body runs, its value discarded, while the condition is not 0; 0.
void LScriptEngine::CompileLoop()
{
    NextToken();
    u32 top = EmitPos();
    CompileAssignment();
    u32 toExit = EmitJumpPlaceholder(kOpJumpIfZero);
    CompileAssignment();
    Discard();
    Emit(kOpJump, 0, i32(top) - i32(EmitPos()));
    PatchJump(toExit);
    Emit(kOpNop);
    Emit(kOpConst, 0);
}
