#pragma once

// The instruction set of the layout stack machine, for the compiler that emits it: an
// operation number per handler and what each one takes from and leaves on the stack.
//
// Storage operations come in three groups of the same nineteen: group 0 works on a global,
// group 1 on a local of the current call (the operand is the slot), group 2 on an element,
// whose container value and index lie on the stack below its other operands; an element
// operation drops both and computes as if a variable held the container's value, changing no
// variable.

#include "foundation/LTypes.h"
#include "framework/LScriptModule.h"

enum : u8 {
    kOpConst,       // push the immediate
    kOpNop,
    kOpJump,        // by the operand, in instructions
    kOpJumpIfZero,  // pop; jump when 0
    kOpEq,
    kOpNe,
    kOpLt,
    kOpGt,
    kOpLe,
    kOpGe,
    kOpAdd,
    kOpSub,
    kOpMul,
    kOpDiv,
    kOpNot,
    kOpNeg,
    kOpArg,         // top = argument number top
    kOpArgCount,    // push the argument count
    kOpPop,
    kOpCall,        // a script function, the immediate its argument count
    kOpNative,      // the operand its argument count
    kOpStorage,     // kOpStorage + group * kStorageOps + the storage operation
};

// The storage operations of one group. S is the variable, k the immediate.
enum : u8 {
    kStLoad,        // push S
    kStLoadTarget,  // push S (the container of an element)
    kStStore,       // S = top
    kStAddInto,     // S = S op top; top = S (four, in the order + - * /)
    kStPreInc = 7,  // S = S + k; push S
    kStStorePop,    // S = pop
    kStAddIntoPop,  // S = S op pop (four)
    kStInc = 13,    // S = S + k
    kStPostInc,     // push S; S = S + k
    kStFusedAdd,    // top = top op S (four)
    kStorageOps = 19,
};

constexpr u8 kStorageGroups = 3;

constexpr u8 StorageOp(u32 group, u32 op)
{
    return u8(kOpStorage + group * kStorageOps + op);
}

constexpr bool IsStorageOp(u32 op)
{
    return op >= kOpStorage && op < kOpStorage + kStorageGroups * kStorageOps;
}

constexpr u32 StorageGroupOf(u32 op)
{
    return (op - kOpStorage) / kStorageOps;
}

constexpr u32 StorageKindOf(u32 op)
{
    return (op - kOpStorage) % kStorageOps;
}

constexpr bool IsLoadOp(u32 op)
{
    return IsStorageOp(op) && StorageKindOf(op) <= kStLoadTarget;
}

// The handler of an operation; null for kOpNative (the native's own).
LScriptHandler OpHandler(u8 op);

// How many values op takes from the stack and leaves on it.
void OpStackEffect(u8 op, const LScriptInstr& instr, u32& pops, u32& pushes);
