#pragma once

// Small ids for replay functions, so that undo records never hold a code address. A function
// gets the next free id the first time it is asked for, and keeps it for the life of the
// process (the undo file never outlives it). A record read back names its replay function by
// id; an id that was never handed out finds nothing, so a damaged record cannot make the
// program call an arbitrary address.
//
// Main thread only.

#include "document/CUndoService.h"
#include "foundation/LTypes.h"

// How many distinct replay functions the process can record.
constexpr u32 kUndoReplayLimit = 64;

// The id of replay, 1 to kUndoReplayLimit; 0 for null or when the table is full.
u32 UndoReplayId(CUndoReplay replay);
// The function of an id; null for 0 and for an id not handed out.
CUndoReplay UndoReplayAt(u32 id);
