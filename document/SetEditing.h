#pragma once

// The editing vocabulary of a set (YTVX TVXS): parts with ids unique in the set, their
// positions and input values, wires (one per input), IO units, switch groups, the numbering
// of parts of one type, and the parameter attributes the editor windows change. Every
// function that changes the set takes the undo context of the record model (CRecord.h);
// "without undo" ones pass none.
//
// Part ids are never 0; a new id comes from PartIdClock and is increased while a part of the
// set has it.
//
// Main thread only.

#include "document/Forward.h"
#include "document/IoAssign.h"
#include "foundation/LTypes.h"

class LHandler;

// A part's place in the diagram.
struct CPartPos {
    i32 mX = 0;
    i32 mY = 0;
};

// ---- Parts ---------------------------------------------------------------------------------

// Index in 'prts' of the part with the id, or -1.
i32 FindPartIndex(const CRecord* set, u32 partId);
CRecord* FindPart(const CRecord* set, u32 partId);
bool HasPartOfType(const CRecord* set, u32 type);
// The first id from start on (0 skipped) that no part of the set has.
u32 NextFreePartId(const CRecord* set, u32 start);

// A new detached part with a fresh id, the type and its defaults (InitNewPart); null when out
// of memory.
CRecord* NewPartRecord(const CRecord* set, u32 type);
// NewPartRecord at (x, y), appended to 'prts'; the index where it landed, -1 on failure.
i32 NewPartAt(CRecord* set, LHandler* context, u32 type, i32 x, i32 y);
// Inserts part (detached; the set takes it over) at index, after giving it a fresh id when a
// part of the set already has its id. False when the insertion failed (part deleted).
bool InsertPartUniqueId(CRecord* set, LHandler* context, u32 index, CRecord* part);

// Fills a new detached part whose type is set: the type's parameter list with its defaults
// (for the types that have parameters) and its default inputs. No undo, no notices.
void InitNewPart(CRecord* part);
// Gives a part with fewer inputs than its type's default count that many, the new ones with
// their default texts; existing values stay. No undo.
void PadPartInputs(CRecord* part);
// Fits the input count of an 'ADD0', 'MIX0' or 'MUX0' part to its parameter "ins" (with
// undo); nothing for other types. Counts are held to kMaxPartInputs.
void UpdateInputCount(LHandler* context, CRecord* part);

// (0, 0) when 'ptps' holds fewer than two values.
CPartPos GetPartPos(const CRecord* part);
// Consecutive moves of one part merge into one undo step.
void SetPartPos(CRecord* part, LHandler* context, CPartPos pos);

// Sets the input count (at most kMaxPartInputs): the first values kept, new ones empty; one
// undo group; nothing when the count stays.
void ResizePartInputs(CRecord* part, LHandler* context, u32 count);
// ParseSiNumber of the input's value text; 0 for an input the part does not have.
f32 PartInputValue(const CRecord* part, u32 index);

// Field 5 of record (a part's 'cnfg', the set's 'misc') when it is a parameter list, else
// null.
CRecord* GetPartParams(const CRecord* record);
// Whether the changed record lies inside a part's parameters.
bool IsPartParamsChange(const CRecordChange* change);

// The first part whose selected byte is set: true with its index.
bool FirstSelectedPart(const CRecord* set, u32* index);
// The part when exactly one is selected, else null.
CRecord* SingleSelectedPart(const CRecord* set);
// Clears every selected byte, last part first, without undo.
void DeselectAllParts(CRecord* set);
// Numbers the parts of each type 1, 2, ... in list order, or 0 for a type's only part,
// without undo; unchanged numbers send nothing.
void NumberPartsByType(CRecord* set);
// The number of parts before part in 'prts' with its type.
u32 CountPrecedingPartsOfType(const CRecord* set, const CRecord* part);

// ---- Connections, IO units, switch groups --------------------------------------------------

// Wires output srco of part srcp to input dsti of part dstp, replacing the wire that ends
// there, in one undo group. route: three wire-route offsets, or null. Nothing (false) when a
// part is not in the set, an index does not fit the wire's byte, or the same wire exists.
bool ConnectParts(CRecord* set, LHandler* context, u32 srcp, u32 srco, u32 dstp, u32 dsti,
                  const i32* route);
// Deletes every wire into part whose input index the part no longer has, last wire first.
void DropDanglingConnections(CRecord* set, LHandler* context, const CRecord* part);
// The three route offsets of a wire; missing values read as 0.
void GetWireRouteOffsets(const CRecord* connection, i32 offsets[3]);
// Append a new IO unit (no pins) or switch group; the index, -1 on failure.
i32 AddIOUnit(CRecord* set, LHandler* context);
i32 AddSwitchGroup(CRecord* set, LHandler* context);

// ---- Parameter attributes ------------------------------------------------------------------

// The parameter "prg" as an integer != 0; false without parameters.
bool GetPartPrgFlag(const CRecord* part);
// "prg" := 0 or 1; nothing without parameters.
void SetPartPrgFlag(LHandler* context, CRecord* part, bool flag);
// GetIoAssign / SetIoAssign on the part's parameters under key ("ai", "di" or "do"); without
// parameters the kind reads 0 and nothing is set.
void GetPartIoAssign(const CRecord* part, const char* key, IoAssign* out);
void SetPartIoAssign(LHandler* context, CRecord* part, const char* key, const IoAssign& assign);
// Whether the change lies in a part's parameters under "ai", "di" or "do"; true with the
// part's index in 'prts'.
bool IsPartIoAssignChange(const CRecordChange* change, u32* index);
