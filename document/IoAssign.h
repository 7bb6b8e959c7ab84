#pragma once

// IO assignments: which pin of which IO unit a part is wired to. A part keeps each of its
// assignments in its parameters as a named value ("ai", "di" or "do") whose nested list holds
// "ty", "un" and "od" as integer texts.
//
// Main thread only.

#include "document/CUndoService.h"
#include "document/Forward.h"
#include "foundation/LTypes.h"

class LHandler;

struct IoAssign {
    u8 mKind = 0; // "ty": 0 not assigned; other values belong to the assignment windows
    u8 mUnit = 0; // "un": IO unit index
    u8 mPin = 0;  // "od": pin index within the unit
};
static_assert(sizeof(IoAssign) == 3, "an assignment is three bytes");

// The assignment under key in params: the three values read with default 0. When the key is
// absent only the kind is set (to 0); unit and pin are left as they were.
void GetIoAssign(const CRecord* params, const char* key, IoAssign* out);

// Stores the assignment under key (made when missing) as one composite undo step replayed by
// SetIoAssignUndo. A repeated assignment of the same key of the same parameter list, with the
// same context and nothing edited in between, merges into the step before it; any other one
// (another key, another part) is a step of its own.
void SetIoAssign(LHandler* context, CRecord* params, const char* key, const IoAssign& assign);

// The replay function of SetIoAssign's steps.
void SetIoAssignUndo(void* context, CUndoReader* reader, u8 redo);
