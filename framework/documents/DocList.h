#pragma once

// The preferences' list of known documents: 'Ddcs' of the 'PREF' record, one 'PRDC' record per
// document ('Dspc' its volume URL, 'Dopn' set when it was open at quit), and 'Dlst', the last
// file opened or saved. References are compared by the text of 'Dspc'. Every change is made
// without undo. Each operation does nothing and gives the empty answer when the record has no
// such field (a null record included). Main thread only.

#include "document/Forward.h"
#include "foundation/LStr.h"
#include "foundation/LStrArray.h"
#include "foundation/LTypes.h"

// 'Dlst' ("" when absent) and its setter.
LStr GetLastFolder(const CRecord* prefs);
void SetLastFolder(CRecord* prefs, const LStr& path);

// -1 for an empty path; else the index of the first reference with that path, or -1.
i32 FindDocIndex(const CRecord* prefs, const LStr& path);
// That reference; when there is none, a new one with the path is appended. Null without the
// field or when it cannot be made.
CRecord* FindOrAddDocRef(CRecord* prefs, const LStr& path);
// The reference with that path moves to index 0.
void MoveDocRefToFront(CRecord* prefs, const LStr& path);
// Walks the list from the front: references marked open stay; one at an index not below
// maximum, one with an empty path and one whose path an earlier one has are deleted.
void TrimDocList(CRecord* prefs, u32 maximum);
// Appends the path of every reference marked open whose path is not empty, in list order.
void CollectOpenDocPaths(const CRecord* prefs, LStrArray& out);
// Clears 'Dopn' of every reference.
void ClearAllDopn(CRecord* prefs);

// The number of references and the one at index (null past the end).
u32 DocRefCount(const CRecord* prefs);
CRecord* DocRefAt(const CRecord* prefs, u32 index);
