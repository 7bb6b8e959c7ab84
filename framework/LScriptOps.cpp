/*
 * Carries out the instructions of the layout stack machine and tells the compiler what each does
 * to the stack depth. OpHandler turns an operation number into a handler; the handler works on the
 * engine's stack, globals or locals and returns the address of the next instruction, so a jump is
 * pointer arithmetic within one function's code. The tables are indexed by operation number, so
 * their entries must keep the order of the enums in the header.
 */
#include "framework/LScriptOps.h"

#include "foundation/WrapInt.h"
#include "framework/LScriptEngine.h"

#include <array>
#include <utility>

// Every handler runs one instruction on the engine's stack and returns the next one. The
// compiler's stack accounting (OpStackEffect) and the stack need checked at every call keep
// each push inside the stack.
struct LScriptOps {
    // The stack grows downwards: mSp is the index of the top value, a push lowers it first and a
    // pop raises it afterwards.
    static i32& Top(LScriptEngine& e) { return e.mStack[e.mSp]; }
    static i32 Pop(LScriptEngine& e) { return e.mStack[e.mSp++]; }
    static void Push(LScriptEngine& e, i32 value) { e.mStack[--e.mSp] = value; }

    // The order + - * / is the one in which the enums list each group of four, so callers get
    // which by subtracting the group's first member.
    static i32 Arith(u32 which, i32 a, i32 b)
    {
        switch (which) {
        case 0: return WrapAdd(a, b);
        case 1: return WrapSub(a, b);
        case 2: return WrapMul(a, b);
        default: return WrapDiv(a, b);
        }
    }

    static const LScriptInstr* Const(LScriptEngine& e, const LScriptInstr& in)
    {
        Push(e, in.mImmediate);
        return &in + 1;
    }

    static const LScriptInstr* Nop(LScriptEngine&, const LScriptInstr& in) { return &in + 1; }

    // A jump back is a step of the run.
    static const LScriptInstr* Jump(LScriptEngine& e, const LScriptInstr& in)
    {
        // An operand of 0 would jump to itself, so it counts as a jump back too. When Step
        // refuses, control falls through to the following instruction, which takes a spent run out
        // of the loop.
        if (in.mOperand <= 0 && !e.Step())
            return &in + 1;
        return &in + in.mOperand;
    }

    static const LScriptInstr* JumpIfZero(LScriptEngine& e, const LScriptInstr& in)
    {
        // The condition is popped on both paths, so the stack depth is the same whether or not the
        // jump is taken.
        return Pop(e) == 0 ? &in + in.mOperand : &in + 1;
    }

    template <u8 Op>
    static const LScriptInstr* Binary(LScriptEngine& e, const LScriptInstr& in)
    {
        // The right operand was pushed last: for 7 - 2, b is 2 and a is 7, and the 5 overwrites
        // the 7 in place.
        i32 b = Pop(e);
        i32& a = Top(e);
        switch (Op) {
        case kOpEq: a = a == b; break;
        case kOpNe: a = a != b; break;
        case kOpLt: a = a < b; break;
        case kOpGt: a = a > b; break;
        case kOpLe: a = a <= b; break;
        case kOpGe: a = a >= b; break;
        default: a = Arith(Op - kOpAdd, a, b); break;
        }
        return &in + 1;
    }

    static const LScriptInstr* Not(LScriptEngine& e, const LScriptInstr& in)
    {
        Top(e) = Top(e) == 0;
        return &in + 1;
    }

    static const LScriptInstr* Neg(LScriptEngine& e, const LScriptInstr& in)
    {
        Top(e) = WrapNeg(Top(e));
        return &in + 1;
    }

    // Argument 0 is the deepest; an index that, taken as unsigned, is not below the count
    // gives 0.
    static const LScriptInstr* Arg(LScriptEngine& e, const LScriptInstr& in)
    {
        // The unsigned cast lets one comparison reject negative indices as well as those past the
        // end.
        u32 i = u32(Top(e));
        // With mArgBase 10 and 3 arguments, argument 0 is at 12 and argument 2 at 10, because
        // later pushes have lower indices.
        Top(e) = i < e.mArgCount ? e.mStack[e.mArgBase + e.mArgCount - 1 - i] : 0;
        return &in + 1;
    }

    static const LScriptInstr* ArgCount(LScriptEngine& e, const LScriptInstr& in)
    {
        Push(e, i32(e.mArgCount));
        return &in + 1;
    }

    static const LScriptInstr* PopOne(LScriptEngine& e, const LScriptInstr& in)
    {
        ++e.mSp;
        return &in + 1;
    }

    static const LScriptInstr* Call(LScriptEngine& e, const LScriptInstr& in)
    {
        e.CallFunc(in.mFunc, u32(in.mImmediate));
        return &in + 1;
    }

    // One body serves all storage operations: the group chooses what s points to, the kind what is
    // done with it. Both are template arguments, so each pair becomes its own handler with no test
    // of them at run time.
    template <u32 Group, u32 Kind>
    static const LScriptInstr* Storage(LScriptEngine& e, const LScriptInstr& in)
    {
        i32 element;
        i32* s;
        if constexpr (Group == 0) {
            s = &e.mGlobals[u32(in.mOperand)];
        } else if constexpr (Group == 1) {
            s = &e.mLocals[e.mLocalBase + u32(in.mOperand)];
        } else {
            // The container's value and the index lie below the value operand, if any.
            constexpr bool withValue = (Kind >= kStStore && Kind < kStPreInc) ||
                                       (Kind >= kStStorePop && Kind < kStInc);
            // The value is lifted off, the index dropped, the container's value taken as the
            // element, and the value put back. With container 5, index 2 and value 3, an add-into
            // leaves 8 on the stack; the write to v ends in the local element. The fused kinds
            // need no lifting, as their left operand lies below the container.
            i32 value = withValue ? Pop(e) : 0;
            Pop(e);
            element = Pop(e);
            if (withValue)
                Push(e, value);
            s = &element;
        }
        i32& v = *s;
        const i32 k = in.mImmediate;
        // The range tests rely on the enum's order and on the branches before them: Kind <
        // kStPreInc means 3 to 6 here, Kind < kStInc means 9 to 12, and the last branch is left
        // with 15 to 18.
        if constexpr (Kind <= kStLoadTarget) {
            Push(e, v);
        } else if constexpr (Kind == kStStore) {
            // The value stays on the stack as the result of the assignment.
            v = Top(e);
        } else if constexpr (Kind < kStPreInc) {
            v = Arith(Kind - kStAddInto, v, Top(e));
            Top(e) = v;
        } else if constexpr (Kind == kStPreInc) {
            v = WrapAdd(v, k);
            Push(e, v);
        } else if constexpr (Kind == kStStorePop) {
            v = Pop(e);
        } else if constexpr (Kind < kStInc) {
            v = Arith(Kind - kStAddIntoPop, v, Pop(e));
        } else if constexpr (Kind == kStInc) {
            v = WrapAdd(v, k);
        } else if constexpr (Kind == kStPostInc) {
            // The old value must be pushed before the change: with S at 5 and k at 1, 5 is pushed
            // and S becomes 6.
            Push(e, v);
            v = WrapAdd(v, k);
        } else {
            // Here the stack holds the left operand, unlike the add-into kinds, where S does: top
            // 10 and S 3 give 7 for the subtraction.
            Top(e) = Arith(Kind - kStFusedAdd, Top(e), v);
        }
        return &in + 1;
    }

    template <size_t... I>
    static constexpr std::array<LScriptHandler, sizeof...(I)> StorageTable(std::index_sequence<I...>)
    {
        // Index 40 becomes group 2, kind 2, the store to an element, which is the inverse of
        // StorageOp.
        return {&Storage<I / kStorageOps, I % kStorageOps>...};
    }
};

namespace {

constexpr LScriptHandler kPlainHandlers[kOpStorage] = {
    LScriptOps::Const,
    LScriptOps::Nop,
    LScriptOps::Jump,
    LScriptOps::JumpIfZero,
    LScriptOps::Binary<kOpEq>,
    LScriptOps::Binary<kOpNe>,
    LScriptOps::Binary<kOpLt>,
    LScriptOps::Binary<kOpGt>,
    LScriptOps::Binary<kOpLe>,
    LScriptOps::Binary<kOpGe>,
    LScriptOps::Binary<kOpAdd>,
    LScriptOps::Binary<kOpSub>,
    LScriptOps::Binary<kOpMul>,
    LScriptOps::Binary<kOpDiv>,
    LScriptOps::Not,
    LScriptOps::Neg,
    LScriptOps::Arg,
    LScriptOps::ArgCount,
    LScriptOps::PopOne,
    LScriptOps::Call,
    nullptr, // a native: its own handler
};

constexpr auto kStorageHandlers =
    LScriptOps::StorageTable(std::make_index_sequence<kStorageGroups * kStorageOps>());

// Taken and left by the plain operations; a call and a native take their argument count.
constexpr u8 kPlainPops[kOpStorage] = {0, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 0, 1, 0, 0};
constexpr u8 kPlainPushes[kOpStorage] = {1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1};

// The same for the storage operations of groups 0 and 1; an element takes two more.
constexpr u8 kStoragePops[kStorageOps] = {0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1};
constexpr u8 kStoragePushes[kStorageOps] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1};

} // namespace

LScriptHandler OpHandler(u8 op)
{
    if (IsStorageOp(op))
        return kStorageHandlers[op - kOpStorage];
    // Numbers past the last storage operation also give null.
    return op < kOpStorage ? kPlainHandlers[op] : nullptr;
}

void OpStackEffect(u8 op, const LScriptInstr& instr, u32& pops, u32& pushes)
{
    if (IsStorageOp(op)) {
        u32 kind = StorageKindOf(op);
        // An element store thus takes three values (container, index, value) and leaves one.
        pops = kStoragePops[kind] + (StorageGroupOf(op) == 2 ? 2 : 0);
        pushes = kStoragePushes[kind];
    } else if (op == kOpCall) {
        // A call's operand shares its memory with the function pointer, so the count has to come
        // from the immediate.
        pops = u32(instr.mImmediate);
        pushes = 1;
    } else if (op == kOpNative) {
        pops = u32(instr.mOperand);
        pushes = 1;
    } else {
        pops = op < kOpStorage ? kPlainPops[op] : 0;
        pushes = op < kOpStorage ? kPlainPushes[op] : 0;
    }
}
