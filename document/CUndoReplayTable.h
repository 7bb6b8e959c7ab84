#pragma once

// Small ids for replay functions, so that undo records never hold a code address. A function
// gets the next free id the first time it is asked for with a kind of context, and keeps it
// for the life of the process (the undo file never outlives it). A record read back names its
// replay function by id; an id that was never handed out finds nothing, so a damaged record
// cannot make the program call an arbitrary address, and the id tells which kind of context
// the function casts its context to.
//
// Main thread only.

#include "document/CUndoService.h"
#include "foundation/LTypes.h"

// What the context of an undo record is, as its replay function reads it.
enum CUndoContextKind : u8 {
    kUndoContextNone = 0,    // no context (groups)
    kUndoContextHolder = 1,  // the CRecordRoot of the edited tree (the record model's edits)
    kUndoContextHandler = 2, // the LHandler of a composite step
    kUndoContextOther = 3,   // whatever an edit begun on a stream passes (CUndoStrm::BeginEdit)
};

// How many distinct (replay function, context kind) pairs the process can record.
constexpr u32 kUndoReplayLimit = 64;

// The id of replay with contexts of contextKind, 1 to kUndoReplayLimit; 0 for null or when
// the table is full.
u32 UndoReplayId(CUndoReplay replay, u8 contextKind);
// The function of an id; null for 0 and for an id not handed out.
CUndoReplay UndoReplayAt(u32 id);
// The context kind the function of an id expects; kUndoContextNone for an id not handed out.
u8 UndoReplayContextKind(u32 id);
