#pragma once

// Program values: a program (YTVX PROG) keeps one value per part id (PRPR {ptid, valu}), an
// integer or the bits of a float. Programs made here stay sorted by part id, but programs read
// from a file or a device may come in any order, so every look-up searches the whole list and
// takes the first entry of a part id.
//
// Main thread only.

#include "document/Forward.h"
#include "foundation/LTypes.h"

class LHandler;

// Sets the part's value, or inserts an entry before the first one with a greater part id.
// Never undoable (holder listeners still get the notices).
void SetProgParam(CRecord* program, u32 partId, u32 value);
void SetProgParamFloat(CRecord* program, u32 partId, f32 value);
// False when the program holds no value for the part.
bool GetProgParam(const CRecord* program, u32 partId, u32* value);
// SetProgParam of every entry of source into destination.
void CopyProgParams(CRecord* destination, const CRecord* source);

// Inserts program (detached; the list takes it over) into the program list (YTVX PRGS) at
// index, first appending empty programs while the list holds fewer than index; one undo group.
// False when a record could not be built or inserted (program is then deleted).
bool InsertProgram(CRecord* programs, LHandler* context, u32 index, CRecord* program);
